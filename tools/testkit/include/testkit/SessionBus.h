#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testkit {

// A private D-Bus session bus (its own dbus-daemon) for one test, stopped when it goes. The
// machine's own session bus, if any, is never touched.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& address() const { return address_; }

private:
    int pid_ = -1;
    std::filesystem::path dir_;
    std::string address_;
    std::string error_;
};

// A desktop notification service on a bus that records what it is asked to show: it owns
// org.freedesktop.Notifications and answers Notify with ids from 1 on.
class RecordingDesktopService {
public:
    struct Shown {
        std::uint32_t id = 0;
        std::string appName;
        std::string appIcon;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
        std::vector<std::string> hints;  // the hints' names
        std::int32_t expireTimeout = 0;
    };

    explicit RecordingDesktopService(const std::string& busAddress);
    ~RecordingDesktopService();
    RecordingDesktopService(const RecordingDesktopService&) = delete;
    RecordingDesktopService& operator=(const RecordingDesktopService&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Answers every call that has arrived until `count` notifications have been shown in all, or
    // `timeout` has passed; whether the count was reached.
    bool WaitForShown(std::size_t count, std::chrono::milliseconds timeout);
    // Answers whatever has arrived by now.
    void Serve();
    // As if the player clicked the body of notification `id`.
    void Click(std::uint32_t id);

    std::vector<Shown> shown;
    std::vector<std::uint32_t> closed;  // ids whose CloseNotification arrived

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    std::string error_;
    std::uint32_t nextId_ = 1;
};

}  // namespace testkit
