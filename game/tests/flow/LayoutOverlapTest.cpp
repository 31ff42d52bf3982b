// The shipped interfaces at the screen shapes players have: a 9:16 phone, a tall 9:20 phone and a
// landscape window. The elements a player reads or taps never cover each other or leave the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/GameSetup.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/GameManager.h"
#include "game/tests/ShippedGame.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

struct ScreenSize {
    int width, height;
};

// Test names show the case, not its bytes.
void PrintTo(const ScreenSize& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

struct SceneElements {
    const char* scene;
    int frames;  // until the entry animations and the loading bar are over
    // "Root/child/path" of each element, the root found by name among the shown objects.
    std::vector<const char*> elements;
    // "Parent/child" of a hidden panel the game shows later, shown before stepping (none: null).
    const char* shown = nullptr;
};

const SceneElements kScenes[] = {
    {"MainMenu",
     300,
     {"MenuBar/TopBar/CoinBox", "MenuBar/TopBar/Level", "SafeArea/Title", "SafeArea/MenuButtons/Play",
      "SafeArea/MenuButtons/SettingsButton", "MenuBar/ShopButton", "MenuBar/FreeCoinsButton"}},
    {"SoapCutting",
     30,
     {"HUD/TopBar/Home", "HUD/TopBar/CoinBox", "HUD/TopBar/Level", "HUD/TopBar/SettingsButton",
      "KnifeSelectionPanel/Card/Title", "KnifeSelectionPanel/Card/Message", "KnifeSelectionPanel/Card/Knife0",
      "KnifeSelectionPanel/Card/Knife1", "KnifeSelectionPanel/Card/Knife2", "KnifeSelectionPanel/Card/Knife3",
      "KnifeSelectionPanel/Card/Knife4", "KnifeSelectionPanel/Card/Knife5",
      "KnifeSelectionPanel/Card/Close"}},
    {"SoapCutting",
     60,
     {"FinishPanel/Title", "FinishPanel/Pay", "FinishPanel/UnlockBar", "FinishPanel/RewardButtons/Claim2X",
      "FinishPanel/RewardButtons/NoThanks"},
     "Canvas/FinishPanel"},
};

class LayoutOverlapTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    LayoutOverlapTest() {
        installed = test::StartShippedGame(h);
        // The calendar would cover the menu on a first start.
        engine::Prefs().SetInt("First_Time_Open", 1);
    }
    ~LayoutOverlapTest() override { engine::SetCurrentStore(nullptr); }

    void Show(const std::string& path) {
        engine::GameObject* object = test::FindPath(h.runtime(), path);
        ASSERT_TRUE(object) << path << " is not in the scene";
        object->SetActive(true);
    }

    const engine::RectTransform* Element(const std::string& path) {
        engine::GameObject* object = test::FindPath(h.runtime(), path);
        if (!object || !object->activeInHierarchy()) return nullptr;
        return object->GetComponent<engine::RectTransform>();
    }

    testkit::Harness h;
    bool installed = false;
};

