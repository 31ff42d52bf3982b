// The browser build's clock and culture: the browser's Intl writes dates and times the way ICU does
// on the desktop (the same CLDR data), so the browser's culture is the player's own.
#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"

namespace engine {

namespace {

// Formatters live in the page (Module.latherCultures); C++ holds their numbers. Returns -1 when the
// locale is not one Intl knows; the zone falls back to the browser's when Intl does not know it.
// clang-format off
EM_JS(int, CultureOpen, (const char* localeName, const char* zoneName), {
    const locale = UTF8ToString(localeName).replace(/_/g, '-');
    const zone = UTF8ToString(zoneName);
    const style = {dateStyle: 'short', timeStyle: 'medium'};
    let format;
    try {
        format = new Intl.DateTimeFormat(locale || undefined, style);
    } catch (e) {
        return -1;
    }
    let zoneFellBack = false;
    if (zone) {
        try {
            format = new Intl.DateTimeFormat(locale || undefined, Object.assign({timeZone: zone}, style));
        } catch (e) {
            zoneFellBack = true;
        }
    }
    const options = format.resolvedOptions();
    // Wall-clock fields in the zone, in Latin digits and a 24-hour day, to measure its offset.
    const fields = new Intl.DateTimeFormat('en-US', {
        timeZone: options.timeZone, hourCycle: 'h23', numberingSystem: 'latn', year: 'numeric',
        month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric'});
    const digits = [];
    const numbers = new Intl.NumberFormat(options.locale, {numberingSystem: options.numberingSystem, useGrouping: false});
    for (let d = 0; d < 10; ++d) digits.push(numbers.format(d));
    const periods = [];
    for (const hour of [1, 13]) {
        const part = format.formatToParts(Date.UTC(2020, 0, 15, hour, 0, 0)).find(function(p) { return p.type === 'dayPeriod'; });
        if (part) periods.push(part.value);
    }
    Module.latherCultures = Module.latherCultures || [];
    Module.latherCultures.push({format: format, fields: fields, digits: digits, periods: periods,
                                locale: options.locale.replace(/-/g, '_'), zone: options.timeZone,
                                zoneFellBack: zoneFellBack});
    return Module.latherCultures.length - 1;
});
// clang-format on

// clang-format off
EM_JS(char*, CultureText, (int culture, int which), {
    const c = Module.latherCultures[culture];
    const text = which === 0 ? c.locale : c.zone;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

// clang-format off
EM_JS(int, CultureZoneFellBack, (int culture), { return Module.latherCultures[culture].zoneFellBack ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(char*, CultureFormat, (int culture, double moment), {
    const text = Module.latherCultures[culture].format.format(moment);
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

// Milliseconds the zone's wall clock is ahead of UTC at `moment`.
// clang-format off
EM_JS(double, CultureOffset, (int culture, double moment), {
    const c = Module.latherCultures[culture];
    const whole = Math.floor(moment / 1000) * 1000;
    const f = {};
    for (const p of c.fields.formatToParts(whole)) f[p.type] = Number(p.value);
    return Date.UTC(f.year, f.month - 1, f.day, f.hour, f.minute, f.second) - whole;
});
// clang-format on

// Reads a text the culture's formatter wrote: walks the formatter's own parts, taking numbers where
// it writes numbers and its literals exactly, then proves the moment by writing it back. NaN when
// the text is not one this culture writes.
// clang-format off
EM_JS(double, CultureParse, (int culture, const char* textPointer), {
    const c = Module.latherCultures[culture];
    const text = UTF8ToString(textPointer);
    const numeric = {year: 1, month: 1, day: 1, hour: 1, minute: 1, second: 1};
    const found = {};
    let at = 0;
    for (const part of c.format.formatToParts(Date.UTC(2020, 10, 22, 21, 33, 44))) {
        if (numeric[part.type]) {
            let value = "";
            while (at < text.length) {
                const digit = c.digits.indexOf(text[at]);
                if (digit < 0) break;
                value += String(digit);
                ++at;
            }
            if (!value) return NaN;
            found[part.type] = Number(value);
        } else if (part.type === 'dayPeriod') {
            const period = c.periods.findIndex(function(p) { return text.startsWith(p, at); });
            if (period < 0) return NaN;
            found.pm = period === 1;
            at += c.periods[period].length;
        } else {
            if (!text.startsWith(part.value, at)) return NaN;
            at += part.value.length;
        }
    }
    if (at !== text.length || found.year === undefined || found.month === undefined || found.day === undefined) return NaN;
    let year = found.year;
    if (year < 100) {
        // Two digits: the year within 80 years before and 20 after today, as ICU reads them.
        const now = new Date().getUTCFullYear();
        year += Math.floor(now / 100) * 100;
        if (year > now + 20) year -= 100;
        if (year <= now - 80) year += 100;
    }
    let hour = found.hour || 0;
    if (found.pm !== undefined) hour = (hour % 12) + (found.pm ? 12 : 0);
    const wall = Date.UTC(year, found.month - 1, found.day, hour, found.minute || 0, found.second || 0);
    if (isNaN(wall)) return NaN;
    const offsetAt = function(moment) {
        const f = {};
        for (const p of c.fields.formatToParts(moment)) f[p.type] = Number(p.value);
        return Date.UTC(f.year, f.month - 1, f.day, f.hour, f.minute, f.second) - moment;
    };
    // Around a change of the clocks the offset before and after both have to be tried.
    const first = wall - offsetAt(wall);
    for (const moment of [first, wall - offsetAt(first), first - 3600000, first + 3600000]) {
        if (c.format.format(moment) === text) return moment;
    }
    return NaN;
});
// clang-format on

std::string TakeText(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

UnixMilliseconds SystemWallClock::Now() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// On the web the culture is one of the page's Intl formatters, known by its number.
struct DateTimeText::Icu {
    int culture = -1;
};

DateTimeText::DateTimeText(const std::string& locale, const std::string& timeZone)
    : icu_(std::make_unique<Icu>()) {
    icu_->culture = CultureOpen(locale.c_str(), timeZone.c_str());
    if (icu_->culture < 0) {
        error_ = "'" + locale + "' is not a locale name";
        return;
    }
    if (CultureZoneFellBack(icu_->culture)) {
        Log::Warning("'{}' is not a time zone: dates and times use the device's", timeZone);
    }
    locale_ = TakeText(CultureText(icu_->culture, 0));
    zone_ = TakeText(CultureText(icu_->culture, 1));
}

DateTimeText::~DateTimeText() = default;

std::string DateTimeText::Format(UnixMilliseconds moment) const {
    if (!ok()) return {};
    return TakeText(CultureFormat(icu_->culture, static_cast<double>(moment)));
}

std::optional<UnixMilliseconds> DateTimeText::Parse(const std::string& text) const {
    if (!ok() || text.empty()) return std::nullopt;
    const double moment = CultureParse(icu_->culture, text.c_str());
    if (std::isnan(moment)) return std::nullopt;
    return static_cast<UnixMilliseconds>(moment);
}

std::int64_t DateTimeText::LocalOffsetSeconds(UnixMilliseconds moment) const {
    if (!ok()) return 0;
    return static_cast<std::int64_t>(CultureOffset(icu_->culture, static_cast<double>(moment))) / 1000;
}

}  // namespace engine
