#include "testkit/SessionBus.h"

#include <dbus/dbus.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <fstream>

namespace testkit {

namespace {

// These are the standard desktop notification names. Incoming calls are matched by interface and
// member alone; the path is used only for the signal sent out.
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

// The socket is created inside the given folder, so it goes away with it. The own rule is what
// lets the recording service claim its name on this bus.
std::string BusConfig(const std::filesystem::path& dir) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir=" +
           dir.string() +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

std::vector<std::string> ReadStrings(DBusMessageIter& array) {
    std::vector<std::string> out;
    DBusMessageIter item;
    dbus_message_iter_recurse(&array, &item);
    while (dbus_message_iter_get_arg_type(&item) == DBUS_TYPE_STRING) {
        const char* text = nullptr;
        dbus_message_iter_get_basic(&item, &text);
        // The text belongs to the D-Bus message, which is released after handling, so a copy is
        // stored.
        out.emplace_back(text);
        dbus_message_iter_next(&item);
    }
    return out;
}

// Keeps only the key of each dictionary entry; the hint values are not read.
std::vector<std::string> ReadHintNames(DBusMessageIter& array) {
    std::vector<std::string> out;
    DBusMessageIter entry;
    dbus_message_iter_recurse(&array, &entry);
    while (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter key;
        dbus_message_iter_recurse(&entry, &key);
        const char* name = nullptr;
        dbus_message_iter_get_basic(&key, &name);
        out.emplace_back(name);
        dbus_message_iter_next(&entry);
    }
    return out;
}

}  // namespace

SessionBus::SessionBus() {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/lather-bus-XXXXXX";
    if (!mkdtemp(pattern)) {
        error_ = "cannot make a folder for the bus";
        return;
    }
    // Set before the daemon is started, so the destructor removes the folder even when a later
    // step fails.
    dir_ = pattern;
    const std::filesystem::path config = dir_ / "bus.conf";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // daemon reads it.
    std::ofstream(config) << BusConfig(dir_);
    // Standard error is merged into the output so that a failed start can be reported with the
    // daemon's own words.
    const std::string command =
        "dbus-daemon --config-file=" + config.string() + " --fork --print-address=1 --print-pid=1 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        error_ = "cannot start dbus-daemon";
        return;
    }
    char line[512];
    std::vector<std::string> lines;
    while (fgets(line, sizeof line, out)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        lines.push_back(text);
    }
    const int status = pclose(out);
    // On success the first line is the address and the second the process id, in that order.
    if (status != 0 || lines.size() < 2 || lines[0].rfind("unix:", 0) != 0) {
        error_ = "dbus-daemon did not start (is the dbus-daemon package installed?)";
        for (const std::string& l : lines) error_ += "\n" + l;
        return;
    }
    address_ = lines[0];
    pid_ = std::atoi(lines[1].c_str());
}

