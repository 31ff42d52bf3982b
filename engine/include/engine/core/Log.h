#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error, Off };

struct LogRecord {
    LogLevel level;
    std::string text;
};

// The game's one logger: a thin layer over spdlog so that tests can capture what was said.
namespace Log {
void Write(LogLevel level, std::string_view text);
void SetLevel(LogLevel level);
// The lowest level written to the console.
LogLevel Level();
// Parses "debug", "info", "warning"/"warn", "error", "off"; false when the text is none of them.
bool ParseLevel(std::string_view text, LogLevel& out);

template <typename... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}
}  // namespace Log

// Collects every log line written while it lives (all levels, whatever the console level is).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Records() const { return records_; }
    // Number of records at `level` whose text contains `needle`.
    int Count(LogLevel level, std::string_view needle = {}) const;
    bool Contains(std::string_view needle) const;
    void Clear() { records_.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogRecord> records_;
};

}  // namespace engine
