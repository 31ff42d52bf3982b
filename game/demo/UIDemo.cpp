/*
 * Builds an interface scene from code, with nine-slice panels, gradients, filled images, labels
 * and buttons, and adds it to the build list. BuildScene creates the canvas and hangs the rest
 * under it through Panel, Label and MakeButton, which share one rounded sprite where corners are
 * wanted. After that the scene changes through a looping tween and two click listeners; these keep
 * Ref handles and test them before use, since they run long after BuildScene has returned.
 */
#include "game/demo/UIDemo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGradient.h"

namespace lather {

namespace {

using namespace engine;

// A white rounded rectangle, 64 pixels square with 20-pixel corners, for nine-slice panels.
SpritePtr RoundedSprite() {
    constexpr int kSize = 64;
    constexpr float kRadius = 20;
    auto texture = std::make_shared<Texture>();
    texture->name = "rounded";
    texture->width = texture->height = kSize;
    texture->pixels.resize(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Distance outside the rounded corner's circle, for a soft one-pixel edge.
            const float cx = std::clamp(x + 0.5f, kRadius, kSize - kRadius);
            const float cy = std::clamp(y + 0.5f, kRadius, kSize - kRadius);
            // The clamped point is the nearest one in the inner square from 20 to 44, so d is
            // negative inside the shape. Pixel (0, 0) lies about 27.6 from (20, 20), which gives d
            // 7.6 and alpha 0; pixel (32, 0) lies 19.5 from its nearest point, which gives d -0.5
            // and alpha 1.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - kRadius;
            const float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
            std::uint8_t* p = &texture->pixels[(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "rounded";
    sprite->texture = texture;
    sprite->rect = {0, 0, kSize, kSize};
    // The borders are wider than the 20-pixel corners, so the curves lie wholly in the pieces that
    // are not stretched. The 16 pixels left in the middle are solid and can be stretched without
    // showing it.
    sprite->border = {24, 24, 24, 24};
    return sprite;
}

RectTransform* Place(GameObject* o, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rt = o->AddComponent<RectTransform>();
    // With both anchors on one point, sizeDelta is the element's real size, whatever the size of
    // its parent.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

Image* Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
             Color color, const SpritePtr& sprite) {
    GameObject* o = CreateObject(name, parent);
    Place(o, anchor, position, size);
    auto* image = o->AddComponent<Image>();
    image->sprite = sprite;
    // A default only: the dial and the bar's fill are switched to Filled after the call.
    image->type = Image::Type::Sliced;
    image->color = color;
    return image;
}

Text* Label(const std::string& name, Transform* parent, const std::string& text, int size, Color color,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    GameObject* o = CreateObject(name, parent);
    // Fills the whole parent. Callers that want only a part of it call StretchTo again on the
    // returned label.
    o->AddComponent<RectTransform>()->StretchTo({0, 0}, {1, 1});
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    label->font = "DejaVuSans-Bold.ttf";
    // Keeps the text out of hit testing, so a click on a button's label lands on the image beneath
    // it.
    label->raycastTarget = false;
    return label;
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 position, Color color,
                   const std::string& text, const SpritePtr& sprite) {
    // Anchored to the middle of the parent's lower edge, so a position's y counts upwards from
    // there: 460 for Play, 80 for Locked.
    Image* image = Panel(name, parent, {0.5f, 0}, position, {640, 160}, color, sprite);
    Label(name + " Label", &image->transform(), text, 64, {1, 1, 1, 1});
    return image->gameObject().AddComponent<Button>();
}

void BuildScene() {
    GameObject* camera = CreateObject("Main Camera");
    camera->SetTag("MainCamera");

    const SpritePtr rounded = RoundedSprite();
    GameObject* canvasObject = CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    Transform* root = &canvasObject->transform();

    GameObject* background = CreateObject("Background", root);
    background->AddComponent<RectTransform>()->StretchTo({0, 0}, {1, 1});
    background->AddComponent<Image>()->color = {0.98f, 0.87f, 0.91f, 1};
    auto* backgroundTint = background->AddComponent<UIGradient>();
    backgroundTint->linearColor1 = {0.80f, 0.90f, 1.00f, 1};
    backgroundTint->linearColor2 = {1.00f, 0.85f, 0.92f, 1};

    // Top bar: coins on the left, the level on the right.
    Image* topBar = Panel("TopBar", root, {0.5f, 1}, {0, -110}, {1000, 140}, {1, 1, 1, 0.85f}, rounded);
    Panel("CoinIcon", &topBar->transform(), {0, 0.5f}, {80, 0}, {90, 90}, {1.0f, 0.78f, 0.15f, 1}, rounded);
    Text* coins =
        Label("Coins", &topBar->transform(), "1250", 56, {0.35f, 0.25f, 0.1f, 1}, TextAnchor::MiddleLeft);
    // Replaces the full stretch set by Label. The icon is centred at 80 and 90 wide, so it ends at
    // 125 of the bar's 1000 units, and the text starts at 160.
    coins->GetComponent<RectTransform>()->StretchTo({0.16f, 0}, {0.6f, 1});
    Text* level =
        Label("Level", &topBar->transform(), "Level 7", 56, {0.35f, 0.25f, 0.1f, 1}, TextAnchor::MiddleRight);
    level->GetComponent<RectTransform>()->StretchTo({0.4f, 0}, {0.95f, 1});

    Text* title = Label("Title", root, "Lather", 170, {0.55f, 0.25f, 0.55f, 1});
    title->GetComponent<RectTransform>()->StretchTo({0, 0.72f}, {1, 0.86f});
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows;
    // the e of the next letters would otherwise become part of it.
    Text* subtitle = Label("Subtitle", root,
                           "Schneiden \xC2\xB7 Gie\xC3\x9F"
                           "en \xC2\xB7 Sch\xC3\xA4len",
                           52, {0.45f, 0.3f, 0.45f, 1});
    subtitle->GetComponent<RectTransform>()->StretchTo({0, 0.67f}, {1, 0.72f});

    // A card with a two-colour gradient, and a radial dial on it.
    Image* card = Panel("KnifeCard", root, {0.5f, 0.5f}, {0, 40}, {560, 460}, {1, 1, 1, 1}, rounded);
    auto* gradient = card->gameObject().AddComponent<UIGradient>();
    gradient->linearColor1 = {1.0f, 0.62f, 0.78f, 1};
    gradient->linearColor2 = {0.55f, 0.45f, 1.0f, 1};
    Image* dial =
        Panel("Dial", &card->transform(), {0.5f, 0.5f}, {0, 30}, {240, 240}, {1, 1, 1, 0.9f}, nullptr);
    dial->type = Image::Type::Filled;
    dial->fillMethod = Image::FillMethod::Radial360;
    dial->fillOrigin = static_cast<int>(Image::Origin360::Top);
    dial->fillAmount = 0.7f;
    Text* cardLabel =
        Label("CardLabel", &card->transform(), "New knife 70 %", 44, {1, 1, 1, 1}, TextAnchor::LowerCenter);
    cardLabel->GetComponent<RectTransform>()->StretchTo({0, 0.06f}, {1, 0.3f});

    // The loading bar: a track and a fill that runs from 0 to 1 every 3 seconds.
    Image* track = Panel("BarTrack", root, {0.5f, 0.5f}, {0, -290}, {840, 70}, {1, 1, 1, 0.7f}, nullptr);
    Image* fill = Panel("BarFill", &track->transform(), {0.5f, 0.5f}, {0, 0}, {820, 50},
                        {0.35f, 0.8f, 0.45f, 1}, nullptr);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    // Matches the "40 %" label and the tween's first value, so nothing jumps when the tween takes
    // over.
    fill->fillAmount = 0.4f;
    Text* percent = Label("BarText", &track->transform(), "40 %", 40, {0.2f, 0.3f, 0.2f, 1});
    Ref<Image> fillRef = fill;
    Ref<Text> percentRef = percent;
    DOValue(
        0.4f, 1.0f, 3.0f,
        [fillRef, percentRef](float v) {
            // The tween repeats without end, so both references are tested at each step in case an
            // element is gone.
            if (fillRef) fillRef->fillAmount = v;
            // The cast drops the fraction: 0.456 is shown as 45 %.
            if (percentRef) percentRef->text = std::to_string(static_cast<int>(v * 100)) + " %";
        },
        fill)
        .SetLoops(-1);

    Button* play = MakeButton("PlayButton", root, {0, 460}, {0.98f, 0.45f, 0.6f, 1}, "Play", rounded);
    Button* shop = MakeButton("ShopButton", root, {0, 260}, {0.45f, 0.55f, 0.95f, 1}, "Shop", rounded);
    Button* locked = MakeButton("LockedButton", root, {0, 80}, {0.6f, 0.6f, 0.6f, 1}, "Locked", rounded);
    locked->interactable = false;
    // Smaller than the 640 by 160 that MakeButton sets; the label is stretched over the button and
    // follows.
    locked->GetComponent<RectTransform>()->sizeDelta = {420, 120};

    Ref<Text> titleRef = title;
    // The listener shares ownership of the counter, so it lives on after BuildScene returns. It is
    // raised before it is shown, so the first press displays 1.
    auto presses = std::make_shared<int>(0);
    play->onClick.AddListener([titleRef, presses] {
        if (titleRef) titleRef->text = "Lather \xC3\x97" + std::to_string(++*presses);
    });
    Ref<GameObject> cardRef = &card->gameObject();
    shop->onClick.AddListener([cardRef] {
        // Toggles the card. The button hangs under the canvas and not under the card, so it stays
        // usable while the card is hidden and can bring it back.
        if (cardRef) cardRef->SetActive(!cardRef->activeSelf());
    });
}

}  // namespace

void RegisterUIDemo(engine::Runtime& runtime) {
    runtime.RegisterScene("UIDemo", BuildScene);
    // Works on a copy of the list and sets it back with the new name last, so the earlier entries
    // keep their places.
    std::vector<std::string> build = runtime.BuildList();
    build.push_back("UIDemo");
    runtime.SetBuildList(build);
}

}  // namespace lather
