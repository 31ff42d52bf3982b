// Desktop notifications through the freedesktop notification interface on the session bus, with
// libdbus. Nothing here waits on the notification service: a Notify call is sent and its answer read
// on a later frame, so a slow or hung service never holds up the game loop.
#include <dbus/dbus.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/LocalNotifications.h"

namespace engine {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kAppName = "Lather";
// The game's icon (share/icons/hicolor/.../lather.svg) and desktop entry (lather.desktop): the desktop
// shows the one and groups the notification under the other.
constexpr const char* kAppIcon = "lather";
constexpr const char* kDesktopEntry = "lather";
// The action a click on the notification's body invokes.
constexpr const char* kDefaultAction = "default";
// -1: the service's own display time.
constexpr std::int32_t kServiceExpiry = -1;
// A service that has not answered a Notify by then is taken as not there.
constexpr std::chrono::seconds kAnswerTimeout{5};

// The address in the environment wins; otherwise the usual socket is tried, so
// XDG_RUNTIME_DIR=/run/user/1000 gives unix:path=/run/user/1000/bus if that exists. An empty
// result means no bus was found. The error code keeps an unreadable directory from throwing.
std::string SessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
        std::error_code error;
        if (std::filesystem::exists(socket, error)) return "unix:path=" + socket.string();
    }
    return {};
}

// Frees a libdbus message when it goes out of scope.
struct MessageRelease {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageRelease>;

// Follows each notification from sending to closing. Show puts it in waiting_ under the serial of
// its call; Poll later moves it to onDesktop_ when the service answers with an id, or hands it
// back as refused on an error, a timeout or a lost bus. Clicks are matched against onDesktop_
// only. Nothing moves on unless Poll is called regularly.
class FreedesktopNotifier : public DesktopNotifier {
public:
    // Takes over the caller's reference. The connection must be a private one, because the
    // destructor closes it, which libdbus forbids for shared connections.
    explicit FreedesktopNotifier(DBusConnection* connection) : connection_(connection) {}
    ~FreedesktopNotifier() override {
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
    }

    // True means only that the call was sent. Whether the notification was shown is known later,
    // and a failure then comes out of Poll as refused.
    bool Show(const ShownNotification& shown) override {
        Message call(dbus_message_new_method_call(kService, kPath, kInterface, "Notify"));
        if (!call || !AppendNotify(call.get(), shown.notification)) return false;
        dbus_uint32_t serial = 0;
        if (!dbus_connection_send(connection_, call.get(), &serial)) return false;
        // Writes the call out now; otherwise it would sit in the outgoing queue until the next
        // Poll.
        dbus_connection_flush(connection_);
        waiting_[serial] = {shown, std::chrono::steady_clock::now()};
        return true;
    }

