#include "engine/ui/TestAdOverlay.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/OverlayParts.h"

namespace engine {
namespace {

// Above every canvas a game would make.
constexpr int kOverlaySortingOrder = 30000;

}  // namespace

TestAdOverlay* TestAdOverlay::Create(std::function<void()> onClose) {
    GameObject* root = CreateOverlayRoot("TestAdOverlay", kOverlaySortingOrder, {0.08f, 0.09f, 0.14f, 1});

    GameObject* title = CreateObject("Title", &root->transform());
    Place(*title, Vector2(0.5f), Vector2(0.5f), Vector2(0, 120), Vector2(1000, 240));
    AddLabel(*title, "Text", "Test ad", 140);

    GameObject* status = CreateObject("Status", &root->transform());
    Place(*status, Vector2(0.5f), Vector2(0.5f), Vector2(0, -80), Vector2(1000, 120));
    Text* statusText = AddLabel(*status, "Text", "", 56);

    GameObject* close = CreateObject("Close", &root->transform());
    // Anchored to the top right corner and moved 150 units inwards on both axes.
    Place(*close, Vector2(1), Vector2(1), Vector2(-150, -150), Vector2(180, 120));
    auto* closeImage = close->AddComponent<Image>();
    closeImage->color = {0.35f, 0.37f, 0.45f, 1};
    auto* closeButton = close->AddComponent<Button>();
    AddLabel(*close, "Text", "Close", 48);

    auto* overlay = root->AddComponent<TestAdOverlay>();
    overlay->onClose_ = std::move(onClose);
    overlay->status_ = statusText;
    Ref<TestAdOverlay> self = overlay;
    // ClickEvent::Invoke runs copies of its listeners, so one may still be called after the
    // overlay is gone; the Ref is tested for that.
    closeButton->onClick.AddListener([self] {
        if (self) self->PressClose();
    });
    return overlay;
}

void TestAdOverlay::SetSecondsLeft(double seconds) {
    Text* status = status_.Get();
    if (!status) return;
    // Rounded up, so 2.1 shows 3 and 0.1 still shows 1: the reward line waits until no time is
    // left.
    const int whole = seconds > 0 ? static_cast<int>(std::ceil(seconds)) : 0;
    // The text is rebuilt only when the whole second changes, though this may be called every
    // frame.
    if (whole == shownSeconds_) return;
    shownSeconds_ = whole;
    status->text = whole > 0 ? fmt::format("Reward in {} s", whole) : "Reward earned: close the ad";
}

void TestAdOverlay::PressClose() {
    if (onClose_) onClose_();
}

const std::string& TestAdOverlay::statusText() const {
    // Gives the returned reference something lasting to refer to once the label is gone.
    static const std::string kNone;
    const Text* status = status_.Get();
    return status ? status->text : kNone;
}

}  // namespace engine