engine::Rect ScreenBox(const engine::RectTransform& rect) {
    const auto corners = rect.ScreenCorners();
    engine::Vector2 low = corners[0], high = corners[0];
    for (const engine::Vector2& c : corners) {
        low = glm::min(low, c);
        high = glm::max(high, c);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Overlap deeper than a pixel each way: touching edges are fine.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 1 && h > 1;
}

// Pixels per canvas unit of the shipped canvases on this screen.
float CanvasScale(const ScreenSize& screen) {
    if (screen.width > screen.height) return std::min(screen.width / 1920.0f, screen.height / 1440.0f);
    return std::min(screen.width / 1080.0f, screen.height / 1920.0f);
}

std::string Describe(const engine::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

TEST_P(LayoutOverlapTest, NoTwoElementsOverlapAndAllStayOnScreen) {
    ASSERT_TRUE(installed);
    const ScreenSize screen = GetParam();
    h.SetScreen(screen.width, screen.height);
    for (const SceneElements& scene : kScenes) {
        ASSERT_TRUE(h.runtime().LoadSceneNow(scene.scene));
        if (scene.shown) {
            h.Step();
            Show(scene.shown);
        }
        h.Step(scene.frames);
        std::vector<engine::Rect> boxes;
        for (const char* path : scene.elements) {
            const engine::RectTransform* rect = Element(path);
            ASSERT_TRUE(rect) << scene.scene << ": " << path << " is not shown";
            boxes.push_back(ScreenBox(*rect));
            const engine::Rect& b = boxes.back();
            EXPECT_TRUE(b.x >= -1 && b.y >= -1 && b.x + b.width <= screen.width + 1 &&
                        b.y + b.height <= screen.height + 1)
                << scene.scene << ": " << path << " at " << Describe(b) << " leaves the screen";
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(Overlap(boxes[i], boxes[j]))
                    << scene.scene << " at " << screen.width << "x" << screen.height << ": "
                    << scene.elements[i] << " " << Describe(boxes[i]) << " overlaps " << scene.elements[j]
                    << " " << Describe(boxes[j]);
            }
        }
    }
}

// On a landscape screen the bars stay a portrait column: their outer pieces no further apart than
// the portrait width, rather than at the screen's far ends.
TEST_P(LayoutOverlapTest, BarsKeepThePortraitWidth) {
    ASSERT_TRUE(installed);
    const ScreenSize screen = GetParam();
    h.SetScreen(screen.width, screen.height);
    const struct {
        const char* scene;
        int frames;  // until the loading bar is over
        const char* leftmost;
        const char* rightmost;
    } bars[] = {
        {"MainMenu", 300, "MenuBar/TopBar/CoinBox", "SafeArea/MenuButtons/SettingsButton"},
        {"SoapCutting", 30, "HUD/TopBar/Home", "HUD/TopBar/SettingsButton"},
        {"SoapMaking", 30, "HUD/TopBar/Home", "HUD/TopBar/SettingsButton"},
    };
    // The widest a 1080-unit column gets on this screen: the canvases fit 1080 x 1920 on a portrait
    // screen and 1920 x 1440 on a landscape one.
    const float column = std::min(static_cast<float>(screen.width), 1080.0f * CanvasScale(screen));
    for (const auto& bar : bars) {
        ASSERT_TRUE(h.runtime().LoadSceneNow(bar.scene));
        h.Step(bar.frames);
        const engine::RectTransform* left = Element(bar.leftmost);
        const engine::RectTransform* right = Element(bar.rightmost);
        ASSERT_TRUE(left && right) << bar.scene;
        const engine::Rect a = ScreenBox(*left), b = ScreenBox(*right);
        EXPECT_LE(b.x + b.width - a.x, column + 1)
            << bar.scene << ": " << bar.leftmost << " " << Describe(a) << " and " << bar.rightmost << " "
            << Describe(b) << " spread wider than the portrait column";
        EXPECT_NEAR((a.x + b.x + b.width) / 2, screen.width / 2.0f, column / 8)
            << bar.scene << ": the bar is not centred";
    }
}

// The level's confetti is over by the time the finish panel is up: a last piece drifting across
// "Level complete!" reads as a stray shape on the title.
TEST_P(LayoutOverlapTest, NoConfettiCrossesTheFinishTitle) {
    ASSERT_TRUE(installed);
    const ScreenSize screen = GetParam();
    h.SetScreen(screen.width, screen.height);
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
    h.Step(30);
    engine::ParticleSystem* confetti = nullptr;
    for (engine::ParticleSystem* system : h.runtime().FindObjectsOfType<engine::ParticleSystem>(true))
        if (system->gameObject().name() == "Confetti") confetti = system;
    ASSERT_TRUE(confetti);
    // As the level's end does: the confetti, two seconds, then the panel.
    confetti->gameObject().SetActive(true);
    h.StepSeconds(2.0f);
    Show("Canvas/FinishPanel");
    const engine::RectTransform* title = Element("FinishPanel/Title");
    ASSERT_TRUE(title);
    for (int frame = 0; frame < 120; ++frame) {
        h.Step();
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_TRUE(camera);
        const engine::Rect box = ScreenBox(*title);
        for (const engine::Particle& p : confetti->particles()) {
            if (confetti->CurrentColor(p).a < 0.1f) continue;
            const engine::Vector3 at = camera->WorldToScreenPoint(confetti->WorldPosition(p));
            EXPECT_FALSE(at.z > 0 && at.x >= box.x && at.x <= box.x + box.width && at.y >= box.y &&
                         at.y <= box.y + box.height)
                << "a confetti piece at (" << static_cast<int>(at.x) << ", " << static_cast<int>(at.y)
                << ") crosses the title " << Describe(box) << " " << frame
                << " frames after the panel showed";
        }
    }
}

// What a player taps is big enough to read and hit on every screen: a landscape window once drew
// the portrait reference into its height, the finish panel's buttons 36 pixels high at 1280 x 720.
TEST_P(LayoutOverlapTest, ButtonsAreBigEnoughToTap) {
    ASSERT_TRUE(installed);
    const ScreenSize screen = GetParam();
    h.SetScreen(screen.width, screen.height);
    const struct {
        const char* scene;
        int frames;
        const char* shown;
        const char* button;
    } buttons[] = {
        {"MainMenu", 300, nullptr, "SafeArea/MenuButtons/Play"},
        {"SoapCutting", 30, nullptr, "KnifeSelectionPanel/Card/Knife0"},
        {"SoapCutting", 60, "Canvas/FinishPanel", "FinishPanel/RewardButtons/Claim2X"},
        {"SoapCutting", 60, "Canvas/FinishPanel", "FinishPanel/RewardButtons/NoThanks"},
    };
    // A finger's width on a phone, and a share of the short side so a big screen is not left with
    // thumbnail buttons.
    const float least = std::max(48.0f, 0.06f * std::min(screen.width, screen.height));
    for (const auto& b : buttons) {
        ASSERT_TRUE(h.runtime().LoadSceneNow(b.scene));
        if (b.shown) {
            h.Step();
            Show(b.shown);
        }
        h.Step(b.frames);
        const engine::RectTransform* rect = Element(b.button);
        ASSERT_TRUE(rect) << b.scene << ": " << b.button << " is not shown";
        const engine::Rect box = ScreenBox(*rect);
        EXPECT_GE(box.height, least) << b.scene << ": " << b.button << " is " << Describe(box);
    }
}

// Turning a window from portrait to landscape and back while the finish panel is up lays it out
// again each time: two columns beside the gift, then the phone's single column where it was.
TEST(LayoutOnResizeTest, TheFinishPanelFollowsTheWindowBetweenPortraitAndLandscape) {
    testkit::Harness h;
    ASSERT_TRUE(test::StartShippedGame(h));
    h.SetScreen(720, 1280);
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
    h.Step();
    engine::GameObject* canvas = h.runtime().Find("Canvas");
    ASSERT_TRUE(canvas);
    engine::Transform* panel = canvas->transform().Find("FinishPanel");
    ASSERT_TRUE(panel);
    panel->gameObject().SetActive(true);
    h.Step(60);
    auto box = [&](const char* path) {
        engine::Transform* t = panel->Find(path);
        return t ? ScreenBox(*t->gameObject().GetComponent<engine::RectTransform>()) : engine::Rect{};
    };
    const engine::Rect portraitTitle = box("Title");
    const engine::Rect portraitClaim = box("RewardButtons/Claim2X");
    EXPECT_GT(portraitTitle.y, portraitClaim.y + portraitClaim.height) << "in portrait the title is above";

    h.SetScreen(1280, 720);
    h.Step();
    const engine::Rect title = box("Title"), claim = box("RewardButtons/Claim2X");
    EXPECT_LE(title.x + title.width, 640) << "the title is not in the left column: " << Describe(title);
    EXPECT_GE(claim.x, 640) << "the reward button is not in the right column: " << Describe(claim);
    for (const engine::Rect& r : {title, claim}) {
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 1280 && r.y + r.height <= 720)
            << Describe(r) << " leaves the landscape screen";
    }

    h.SetScreen(720, 1280);
    h.Step();
    const engine::Rect back = box("Title");
    EXPECT_NEAR(back.x, portraitTitle.x, 0.5f);
    EXPECT_NEAR(back.y, portraitTitle.y, 0.5f);
    EXPECT_NEAR(back.height, portraitTitle.height, 0.5f);
    engine::SetCurrentStore(nullptr);
}