SessionBus::~SessionBus() {
    // The daemon has put itself in the background and is not a child to wait for. The check
    // matters because kill with 0 would signal this process's own group.
    if (pid_ > 0) kill(pid_, SIGTERM);
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

struct RecordingDesktopService::Connection {
    DBusConnection* bus = nullptr;
    ~Connection() {
        if (!bus) return;
        // libdbus allows closing only private connections, which is how this one is opened; the
        // reference is dropped separately.
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
    }
};

RecordingDesktopService::RecordingDesktopService(const std::string& busAddress)
    : connection_(std::make_unique<Connection>()) {
    DBusError error;
    dbus_error_init(&error);
    connection_->bus = dbus_connection_open_private(busAddress.c_str(), &error);
    // A connection opened privately must register with the bus before it can ask for a name.
    // Without queueing, a name that is already taken is reported at once, with no error text set,
    // hence the fallback message below.
    if (connection_->bus && dbus_bus_register(connection_->bus, &error) &&
        dbus_bus_request_name(connection_->bus, kService, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        // With this flag on, libdbus would end the whole test process when the bus goes away.
        dbus_connection_set_exit_on_disconnect(connection_->bus, FALSE);
        return;
    }
    error_ = std::string("the recording service could not take the bus name: ") +
             (error.message ? error.message : "unknown error");
    dbus_error_free(&error);
}

RecordingDesktopService::~RecordingDesktopService() = default;

void RecordingDesktopService::Serve() {
    DBusConnection* bus = connection_->bus;
    // A timeout of 0 takes in what has already arrived without waiting.
    if (!ok() || !dbus_connection_read_write(bus, 0)) return;
    while (DBusMessage* message = dbus_connection_pop_message(bus)) {
        DBusMessage* reply = nullptr;
        if (dbus_message_is_method_call(message, kInterface, "Notify")) {
            Shown s;
            DBusMessageIter args;
            // The arguments are read in signature order: three strings around the replaced id,
            // then body, actions, hints and timeout. Each step of the iterator must stay paired
            // with its field.
            dbus_message_iter_init(message, &args);
            const char* text = nullptr;
            dbus_message_iter_get_basic(&args, &text);
            s.appName = text;
            dbus_message_iter_next(&args);
            dbus_message_iter_next(&args);  // replaces_id
            dbus_message_iter_get_basic(&args, &text);
            s.appIcon = text;
            dbus_message_iter_next(&args);
            dbus_message_iter_get_basic(&args, &text);
            s.summary = text;
            dbus_message_iter_next(&args);
            dbus_message_iter_get_basic(&args, &text);
            s.body = text;
            dbus_message_iter_next(&args);
            s.actions = ReadStrings(args);
            dbus_message_iter_next(&args);
            s.hints = ReadHintNames(args);
            dbus_message_iter_next(&args);
            dbus_message_iter_get_basic(&args, &s.expireTimeout);
            // The replaced id is skipped above, so a replacement is recorded as a new entry with a
            // new id.
            s.id = nextId_++;
            shown.push_back(s);
            reply = dbus_message_new_method_return(message);
            dbus_uint32_t id = s.id;
            // The caller gets the id in the reply, and the same id comes back in a later close
            // request or click.
            dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        } else if (dbus_message_is_method_call(message, kInterface, "CloseNotification")) {
            dbus_uint32_t id = 0;
            dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
            closed.push_back(id);
            if (!dbus_message_get_no_reply(message)) reply = dbus_message_new_method_return(message);
        }
        if (reply) {
            dbus_connection_send(bus, reply, nullptr);
            // Sending takes its own reference, so this one is released here.
            dbus_message_unref(reply);
        }
        dbus_message_unref(message);
    }
    // Sending only queues the replies; the flush writes them out before control returns to the
    // test.
    dbus_connection_flush(bus);
}

// Counts everything in shown, not just new arrivals. Serving comes before the deadline check, so a
// timeout of 0 still picks up waiting messages.
bool RecordingDesktopService::WaitForShown(std::size_t count, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (true) {
        Serve();
        if (shown.size() >= count) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ok()) return false;
        // Blocks on the socket until something arrives (or 10 ms pass), then serves it.
        dbus_connection_read_write(connection_->bus, static_cast<int>(std::min<long long>(left.count(), 10)));
    }
}

void RecordingDesktopService::Click(std::uint32_t id) {
    if (!ok()) return;
    DBusMessage* signal = dbus_message_new_signal(kPath, kInterface, "ActionInvoked");
    dbus_uint32_t which = id;
    // By the notification convention, "default" is the action key for a click on the notification
    // itself.
    const char* action = "default";
    dbus_message_append_args(signal, DBUS_TYPE_UINT32, &which, DBUS_TYPE_STRING, &action, DBUS_TYPE_INVALID);
    dbus_connection_send(connection_->bus, signal, nullptr);
    dbus_connection_flush(connection_->bus);
    dbus_message_unref(signal);
}

}  // namespace testkit
