/*
 * Sends log messages to the error stream and to the LogCapture objects alive at the time. The
 * level filters the console only: captures get every message, which lets code look for one that
 * was never printed. The list of captures and the level are plain globals without a lock.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {
namespace {

LogLevel gLevel = LogLevel::Info;
std::vector<LogCapture*> gCaptures;

// Never destroyed, and kept out of spdlog's registry (which is): objects that go at exit, such as the
// store making its last save, can still say what went wrong.
spdlog::logger* Console() {
    static spdlog::logger* logger = [] {
        auto* l = new spdlog::logger("lather", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        l->set_pattern("[%l] %v");
        // Lets everything through, so that gLevel is the only filter.
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Off:
            return spdlog::level::off;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    for (LogCapture* capture : gCaptures) capture->records_.push_back({level, std::string(text)});
    // The text goes in as an argument, so braces in it are not read as a format. With the level at
    // Off nothing is printed.
    if (level >= gLevel && level != LogLevel::Off) Console()->log(ToSpd(level), "{}", text);
}

void Log::SetLevel(LogLevel level) {
    gLevel = level;
}

LogLevel Log::Level() {
    return gLevel;
}

// Matches lower-case names only, and leaves out untouched when it returns false.
bool Log::ParseLevel(std::string_view text, LogLevel& out) {
    if (text == "debug")
        out = LogLevel::Debug;
    else if (text == "info")
        out = LogLevel::Info;
    else if (text == "warning" || text == "warn")
        out = LogLevel::Warning;
    else if (text == "error")
        out = LogLevel::Error;
    else if (text == "off")
        out = LogLevel::Off;
    else
        return false;
    return true;
}

LogCapture::LogCapture() {
    // The list holds the bare address, so a capture has to stay in place until its destructor
    // takes it out.
    gCaptures.push_back(this);
}
LogCapture::~LogCapture() {
    gCaptures.erase(std::remove(gCaptures.begin(), gCaptures.end(), this), gCaptures.end());
}

// Counts records of exactly this level; an empty needle matches them all.
int LogCapture::Count(LogLevel level, std::string_view needle) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const LogRecord& r) {
        return r.level == level && r.text.find(needle) != std::string::npos;
    }));
}

bool LogCapture::Contains(std::string_view needle) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const LogRecord& r) { return r.text.find(needle) != std::string::npos; });
}

}  // namespace engine
