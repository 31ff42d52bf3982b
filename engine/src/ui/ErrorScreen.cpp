/*
 * Builds a full-screen error notice from the shared overlay parts: a dark red root above the other
 * canvases, with a title box 160 units above the middle and a detail box 120 below it. Each label
 * fills its box, so the boxes set the text's wrapping width.
 */
#include "engine/ui/ErrorScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "ui/OverlayParts.h"

namespace engine {
namespace {

// Above every canvas of the game and its test adverts.
constexpr int kErrorSortingOrder = 32000;

}  // namespace

void ShowErrorScreen(const std::string& title, const std::string& detail) {
    GameObject* root = CreateOverlayRoot("ErrorScreen", kErrorSortingOrder, {0.32f, 0.08f, 0.1f, 1});
    GameObject* heading = CreateObject("Title", &root->transform());
    Place(*heading, Vector2(0.5f), Vector2(0.5f), Vector2(0, 160), Vector2(900, 200));
    AddLabel(*heading, "Text", title, 72);
    GameObject* body = CreateObject("Detail", &root->transform());
    Place(*body, Vector2(0.5f), Vector2(0.5f), Vector2(0, -120), Vector2(900, 360));
    AddLabel(*body, "Text", detail, 44);
}

}  // namespace engine
