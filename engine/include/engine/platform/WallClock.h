#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Moments are milliseconds since 1970-01-01 00:00 UTC, as the device's clock tells them.
using UnixMilliseconds = std::int64_t;

// The device's clock. It can be set back or forward by the player at any time.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual UnixMilliseconds Now() const = 0;
};

class SystemWallClock : public WallClock {
public:
    UnixMilliseconds Now() const override;
};

// A clock that stands still until told to move (tests, recorded runs).
class ManualWallClock : public WallClock {
public:
    explicit ManualWallClock(UnixMilliseconds now = 0) : now_(now) {}
    UnixMilliseconds Now() const override { return now_; }
    void Set(UnixMilliseconds now) { now_ = now; }
    void AdvanceSeconds(double seconds) { now_ += static_cast<UnixMilliseconds>(seconds * 1000.0); }

private:
    UnixMilliseconds now_;
};

// Dates and times as the device's culture writes them: its general form, the short date followed by
// the time with seconds ("12/23/26, 10:42:08 AM" in en_US, "23.12.26, 10:42:08" in de_DE), in its
// time zone. The same culture reads its own texts back to the second.
class DateTimeText {
public:
    // Empty names take the device's own locale and time zone. An unknown time zone falls back to
    // the device's with a warning.
    explicit DateTimeText(const std::string& locale = {}, const std::string& timeZone = {});
    ~DateTimeText();
    DateTimeText(const DateTimeText&) = delete;
    DateTimeText& operator=(const DateTimeText&) = delete;

    // False (with `error()` saying why) when no formatter could be made for the culture.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& localeName() const { return locale_; }
    const std::string& timeZoneName() const { return zone_; }

    // Empty when the culture has no formatter.
    std::string Format(UnixMilliseconds moment) const;
    // The moment a text of this culture names, to the second; nothing for a text that is not exactly
    // one this culture writes (another culture's text, a changed one, garbage). A text that merely
    // parses is not trusted: written in another culture it can name another day.
    std::optional<UnixMilliseconds> Parse(const std::string& text) const;
    // How far the local clock is ahead of UTC at that moment, daylight saving included.
    std::int64_t LocalOffsetSeconds(UnixMilliseconds moment) const;

private:
    struct Icu;
    std::unique_ptr<Icu> icu_;
    std::string locale_, zone_, error_;
};

}  // namespace engine