// ---- Every screen a player meets, read as a player reads it ----

// What the interface draws of a text: the box of its inked pixels, from the quad the text's picture
// was drawn on this frame. Empty (width 0) when the text drew nothing.
engine::Rect InkBox(const engine::Text& text) {
    const engine::TexturePtr picture = text.mainTexture();
    if (!picture || picture->width == 0 || picture->height == 0) return {};
    engine::Vector2 low(1e9f), high(-1e9f);
    bool drawn = false;
    for (const engine::OverlayBatch& batch : engine::OverlayDrawList::Current().batches()) {
        if (batch.texture != picture) continue;
        for (const engine::OverlayVertex& v : batch.vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
            drawn = true;
        }
    }
    if (!drawn) return {};
    int left = picture->width, right = -1, top = picture->height, bottom = -1;
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            if (picture->GetPixel(x, y).a < 0.25f) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    const float sx = (high.x - low.x) / picture->width, sy = (high.y - low.y) / picture->height;
    // Rows of a picture run from the top.
    return {low.x + left * sx, high.y - (bottom + 1) * sy, (right + 1 - left) * sx, (bottom + 1 - top) * sy};
}

// The face of a panel inside its painted frame (the cream of a card), found from the picture's
// middle row and column; other pictures are their whole rectangle.
engine::Rect Face(const engine::Image& image, const engine::Rect& box) {
    if (!image.sprite || !image.sprite->texture || image.sprite->name.find("panel_main") == std::string::npos)
        return box;
    const engine::Texture& t = *image.sprite->texture;
    const int cx = t.width / 2, cy = t.height / 2;
    const engine::Color middle = t.GetPixel(cx, cy);
    auto same = [&](int x, int y) {
        const engine::Color c = t.GetPixel(x, y);
        return std::abs(c.r - middle.r) + std::abs(c.g - middle.g) + std::abs(c.b - middle.b) < 0.15f;
    };
    int left = cx, right = cx, top = cy, bottom = cy;
    while (left > 0 && same(left - 1, cy)) --left;
    while (right < t.width - 1 && same(right + 1, cy)) ++right;
    while (top > 0 && same(cx, top - 1)) --top;
    while (bottom < t.height - 1 && same(cx, bottom + 1)) ++bottom;
    // Rows of a picture run from the top.
    return {box.x + box.width * left / t.width, box.y + box.height * (t.height - 1 - bottom) / t.height,
            box.width * (right + 1 - left) / t.width, box.height * (bottom + 1 - top) / t.height};
}

