/*
 * Builds the parts that the error screen and the test advert share. An overlay starts with
 * CreateOverlayRoot; its boxes are then created under that root and sized with Place, and AddLabel
 * puts text into a placed box. The objects belong to the scene tree, and the returned pointers
 * serve for further set-up.
 */
#include "ui/OverlayParts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

GameObject* CreateOverlayRoot(const std::string& name, int sortingOrder, const Color& backdrop) {
    GameObject* root = CreateObject(name);
    DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->matchWidthOrHeight = 0.5f;
    root->AddComponent<Image>()->color = backdrop;
    return root;
}

RectTransform* Place(GameObject& object, const Vector2& anchorMin, const Vector2& anchorMax,
                     const Vector2& anchoredPosition, const Vector2& size) {
    auto* rect = object.AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->anchoredPosition = anchoredPosition;
    rect->sizeDelta = size;
    return rect;
}

Text* AddLabel(GameObject& parent, const std::string& name, const std::string& text, int fontSize) {
    GameObject* object = CreateObject(name, &parent.transform());
    // Anchors from 0 to 1 with no extra size make the label exactly as large as its parent.
    Place(*object, Vector2(0), Vector2(1), Vector2(0), Vector2(0));
    auto* label = object->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = {1, 1, 1, 1};
    // The label covers its parent, which may be a button, so it is no touch target itself.
    label->raycastTarget = false;
    return label;
}

}  // namespace engine
