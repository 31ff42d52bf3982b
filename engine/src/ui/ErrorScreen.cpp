#include "engine/ui/ErrorScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Above every canvas of the game and its test adverts.
constexpr int kErrorSortingOrder = 32000;

void AddLabel(GameObject& parent, const char* name, const std::string& text, int fontSize, float y,
              float height) {
    GameObject* object = CreateObject(name, &parent.transform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchorMin = Vector2(0.5f);
    rect->anchorMax = Vector2(0.5f);
    rect->anchoredPosition = Vector2(0, y);
    rect->sizeDelta = Vector2(900, height);
    auto* label = object->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = {1, 1, 1, 1};
    label->raycastTarget = false;
}

}  // namespace

void ShowErrorScreen(const std::string& title, const std::string& detail) {
    GameObject* root = CreateObject("ErrorScreen");
    DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kErrorSortingOrder;
    canvas->matchWidthOrHeight = 0.5f;
    // Opaque, and it takes every touch: nothing of the scene underneath shows or reacts.
    auto* backdrop = root->AddComponent<Image>();
    backdrop->color = {0.32f, 0.08f, 0.1f, 1};
    AddLabel(*root, "Title", title, 72, 160, 200);
    AddLabel(*root, "Detail", detail, 44, -120, 360);
}

}  // namespace engine
