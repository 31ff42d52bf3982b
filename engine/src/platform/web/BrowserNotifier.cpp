// Due notifications through the browser's Notification API, where the page has it and the player
// permits it; the schedule stays with the game (MakeDesktopNotifications), as on the desktop.
#include <emscripten.h>

#include <map>

#include "engine/platform/LocalNotifications.h"

namespace engine {
namespace {

// clang-format off
EM_JS(int, BrowserHasNotifications, (), { return typeof Notification === 'function' ? 1 : 0; });
// clang-format on

// 1 when shown. While the player has not been asked, asking waits for their next touch or click
// (browsers ask only then) and this notification goes to the log instead.
// clang-format off
EM_JS(int, BrowserShowNotification, (double id, const char* title, const char* body), {
    if (typeof Notification !== 'function') return 0;
    if (Notification.permission === 'default') {
        if (!Module.latherAskedForNotifications) {
            Module.latherAskedForNotifications = true;
            const ask = function() {
                document.removeEventListener('pointerup', ask, true);
                Notification.requestPermission();
            };
            document.addEventListener('pointerup', ask, true);
        }
        return 0;
    }
    if (Notification.permission !== 'granted') return 0;
    try {
        const shown = new Notification(UTF8ToString(title), {body: UTF8ToString(body), tag: 'lather-' + id});
        Module.latherNotifications = Module.latherNotifications || {};
        Module.latherNotificationsOpened = Module.latherNotificationsOpened || [];
        Module.latherNotifications[id] = shown;
        shown.onclick = function() {
            Module.latherNotificationsOpened.push(id);
            window.focus();
            shown.close();
        };
        shown.onclose = function() { delete Module.latherNotifications[id]; };
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(void, BrowserCloseNotifications, (), {
    for (const id in Module.latherNotifications || {}) Module.latherNotifications[id].close();
    Module.latherNotifications = {};
});
// clang-format on

// The next notification the player clicked, or 0.
// clang-format off
EM_JS(double, BrowserNextOpenedNotification, (), {
    const opened = Module.latherNotificationsOpened || [];
    return opened.length ? opened.shift() : 0;
});
// clang-format on

class BrowserNotifier : public DesktopNotifier {
public:
    bool Show(const ShownNotification& shown) override {
        if (!BrowserShowNotification(static_cast<double>(shown.id), shown.notification.title.c_str(),
                                     shown.notification.text.c_str())) {
            return false;
        }
        shown_[shown.id] = shown;
        return true;
    }

    void CloseAll() override {
        BrowserCloseNotifications();
        shown_.clear();
    }

    Answers Poll() override {
        Answers answers;
        for (double id; (id = BrowserNextOpenedNotification()) != 0;) {
            if (auto it = shown_.find(static_cast<NotificationId>(id)); it != shown_.end()) {
                answers.opened.push_back(it->second);
                shown_.erase(it);
            }
        }
        return answers;
    }

private:
    std::map<NotificationId, ShownNotification> shown_;
};

}  // namespace

std::unique_ptr<DesktopNotifier> MakeSystemNotifier(std::string& why) {
    if (!BrowserHasNotifications()) {
        why = "this browser has no notifications";
        return nullptr;
    }
    return std::make_unique<BrowserNotifier>();
}

}  // namespace engine
