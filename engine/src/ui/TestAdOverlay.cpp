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

namespace engine {
namespace {

// Above every canvas a game would make.
constexpr int kOverlaySortingOrder = 30000;

// With equal anchors on an axis the size is the element's own size there; with anchors 0 and 1 it
// is added to the parent's size.
RectTransform* Place(GameObject& object, const Vector2& anchorMin, const Vector2& anchorMax,
                     const Vector2& anchoredPosition, const Vector2& size) {
    auto* rect = object.AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->anchoredPosition = anchoredPosition;
    rect->sizeDelta = size;
    return rect;
}

Text* Label(GameObject& parent, const std::string& name, const std::string& text, int fontSize) {
    GameObject* object = CreateObject(name, &parent.transform());
    // Anchors 0 to 1 with no extra size make the label cover its parent, so centred text is
    // centred on the parent.
    Place(*object, Vector2(0), Vector2(1), Vector2(0), Vector2(0));
    auto* label = object->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = {1, 1, 1, 1};
    label->raycastTarget = false;
    return label;
}

}  // namespace

TestAdOverlay* TestAdOverlay::Create(std::function<void()> onClose) {
    GameObject* root = CreateObject("TestAdOverlay");
    // Keeps the overlay alive when another scene is loaded.
    DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kOverlaySortingOrder;
    canvas->matchWidthOrHeight = 0.5f;
    // The backdrop takes every touch, so nothing of the game underneath reacts while the ad shows.
    auto* backdrop = root->AddComponent<Image>();
    backdrop->color = {0.08f, 0.09f, 0.14f, 1};

    GameObject* title = CreateObject("Title", &root->transform());
    Place(*title, Vector2(0.5f), Vector2(0.5f), Vector2(0, 120), Vector2(1000, 240));
    Label(*title, "Text", "Test ad", 140);

    GameObject* status = CreateObject("Status", &root->transform());
    Place(*status, Vector2(0.5f), Vector2(0.5f), Vector2(0, -80), Vector2(1000, 120));
    Text* statusText = Label(*status, "Text", "", 56);

    GameObject* close = CreateObject("Close", &root->transform());
    // Both anchors are the top right corner, so the negative offsets move the button left and down
    // into the screen.
    Place(*close, Vector2(1), Vector2(1), Vector2(-150, -150), Vector2(180, 120));
    auto* closeImage = close->AddComponent<Image>();
    closeImage->color = {0.35f, 0.37f, 0.45f, 1};
    auto* closeButton = close->AddComponent<Button>();
    Label(*close, "Text", "Close", 48);

    auto* overlay = root->AddComponent<TestAdOverlay>();
    overlay->onClose_ = std::move(onClose);
    overlay->status_ = statusText;
    // The listener holds a Ref instead of a plain pointer, so a click that arrives after the
    // overlay is destroyed does nothing.
    Ref<TestAdOverlay> self = overlay;
    closeButton->onClick.AddListener([self] {
        if (self) self->PressClose();
    });
    return overlay;
}

void TestAdOverlay::SetSecondsLeft(double seconds) {
    Text* status = status_.Get();
    if (!status) return;
    // Rounding up keeps the countdown at 1 for the last fraction of a second: 4.2 shows 5 and 0.1
    // shows 1. The reward line appears only at zero or below.
    const int whole = seconds > 0 ? static_cast<int>(std::ceil(seconds)) : 0;
    if (whole == shownSeconds_) return;
    shownSeconds_ = whole;
    status->text = whole > 0 ? fmt::format("Reward in {} s", whole) : "Reward earned: close the ad";
}

// Runs the callback and nothing else; the overlay neither hides nor destroys itself here.
void TestAdOverlay::PressClose() {
    if (onClose_) onClose_();
}

const std::string& TestAdOverlay::statusText() const {
    // The function returns a reference, so the empty result needs storage that outlives the call.
    static const std::string kNone;
    const Text* status = status_.Get();
    return status ? status->text : kNone;
}

}  // namespace engine