bool IsUnder(const engine::GameObject& object, const engine::GameObject& ancestor) {
    return object.transform().IsChildOf(ancestor.transform());
}

float Alpha(const engine::Graphic& g) {
    return g.color.a * g.tint().a;
}

// Whether the last word of a wrapped text sits on a line of its own: the text without it takes
// fewer lines. A line break written before the word is meant.
bool LastWordAlone(const engine::Text& text, const engine::RectTransform& rect) {
    if (!text.wrap) return false;
    const std::size_t cut = text.text.find_last_of(" \n");
    if (cut == std::string::npos || text.text[cut] == '\n') return false;
    const engine::Matrix4x4& m = rect.screenMatrix();
    const float scale = std::hypot(m[0][0], m[0][1]);
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
    const int wrapWidth = std::max(1, static_cast<int>(std::floor(rect.rect().width * scale)));
    const auto align = static_cast<engine::FontLibrary::Align>(static_cast<int>(text.alignment) % 3);
    engine::Texture whole, shorter;
    std::string error;
    engine::FontLibrary& fonts = engine::FontLibrary::Current();
    if (!fonts.Render(text.font, pixelSize, text.text, wrapWidth, align, whole, error) ||
        !fonts.Render(text.font, pixelSize, text.text.substr(0, cut), wrapWidth, align, shorter, error))
        return false;
    return whole.height > shorter.height + pixelSize / 2;
}

