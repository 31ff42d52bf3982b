/*
 * Gives callers one place, reached through the current Runtime, for vibration, links, the clock
 * and date text. It starts out with recording haptics and a recording link opener, which the
 * setters replace; a null argument leaves the present object in use. A link goes through a check
 * of its scheme and characters before the opener gets it.
 */
#include "engine/platform/DeviceServices.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <cctype>

namespace engine {

DeviceServices::DeviceServices()
    : haptics_(std::make_unique<RecordingHaptics>()),
      links_(std::make_unique<RecordingLinkOpener>()),
      wallClock_(std::make_unique<SystemWallClock>()) {}

void DeviceServices::SetWallClock(std::unique_ptr<WallClock> clock) {
    if (clock) wallClock_ = std::move(clock);
}

const DateTimeText& DeviceServices::dateTimeText() {
    // Built on first use, so an earlier SetCulture decides the locale and the default one is never
    // made.
    if (!dateTimeText_) dateTimeText_ = std::make_unique<DateTimeText>();
    return *dateTimeText_;
}

void DeviceServices::SetCulture(const std::string& locale, const std::string& timeZone) {
    // This destroys the previous object, so a reference from dateTimeText() must not be kept
    // across the call.
    dateTimeText_ = std::make_unique<DateTimeText>(locale, timeZone);
    if (!dateTimeText_->ok()) Log::Error("Dates and times cannot be written: {}", dateTimeText_->error());
}

bool DeviceServices::IsOpenableLink(const std::string& address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = address.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "https" && scheme != "http" && scheme != "market") return false;
    // Nothing after the scheme, or control characters inside, is not an address we hand on.
    if (colon + 1 >= address.size()) return false;
    // Bytes from 0x80 up pass, so UTF-8 text is accepted.
    for (unsigned char c : address) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool DeviceServices::OpenLink(const std::string& address) {
    if (!IsOpenableLink(address)) {
        Log::Warning("Refusing to open '{}': only https:, http: and market: addresses are opened", address);
        return false;
    }
    if (!links_->Open(address)) {
        Log::Warning("The system could not open '{}'", address);
        return false;
    }
    return true;
}

void DeviceServices::SetHaptics(std::unique_ptr<Haptics> haptics) {
    if (haptics) haptics_ = std::move(haptics);
}

void DeviceServices::SetLinkOpener(std::unique_ptr<LinkOpener> opener) {
    if (opener) links_ = std::move(opener);
}

DeviceServices& DeviceServices::Current() { return Runtime::Current().Service<DeviceServices>(); }

}  // namespace engine
