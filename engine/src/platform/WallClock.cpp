/*
 * Reads the system time and turns moments into local date and time text and back through ICU. The
 * constructor settles locale, zone and format once, and Format and Parse then share that format. A
 * locale or format that cannot be used leaves an error instead of throwing, after which Format
 * gives empty text and Parse no value.
 */
#include "engine/platform/WallClock.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>

#include "engine/core/Log.h"

namespace engine {

UnixMilliseconds SystemWallClock::Now() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Defined here so that the ICU types stay out of the header.
struct DateTimeText::Icu {
    std::unique_ptr<icu::DateFormat> format;
    std::unique_ptr<icu::TimeZone> zone;
};

namespace {
std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}
}  // namespace

DateTimeText::DateTimeText(const std::string& locale, const std::string& timeZone)
    : icu_(std::make_unique<Icu>()) {
    const icu::Locale culture =
        locale.empty() ? icu::Locale::getDefault() : icu::Locale::createFromName(locale.c_str());
    if (culture.isBogus()) {
        error_ = "'" + locale + "' is not a locale name";
        return;
    }
    locale_ = culture.getName();
    if (!timeZone.empty()) {
        icu_->zone.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
        icu::UnicodeString id;
        // ICU answers an unknown name with a placeholder zone, not null, so its id has to be
        // checked. Resetting it leads to the device's zone below.
        if (!icu_->zone || icu_->zone->getID(id) == icu::UnicodeString("Etc/Unknown")) {
            Log::Warning("'{}' is not a time zone: dates and times use the device's", timeZone);
            icu_->zone.reset();
        }
    }
    if (!icu_->zone) icu_->zone.reset(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone_ = Utf8(icu_->zone->getID(id));
    icu_->format.reset(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort, icu::DateFormat::kMedium, culture));
    if (!icu_->format) {
        error_ = "no date and time format for the locale '" + locale_ + "'";
        return;
    }
    icu_->format->setLenient(false);
    // The format takes its own copy; icu_->zone stays ours for LocalOffsetSeconds.
    icu_->format->setTimeZone(*icu_->zone);
}

DateTimeText::~DateTimeText() = default;

std::string DateTimeText::Format(UnixMilliseconds moment) const {
    if (!ok()) return {};
    icu::UnicodeString text;
    icu_->format->format(static_cast<UDate>(moment), text);
    return Utf8(text);
}

std::optional<UnixMilliseconds> DateTimeText::Parse(const std::string& text) const {
    if (!ok() || text.empty()) return std::nullopt;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    const UDate date = icu_->format->parse(unicode, position);
    // Text left over after a valid date counts as failure.
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) return std::nullopt;
    const auto moment = static_cast<UnixMilliseconds>(date);
    // Only text that Format would write itself is accepted, so a leading zero the locale does not
    // use is turned down.
    if (Format(moment) != text) return std::nullopt;
    return moment;
}

std::int64_t DateTimeText::LocalOffsetSeconds(UnixMilliseconds moment) const {
    std::int32_t raw = 0, daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    icu_->zone->getOffset(static_cast<UDate>(moment), false, raw, daylight, status);
    if (U_FAILURE(status)) return 0;
    // Both parts are in milliseconds: 3600000 raw plus 3600000 daylight gives 7200.
    return (static_cast<std::int64_t>(raw) + daylight) / 1000;
}

}  // namespace engine