// The screen box of what a 3D object's meshes draw, from their vertices.
bool PropBox(engine::GameObject& root, const engine::Camera& camera, engine::Rect& out) {
    const engine::Input& input = engine::Runtime::Current().input();
    const float screenSize = static_cast<float>(input.screenWidth + input.screenHeight);
    engine::Vector2 low(1e9f), high(-1e9f);
    bool any = false;
    for (engine::Renderer* r : root.GetComponentsInChildren<engine::Renderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        engine::MeshPtr mesh = r->MeshForDrawing();
        if (!mesh) continue;
        const engine::Matrix4x4& world = r->transform().localToWorldMatrix();
        engine::Vector2 partLow(1e9f), partHigh(-1e9f);
        for (const engine::Vector3& v : mesh->vertices) {
            const engine::Vector3 at =
                camera.WorldToScreenPoint(engine::Vector3(world * engine::Vector4(v, 1)));
            if (at.z <= 0) continue;
            partLow = glm::min(partLow, engine::Vector2(at));
            partHigh = glm::max(partHigh, engine::Vector2(at));
        }
        // A piece thrown past the camera (a peeled layer leaving) is no longer part of the prop.
        if (partHigh.x < partLow.x || partHigh.x - partLow.x + partHigh.y - partLow.y > screenSize) continue;
        low = glm::min(low, partLow);
        high = glm::max(high, partHigh);
        any = true;
    }
    if (any) out = {low.x, low.y, high.x - low.x, high.y - low.y};
    return any;
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 1) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

struct PlayerScreen {
    const char* name;
    const char* scene;
    int frames;  // stepped before looking; played by the bot: the most it plays, looking as it goes
    std::vector<const char*> shown = {};    // hidden panels shown first ("Parent/child")
    std::vector<const char*> pressed = {};  // then buttons pressed by name
    bool played = false;
    bool firstStart = false;  // the calendar opens
    // 3D objects (by name, or name prefix ending in '*') that must stay whole on the screen and off
    // the interface's words.
    std::vector<const char*> props = {};
    // Props only matter while this object is shown (none: always).
    const char* propsWhile = nullptr;
    // The ground the scene stands on (by name): it reaches every edge of the screen, with no band
    // of empty background above it and no corner of it in sight.
    const char* ground = nullptr;
};

const PlayerScreen kPlayerScreens[] = {
    {"menu", "MainMenu", 300},
    {"calendar", "MainMenu", 300, {}, {}, false, true},
    {"settings", "MainMenu", 300, {"Settings/Window"}},
    {"shop", "MainMenu", 300, {"Shop/ShopPanel"}},
    {"shop molds", "MainMenu", 300, {"Shop/ShopPanel"}, {"MoldsTab"}},
    {"free coins", "MainMenu", 300, {"FreeReward/FreeRewardPanel"}},
    {"knife choice", "SoapCutting", 60, {}, {}, false, false, {"KnifeRig"}},
    {"cutting", "SoapCutting", 6000, {}, {}, true},
    {"mold choice", "SoapMaking", 60},
    {"filling mold choice", "SoapFilling", 60},
    {"making",
     "SoapMaking",
     4000,
     {},
     {},
     true,
     false,
     {"JugRig", "Mold*", "SeedMold", "FinalMesh"},
     nullptr,
     "Table"},
    {"filling",
     "SoapFilling",
     4000,
     {},
     {},
     true,
     false,
     {"JugRig", "FillMold*", "FinalMesh"},
     nullptr,
     "Table"},
    {"peeling",
     "SoapPeeling",
     3000,
     {},
     {},
     true,
     false,
     {"PeelSoap*/Model/Body", "//Peeler"},
     "FinishPanel"},
    {"bonus", "Bonuslevel", 4000, {}, {}, true, false, {"Bonus*"}, "FinishPanel"},
    {"filled soap cut", "SoapFillingCut", 3000, {}, {}, true, false, {"Filled*"}, "FinishPanel"},
};

bool NameMatches(const std::string& name, const std::string& pattern) {
    if (!pattern.empty() && pattern.back() == '*')
        return name.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
    return name == pattern;
}