    // Works from onDesktop_ because CloseNotification needs the id the service assigned.
    void CloseAll() override {
        for (const auto& [desktopId, shown] : onDesktop_) {
            Message call(dbus_message_new_method_call(kService, kPath, kInterface, "CloseNotification"));
            if (!call) continue;
            dbus_uint32_t id = desktopId;
            dbus_message_append_args(call.get(), DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
            // Nobody reads an answer to this call, so the service is told not to send one.
            dbus_message_set_no_reply(call.get(), TRUE);
            dbus_connection_send(connection_, call.get(), nullptr);
        }
        // Forgotten at once, without waiting for the service's NotificationClosed signals. When
        // those arrive they find nothing to erase.
        onDesktop_.clear();
        dbus_connection_flush(connection_);
    }

    Answers Poll() override {
        Answers answers;
        // The zero timeout makes this read and write what is ready and return without blocking. It
        // returns false once the connection is lost.
        if (!dbus_connection_read_write(connection_, 0)) {
            // The bus went away: nothing sent will be answered.
            for (auto& [serial, sent] : waiting_) answers.refused.push_back(sent.shown);
            waiting_.clear();
            return answers;
        }
        // A popped message belongs to the caller, so each is wrapped at once and released after
        // Read.
        while (DBusMessage* raw = dbus_connection_pop_message(connection_)) {
            Message message(raw);
            Read(message.get(), answers);
        }
        // Timeouts are checked after the messages are read. A notification sent 6 s ago whose
        // answer is read in this very call counts as shown, not as refused.
        const auto now = std::chrono::steady_clock::now();
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (now - it->second.sentAt < kAnswerTimeout) {
                ++it;
                continue;
            }
            Log::Warning("The desktop's notification service did not answer within {} s",
                         kAnswerTimeout.count());
            // Once it is out of waiting_, a late answer matches no serial and Read ignores it, so
            // a notification is never reported as refused and then tracked as shown.
            answers.refused.push_back(it->second.shown);
            it = waiting_.erase(it);
        }
        return answers;
    }

private:
    struct Sent {
        ShownNotification shown;
        std::chrono::steady_clock::time_point sentAt;
    };

    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout).
    static bool AppendNotify(DBusMessage* call, const LocalNotification& notification) {
        // libdbus takes the address of each value, and for a string the address of the pointer to
        // it, so every argument needs a variable of its own.
        const char* appName = kAppName;
        // Zero asks for a new notification rather than replacing one already shown.
        dbus_uint32_t replaces = 0;
        const char* icon = notification.smallIcon.empty() ? kAppIcon : notification.smallIcon.c_str();
        const char* summary = notification.title.c_str();
        const char* body = notification.text.c_str();
        dbus_int32_t expiry = kServiceExpiry;
        DBusMessageIter args;
        dbus_message_iter_init_append(call, &args);
        bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName) &&
                  dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
                  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
                  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &body);
        DBusMessageIter actions;
        ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions);
        const char* action = kDefaultAction;
        const char* label = "Open";
        // Actions are a flat list of strings in pairs, the key and then its label. The key is what
        // ActionInvoked sends back and Read compares.
        ok = ok && dbus_message_iter_append_basic(&actions, DBUS_TYPE_STRING, &action) &&
             dbus_message_iter_append_basic(&actions, DBUS_TYPE_STRING, &label) &&
             dbus_message_iter_close_container(&args, &actions);
        DBusMessageIter hints;
        ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
        ok = ok && AppendTextHint(hints, "desktop-entry", kDesktopEntry);
        if (ok && !notification.largeIcon.empty())
            ok = AppendTextHint(hints, "image-path", notification.largeIcon);
        ok = ok && dbus_message_iter_close_container(&args, &hints) &&
             dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expiry);
        return ok;
    }

    // Appends one entry of the a{sv} dictionary: a string key and a variant that holds a string.
    // The containers nest, so the variant must be closed before the entry and the entry before the
    // caller closes the array.
    static bool AppendTextHint(DBusMessageIter& hints, const char* key, const std::string& value) {
        DBusMessageIter entry, variant;
        const char* text = value.c_str();
        return dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
               dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) &&
               dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant) &&
               dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &text) &&
               dbus_message_iter_close_container(&entry, &variant) &&
               dbus_message_iter_close_container(&hints, &entry);
    }

    void Read(DBusMessage* message, Answers& answers) {
        const int type = dbus_message_get_type(message);
        if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) {
            // An answer carries the serial of the call it belongs to, which is the key Show
            // stored. Answers to other calls, or to one that has timed out, are ignored.
            const auto it = waiting_.find(dbus_message_get_reply_serial(message));
            if (it == waiting_.end()) return;
            Sent sent = std::move(it->second);
            waiting_.erase(it);
            dbus_uint32_t desktopId = 0;
            // Only a normal return with a readable id counts as shown. Anything else falls through
            // to refused; a return without a readable id has no error name, hence the substitute
            // text below.
            if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
                dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &desktopId, DBUS_TYPE_INVALID)) {
                onDesktop_[desktopId] = std::move(sent.shown);
                return;
            }
            const char* error = dbus_message_get_error_name(message);
            Log::Debug("The desktop did not show the notification: {}",
                       error ? error : "an unreadable answer");
            answers.refused.push_back(std::move(sent.shown));
            return;
        }
        if (dbus_message_is_signal(message, kInterface, "ActionInvoked")) {
            dbus_uint32_t desktopId = 0;
            const char* action = nullptr;
            if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &desktopId, DBUS_TYPE_STRING,
                                       &action, DBUS_TYPE_INVALID)) {
                return;
            }
            // An id this object does not track is ignored, and so is any action but the default
            // one. The entry is copied and stays until NotificationClosed arrives or CloseAll
            // clears the map.
            const auto it = onDesktop_.find(desktopId);
            if (it != onDesktop_.end() && std::string(action) == kDefaultAction)
                answers.opened.push_back(it->second);
        } else if (dbus_message_is_signal(message, kInterface, "NotificationClosed")) {
            dbus_uint32_t desktopId = 0;
            dbus_uint32_t reason = 0;
            if (dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &desktopId, DBUS_TYPE_UINT32,
                                      &reason, DBUS_TYPE_INVALID)) {
                // Whatever the reason for closing, the entry goes. Erasing an id that is not in
                // the map does nothing.
                onDesktop_.erase(desktopId);
            }
        }
    }

    DBusConnection* connection_;
    std::map<dbus_uint32_t, Sent> waiting_;                 // by the serial of the Notify call
    std::map<dbus_uint32_t, ShownNotification> onDesktop_;  // by the desktop's id
};

}  // namespace

// On failure it returns null and puts the cause in why; on success why is left untouched. An empty
// address means the session bus is looked up.
std::unique_ptr<DesktopNotifier> MakeFreedesktopNotifier(const std::string& address, std::string& why) {
    const std::string busAddress = address.empty() ? SessionBusAddress() : address;
    if (busAddress.empty()) {
        why = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set and there is no $XDG_RUNTIME_DIR/bus)";
        return nullptr;
    }
    DBusError error;
    dbus_error_init(&error);
    // A private connection is not shared with other libdbus users in the process, so the notifier
    // may close it.
    DBusConnection* connection = dbus_connection_open_private(busAddress.c_str(), &error);
    // The bus accepts no other messages from a connection before it is registered. If that fails,
    // the connection is closed and released here, as no notifier exists yet to do it.
    if (connection && !dbus_bus_register(connection, &error)) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        connection = nullptr;
    }
    if (!connection) {
        // The text must be copied before dbus_error_free, which frees the message it comes from.
        why = "cannot reach the session bus at " + busAddress + ": " +
              (error.message ? error.message : "unknown error");
        dbus_error_free(&error);
        return nullptr;
    }
    // With this setting on, libdbus would end the whole process when the bus goes away. Poll deals
    // with that case itself.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    const std::string match = std::string("type='signal',interface='") + kInterface + "'";
    // Signals are broadcast and reach only connections that asked for them, so without this rule
    // clicks and closings would go unnoticed; answers to calls need no rule. Passing no error
    // makes libdbus send the request without waiting for the bus to confirm it.
    dbus_bus_add_match(connection, match.c_str(), nullptr);
    return std::make_unique<FreedesktopNotifier>(connection);
}

std::unique_ptr<DesktopNotifier> MakeSystemNotifier(std::string& why) {
    return MakeFreedesktopNotifier("", why);
}

}  // namespace engine
