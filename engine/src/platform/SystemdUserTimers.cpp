// Notifications kept by the user's systemd service manager while the game is closed: one transient
// timer each, started with systemd-run and stopped with systemctl, both run without a shell.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/LocalNotifications.h"

extern char** environ;

namespace engine {
namespace {

constexpr const char* kUnitPrefix = "lather-reminder-";

// systemd replaces $NAME in a command line with the environment's value; "$$" is a plain "$".
std::string Unexpanded(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '$') out += '$';
    }
    return out;
}

std::string UtcCalendarTime(UnixMilliseconds moment) {
    const std::time_t seconds = static_cast<std::time_t>((moment + 999) / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

// Runs a program found on PATH with `args`, waits for it and gives its exit status (-1: not started).
int Run(const std::vector<std::string>& args) {
#ifdef __EMSCRIPTEN__
    (void)args;
    return -1;
#else
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

class SystemdUserTimers : public NotificationKeeper {
public:
    explicit SystemdUserTimers(std::string program) : program_(std::move(program)) {}

    void CancelAll() override {
        // Timers come from a closed game (and the reminders they run): once the first start of this
        // run has stopped them, later starts have nothing to stop until this run hands one over, and
        // skip the wait for systemctl.
        if (!mayHaveTimers_) return;
        mayHaveTimers_ = false;
        // systemctl matches the pattern against the loaded units itself.
        const int status =
            Run({"systemctl", "--user", "--quiet", "stop", std::string(kUnitPrefix) + "*.timer"});
        if (status != 0) Log::Debug("Reminder timers: systemctl stop exited with {}", status);
    }

    bool Keep(const ScheduledNotification& pending) override {
        mayHaveTimers_ = true;
        const std::vector<std::string> command = SystemdTimerCommand(program_, pending);
        const int status = Run(command);
        if (status != 0) {
            Log::Warning(
                "The reminder '{}' due {} was not handed to the service manager (systemd-run exited "
                "with {}): it shows only while the game runs",
                pending.notification.title, UtcCalendarTime(pending.nextFireTime), status);
            return false;
        }
        Log::Info("Reminder '{}' handed to the service manager, due {}", pending.notification.title,
                  UtcCalendarTime(pending.nextFireTime));
        return true;
    }

private:
    std::string program_;
    bool mayHaveTimers_ = true;
};

bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t colon = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::error_code ec;
        if (!dir.empty() && std::filesystem::is_regular_file(std::filesystem::path(dir) / name, ec))
            return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

}  // namespace

std::vector<std::string> SystemdTimerCommand(const std::string& program,
                                             const ScheduledNotification& pending) {
    const LocalNotification& n = pending.notification;
    std::vector<std::string> command = {
        "systemd-run",
        "--user",
        "--quiet",
        "--collect",
        "--unit=" + std::string(kUnitPrefix) + std::to_string(pending.nextFireTime),
        "--on-calendar=" + UtcCalendarTime(pending.nextFireTime),
        // A timer missed while the machine was off fires once it is back.
        "--timer-property=Persistent=yes",
        "--timer-property=AccuracySec=1s",
        "--",
        Unexpanded(program),
        "--notify-now",
        "--notify-title=" + Unexpanded(n.title),
        "--notify-text=" + Unexpanded(n.text),
        "--notify-at=" + std::to_string(pending.nextFireTime),
    };
    if (n.repeatInterval > 0) command.push_back("--notify-repeat=" + std::to_string(n.repeatInterval));
    if (!n.largeIcon.empty()) command.push_back("--notify-icon=" + Unexpanded(n.largeIcon));
    return command;
}

std::unique_ptr<NotificationKeeper> MakeSystemdUserTimers(const std::string& program, std::string& why) {
    if (program.empty()) {
        why = "the game does not know its own program file";
        return nullptr;
    }
    // The program's own window tests run the real game and must leave nothing with the manager.
    if (const char* off = std::getenv("LATHER_NO_REMINDER_TIMERS"); off && *off) {
        why = "turned off by LATHER_NO_REMINDER_TIMERS";
        return nullptr;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (!runtime || !*runtime ||
        !std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", ec)) {
        why = "no user service manager ($XDG_RUNTIME_DIR/systemd/private)";
        return nullptr;
    }
    if (!OnPath("systemd-run") || !OnPath("systemctl")) {
        why = "systemd-run or systemctl is not on PATH";
        return nullptr;
    }
    return std::make_unique<SystemdUserTimers>(program);
}

}  // namespace engine