class PlayerScreenTest : public LayoutOverlapTest {
protected:
    // Everything wrong with what the player sees now, one line each.
    std::vector<std::string> Problems(const PlayerScreen& s, const ScreenSize& screen) {
        std::vector<std::string> out;
        const engine::Rect whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        const float screenArea = whole.width * whole.height;
        struct Drawn {
            const engine::GameObject* object;
            engine::Rect box;
            std::size_t order;
            bool topBar;  // the top bar's words: nothing may lie over them, wholly or in part
        };
        std::vector<Drawn> texts, covers;
        const auto& graphics = engine::UISystem::Get().graphics();
        // A panel's dim (or a full-screen backdrop) hides what was drawn before it.
        // The top bar stays in sight under a see-through dim: nothing may cover its coins then.
        std::size_t first = 0;
        bool seeThrough = true;
        for (std::size_t i = 0; i < graphics.size(); ++i) {
            const engine::Rect box = ScreenBox(*graphics[i].rect);
            const float alpha = Alpha(*graphics[i].graphic);
            if (alpha >= 0.3f && box.width * box.height > 0.8f * screenArea) {
                first = i + 1;
                seeThrough = alpha < 0.9f;
            }
        }
        auto inTopBar = [](const engine::GameObject& o) {
            for (const engine::Transform* t = &o.transform(); t; t = t->parent())
                if (t->gameObject().name() == "TopBar") return true;
            return false;
        };
        for (std::size_t i = 0; i < graphics.size(); ++i) {
            const engine::LaidOutGraphic& g = graphics[i];
            const engine::GameObject& o = g.graphic->gameObject();
            if (i < first && !(seeThrough && inTopBar(o) && dynamic_cast<const engine::Text*>(g.graphic)))
                continue;
            if (Alpha(*g.graphic) < 0.1f) continue;
            // The curtain of a scene change grows over everything on purpose.
            if (o.name() == "TransitionPanel") continue;
            const engine::Rect box = ScreenBox(*g.rect);
            if (box.width * box.height > 0.8f * screenArea) continue;
            if (!Overlap(box, whole)) continue;  // moved away off the screen
            if (const auto* text = dynamic_cast<const engine::Text*>(g.graphic)) {
                const engine::Rect ink = InkBox(*text);
                if (ink.width <= 0 || !Overlap(ink, whole)) continue;
                texts.push_back({&o, ink, i, inTopBar(o)});
                if (!Inside(ink, box, 2))
                    out.push_back("\"" + text->text + "\" " + Describe(ink) + " does not fit its box " +
                                  Describe(box));
                if (LastWordAlone(*text, *g.rect))
                    out.push_back("\"" + text->text + "\" leaves its last word alone");
            } else if (o.GetComponent<engine::Button>() || dynamic_cast<const engine::Image*>(g.graphic)) {
                covers.push_back({&o, box, i, false});
            }
        }
        // Words wholly under an opaque picture drawn later are not shown at all (a panel over a hint).
        texts.erase(std::remove_if(texts.begin(), texts.end(),
                                   [&](const Drawn& t) {
                                       if (t.topBar) return false;
                                       for (const Drawn& c : covers) {
                                           if (c.order > t.order && Inside(t.box, c.box, 0) &&
                                               !IsUnder(*t.object, *c.object) &&
                                               Alpha(*c.object->GetComponent<engine::Image>()) > 0.9f)
                                               return true;
                                       }
                                       return false;
                                   }),
                    texts.end());
        // Words under other words, buttons or pictures drawn over them.
        for (const Drawn& t : texts) {
            for (const Drawn& other : texts) {
                if (&other >= &t || IsUnder(*t.object, *other.object) || IsUnder(*other.object, *t.object))
                    continue;
                if (Overlap(t.box, other.box))
                    out.push_back(t.object->name() + " " + Describe(t.box) + " and " + other.object->name() +
                                  " " + Describe(other.box) + " overlap");
            }
            for (const Drawn& c : covers) {
                if (IsUnder(*t.object, *c.object)) continue;
                const bool button = c.object->GetComponent<engine::Button>() != nullptr;
                if (!button && c.order < t.order) continue;  // a picture under the words is their ground
                if (!t.topBar && Inside(t.box, c.box, 0)) continue;  // a veil over an item (its lock)
                if (Overlap(t.box, c.box))
                    out.push_back(c.object->name() + " " + Describe(c.box) + " covers " + t.object->name() +
                                  " " + Describe(t.box));
            }
        }
        // Words and buttons inside the screen and their card (the nearest picture around them).
        auto checkInside = [&](const engine::GameObject& o, const engine::Rect& box) {
            if (!Inside(box, whole)) out.push_back(o.name() + " " + Describe(box) + " leaves the screen");
            for (engine::Transform* p = o.transform().parent(); p; p = p->parent()) {
                const auto* image = p->gameObject().GetComponent<engine::Image>();
                const auto* rect = p->gameObject().GetComponent<engine::RectTransform>();
                if (!image || !rect || !image->isActiveAndEnabled() || Alpha(*image) < 0.1f) continue;
                const engine::Rect card = Face(*image, ScreenBox(*rect));
                if (card.width * card.height > 0.8f * screenArea) break;
                // A picture beside the element (a hint's hand over its words) is no card around it.
                if (!card.Contains(engine::Rect(box).center())) continue;
                // A badge set on a corner (a close button) crosses two edges on purpose.
                const bool side = box.x < card.x - 2 || box.x + box.width > card.x + card.width + 2;
                const bool end = box.y < card.y - 2 || box.y + box.height > card.y + card.height + 2;
                if (side != end)
                    out.push_back(o.name() + " " + Describe(box) + " sticks out of " +
                                  p->gameObject().name() + " " + Describe(card));
                break;
            }
        };
        for (const Drawn& t : texts) checkInside(*t.object, t.box);
        for (const Drawn& c : covers)
            if (c.object->GetComponent<engine::Button>()) checkInside(*c.object, c.box);
        // The 3D props the player acts on or is shown.
        const engine::Camera* camera = engine::Camera::main();
        if (s.ground && camera) {
            engine::GameObject* ground = h.runtime().Find(s.ground);
            const engine::Renderer* floor = ground ? ground->GetComponent<engine::Renderer>() : nullptr;
            if (!floor) {
                out.push_back(std::string("no ground named ") + s.ground);
            } else {
                const engine::Bounds b = floor->bounds();
                for (float fx : {0.0f, 0.5f, 1.0f}) {
                    for (float fy : {0.0f, 0.5f, 1.0f}) {
                        const engine::Ray ray =
                            camera->ScreenPointToRay(engine::Vector2(fx * whole.width, fy * whole.height));
                        const float along =
                            ray.direction.y < 0 ? (b.max().y - ray.origin.y) / ray.direction.y : -1;
                        const engine::Vector3 at = ray.origin + ray.direction * along;
                        if (along < 0 || at.x < b.min().x || at.x > b.max().x || at.z < b.min().z ||
                            at.z > b.max().z)
                            out.push_back(std::string("the ") + s.ground + " does not reach the screen at (" +
                                          std::to_string(static_cast<int>(fx * whole.width)) + ", " +
                                          std::to_string(static_cast<int>(fy * whole.height)) + ")");
                    }
                }
            }
        }
        if (s.propsWhile) {
            engine::GameObject* gate = h.runtime().Find(s.propsWhile);
            if (!gate) {
                for (const auto& o : h.runtime().Objects())
                    if (o->name() == s.propsWhile && o->activeInHierarchy()) gate = o.get();
            }
            if (!gate || !gate->activeInHierarchy()) return out;
        }
        for (const auto& o : h.runtime().Objects()) {
            if (!o->activeInHierarchy() || !camera) continue;
            // "Root*/child/path": the part of the object that stays in play; "//Name": an object
            // wherever it hangs (a tool handed from part to part).
            engine::GameObject* prop = nullptr;
            for (const std::string p : s.props) {
                if (p.rfind("//", 0) == 0) {
                    if (o->name() == p.substr(2)) prop = o.get();
                    continue;
                }
                if (o->transform().parent()) continue;
                const std::size_t slash = p.find('/');
                if (!NameMatches(o->name(), p.substr(0, slash))) continue;
                engine::Transform* part =
                    slash == std::string::npos ? &o->transform() : o->transform().Find(p.substr(slash + 1));
                if (part) prop = &part->gameObject();
            }
            engine::Rect box;
            if (!prop || !PropBox(*prop, *camera, box)) continue;
            // Wholly behind a panel's face it is out of sight; past the face's edge it peeks out.
            bool hidden = false;
            for (const Drawn& c : covers) {
                const auto* image = c.object->GetComponent<engine::Image>();
                const engine::Rect face = Face(*image, c.box);
                if (Alpha(*image) > 0.9f && face.width < c.box.width && Inside(box, face, 0)) hidden = true;
            }
            if (hidden) continue;
            // Only where it stays: a prop on its way in may cross the screen's edge and the bars.
            engine::Rect& before = lastProps_[o->name()];
            // (A prop spinning in place keeps about its centre.)
            const float moved = glm::length(before.center() - box.center());
            before = box;
            if (moved > 0.02f * screen.height || !Overlap(box, whole)) continue;
            // Cut off at the bottom or the top while it stands there; the molds come and go
            // sideways by design, and one swept up to the camera at the end fills the screen.
            const bool small = box.width * box.height < 0.5f * screenArea;
            if (moved < 1 && small && whole.Contains(box.center()) &&
                (box.y < -2 || box.y + box.height > whole.height + 2))
                out.push_back(o->name() + " " + Describe(box) + " is cut off by the screen");
            for (const Drawn& t : texts) {
                if (Overlap(box, t.box))
                    out.push_back(o->name() + " " + Describe(box) + " is over " + t.object->name() + " " +
                                  Describe(t.box));
            }
        }
        return out;
    }

