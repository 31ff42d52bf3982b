#pragma once

#include <string>

#include "engine/math/Math.h"

namespace engine {

class GameObject;
class RectTransform;
class Text;

// The pieces of the engine's own full-screen overlays (the test advert, the error screen), built in
// code above the game's canvases.

// A root object that survives scene loads, with a canvas at `sortingOrder` and an opaque backdrop of
// `backdrop` that takes every touch, so nothing of the game underneath reacts.
GameObject* CreateOverlayRoot(const std::string& name, int sortingOrder, const Color& backdrop);
RectTransform* Place(GameObject& object, const Vector2& anchorMin, const Vector2& anchorMax,
                     const Vector2& anchoredPosition, const Vector2& size);
// A white, centred label filling `parent`.
Text* AddLabel(GameObject& parent, const std::string& name, const std::string& text, int fontSize);

}  // namespace engine