    std::map<std::string, engine::Rect> lastProps_;
};

TEST_P(PlayerScreenTest, EveryScreenReadsCleanly) {
    ASSERT_TRUE(installed);
    const ScreenSize screen = GetParam();
    h.SetScreen(screen.width, screen.height);
    for (const PlayerScreen& s : kPlayerScreens) {
        SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(screen.width) + "x" +
                     std::to_string(screen.height));
        // A fresh start each time: the managers that outlive scene loads (the calendar's) go too.
        for (const auto& o : h.runtime().Objects())
            if (!o->transform().parent()) engine::Destroy(o.get());
        h.Step();
        engine::SetCurrentStore(engine::Store::InMemory());
        if (!s.firstStart) engine::Prefs().SetInt("First_Time_Open", 1);
        engine::Random::Seed(7);
        engine::GameObject* bot = nullptr;
        if (s.played) {
            bot = h.runtime().CreateObject("AutoplayBot");
            bot->AddComponent<AutoplayBot>();
            h.runtime().DontDestroyOnLoad(bot);
        }
        ASSERT_TRUE(h.runtime().LoadSceneNow(s.scene));
        h.Step();
        for (const char* path : s.shown) {
            engine::GameObject* canvas = h.runtime().Find("Canvas");
            engine::Transform* found = canvas ? canvas->transform().Find(path) : nullptr;
            if (!found)
                found = [&]() -> engine::Transform* {
                    engine::GameObject* o = test::FindPath(h.runtime(), path);
                    return o ? &o->transform() : nullptr;
                }();
            ASSERT_TRUE(found) << path;
            found->gameObject().SetActive(true);
        }
        h.Step();
        for (const char* name : s.pressed) {
            bool pressed = false;
            for (engine::Button* b : h.runtime().FindObjectsOfType<engine::Button>())
                if (!pressed && b->gameObject().name() == name) pressed = b->Click();
            ASSERT_TRUE(pressed) << name;
        }
        std::vector<std::string> seen;
        auto look = [&]() {
            for (const std::string& p : Problems(s, screen)) {
                if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
            }
        };
        lastProps_.clear();
        if (s.played) {
            // A look every quarter second while the bot plays the scene through.
            for (int f = 0; f < s.frames && h.runtime().ActiveScene().name == s.scene; f += 15) {
                h.Step(15);
                if (h.runtime().ActiveScene().name == s.scene) look();
            }
            engine::Destroy(bot);
            h.Step();
        } else {
            h.Step(s.frames);
            look();
            h.Step();
            look();  // props are looked at once they are seen standing still
        }
        std::string all;
        for (std::size_t i = 0; i < seen.size() && i < 12; ++i) all += "\n  " + seen[i];
        EXPECT_TRUE(seen.empty()) << seen.size() << " problems:" << all;
    }
}

// The phones, a landscape window, a square one and one between square and 4:3.
INSTANTIATE_TEST_SUITE_P(Screens, PlayerScreenTest,
                         ::testing::Values(ScreenSize{720, 1280}, ScreenSize{1080, 2400},
                                           ScreenSize{1280, 720}, ScreenSize{1000, 1000},
                                           ScreenSize{1200, 1000}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Screens, LayoutOverlapTest,
                         ::testing::Values(ScreenSize{720, 1280}, ScreenSize{1080, 2400},
                                           ScreenSize{1280, 720}, ScreenSize{1920, 1080},
                                           ScreenSize{1024, 768}, ScreenSize{1000, 1000}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace lather
