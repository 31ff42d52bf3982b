// lather_gallery: every scene and panel of the shipped game rendered at the screen sizes players have,
// written as PNGs to look at. Scenes the player acts in are played by the bot, and a picture is taken
// each time what the interface says has changed and then held still for a moment (a hint, a panel).
//
//   lather_gallery OUT_DIR [WxH ...]          (default: 720x1280 1080x2400 1280x720 1000x1000)
//   lather_gallery --tree SCENE FRAMES        the scene's objects after FRAMES frames, with their texts
//
// Without a display it renders through SDL's offscreen driver.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/DeviceServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/GameManager.h"
#include "game/tests/ShippedGame.h"
#include "testkit/Content.h"

namespace {

struct Size {
    int width, height;
};

// One picture, or a series of them while the bot plays.
struct Shot {
    std::string name;
    std::string scene;
    int frames = 120;         // before the picture (or, played, the longest the bot plays)
    bool firstStart = false;  // the calendar opens
    bool played = false;
    // Done after the scene loads and a frame has run: shows a panel, presses a button.
    std::function<void(engine::Runtime&)> prepare;

    Shot(std::string n, std::string s, int f = 120, bool first = false, bool play = false,
         std::function<void(engine::Runtime&)> p = {})
        : name(std::move(n)),
          scene(std::move(s)),
          frames(f),
          firstStart(first),
          played(play),
          prepare(std::move(p)) {}
};

std::function<void(engine::Runtime&)> ShowPath(const std::string& path) {
    return [path](engine::Runtime& runtime) {
        if (engine::GameObject* o = lather::test::FindPath(runtime, path)) {
            o->SetActive(true);
        } else {
            std::fprintf(stderr, "gallery: no %s\n", path.c_str());
        }
    };
}

// Presses the first shown button named `name`, as a tap would.
bool Press(engine::Runtime& runtime, const std::string& name) {
    for (engine::Button* b : runtime.FindObjectsOfType<engine::Button>()) {
        if (b->gameObject().name() == name && b->Click()) return true;
    }
    std::fprintf(stderr, "gallery: no shown button %s\n", name.c_str());
    return false;
}

// What the interface says now, numbers left out (a count-up is not a new screen).
std::string Signature(engine::Runtime& runtime) {
    std::string out;
    for (engine::Text* t : runtime.FindObjectsOfType<engine::Text>()) {
        if (!t->enabled()) continue;
        for (char c : t->text) {
            if (c < '0' || c > '9') out += c;
        }
        out += '|';
    }
    return out;
}

void PrintTree(const engine::Transform& t, int depth) {
    const engine::GameObject& o = t.gameObject();
    std::string line(depth * 2, ' ');
    line += o.name();
    if (!o.activeSelf()) line += " [off]";
    if (const auto* text = o.GetComponent<engine::Text>()) line += " \"" + text->text + "\"";
    std::printf("%s\n", line.c_str());
    for (const engine::Transform* c : t.children()) PrintTree(*c, depth + 1);
}

class Gallery {
public:
    bool Open(const Size& size) {
        platform_.reset();
        runtime_ = std::make_unique<engine::Runtime>();
        engine::RegisterEngineTypes();
        lather::RegisterGameTypes();
        engine::DeviceServices::Of(*runtime_);
        engine::ContentLibrary& content = runtime_->Service<engine::ContentLibrary>();
        content.Configure(testkit::ShippedContentDir(), {testkit::GeneratedAssetsDir()});
        if (!content.Install(*runtime_)) return false;
        engine::RenderSystem::Of(*runtime_);
        engine::WindowOptions options;
        options.width = size.width;
        options.height = size.height;
        options.vsync = false;
        options.resizable = false;
        options.fixedDeltaTime = 1.0f / 60.0f;
        std::string error;
        platform_ = engine::DesktopPlatform::Create(*runtime_, options, error);
        if (!platform_) std::fprintf(stderr, "gallery: no window: %s\n", error.c_str());
        return platform_ != nullptr;
    }

    void Frame() {
        platform_->PumpEvents(*runtime_, runtime_->input());
        runtime_->Frame(platform_->NextDeltaTime());
        platform_->Present();
    }

    void Start(const Shot& shot) {
        engine::SetCurrentStore(engine::Store::InMemory());
        if (!shot.firstStart) {
            // Today's reward already taken: the calendar stays closed.
            engine::DeviceServices& device = engine::DeviceServices::Of(*runtime_);
            engine::Prefs().SetInt("First_Time_Open", 1);
            engine::Prefs().SetString("Reward_Claim_Datetime", device.dateTimeText().Format(device.Now()));
        }
        lather::GameManager::sceneswitch = 0;
        lather::GameManager::KnifeSelection = 0;
        engine::Random::Seed(7);
        // Each picture from a fresh start: the managers that outlive scene loads (the calendar's
        // among them) and the bot go too.
        for (const auto& o : runtime_->Objects()) {
            if (!o->transform().parent()) engine::Destroy(o.get());
        }
        Frame();
        if (shot.played) {
            engine::GameObject* bot = runtime_->CreateObject("AutoplayBot");
            bot->AddComponent<lather::AutoplayBot>();
            runtime_->DontDestroyOnLoad(bot);
        }
        runtime_->LoadSceneNow(shot.scene);
        Frame();
        if (shot.prepare) shot.prepare(*runtime_);
    }

    void Take(const Shot& shot, const std::string& prefix) {
        Start(shot);
        if (!shot.played) {
            for (int i = 0; i < shot.frames; ++i) Frame();
            platform_->SaveScreenshot(prefix + shot.name + ".png");
            return;
        }
        // A picture each time the interface's words change and then stay put for a moment.
        constexpr int kSettle = 40;
        std::string last = Signature(*runtime_), taken;
        int still = 0, count = 0;
        std::string scene = runtime_->ActiveScene().name;
        for (int i = 0; i < shot.frames && count < 14; ++i) {
            Frame();
            if (runtime_->ActiveScene().name != scene) break;  // the scene is over
            const std::string now = Signature(*runtime_);
            still = now == last ? still + 1 : 0;
            last = now;
            if (still == kSettle && now != taken) {
                char name[32];
                std::snprintf(name, sizeof name, "-%02d-f%05d", count++, i);
                platform_->SaveScreenshot(prefix + shot.name + name + ".png");
                taken = now;
            }
        }
    }

    void Tree(const std::string& scene, int frames) {
        Shot shot{"tree", scene};
        Start(shot);
        for (int i = 0; i < frames; ++i) Frame();
        for (const auto& o : runtime_->Objects()) {
            if (!o->transform().parent()) PrintTree(o->transform(), 0);
        }
    }

private:
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::DesktopPlatform> platform_;
};

std::vector<Shot> Shots() {
    return {
        {"startup", "Startup", 30},
        {"menu-loading", "MainMenu", 90},
        {"menu-calendar", "MainMenu", 300, true},
        {"menu", "MainMenu", 300},
        {"menu-settings", "MainMenu", 300, false, false, ShowPath("Canvas/Settings/Window")},
        {"menu-shop", "MainMenu", 300, false, false, ShowPath("Canvas/Shop/ShopPanel")},
        {"menu-freecoins", "MainMenu", 300, false, false, ShowPath("Canvas/FreeReward/FreeRewardPanel")},
        {"menu-shop-molds", "MainMenu", 300, false, false,
         [](engine::Runtime& r) {
             ShowPath("Canvas/Shop/ShopPanel")(r);
             Press(r, "MoldsTab");
         }},
        {"cutting-knives", "SoapCutting", 60},
        {"cutting", "SoapCutting", 9000, false, true},
        {"making-molds", "SoapMaking", 60},
        {"making", "SoapMaking", 9000, false, true},
        {"makingcut", "SoapMakingCut", 9000, false, true},
        {"filling-molds", "SoapFilling", 60},
        {"filling-items", "SoapFilling", 60, false, false, [](engine::Runtime& r) { Press(r, "Item9"); }},
        {"filling", "SoapFilling", 9000, false, true},
        {"fillingcut", "SoapFillingCut", 9000, false, true},
        {"bonus", "Bonuslevel", 9000, false, true},
        {"peeling", "SoapPeeling", 9000, false, true},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Log::SetLevel(engine::LogLevel::Warning);
    Gallery gallery;
    if (argc == 4 && std::string(argv[1]) == "--tree") {
        if (!gallery.Open({720, 1280})) return 1;
        gallery.Tree(argv[2], std::atoi(argv[3]));
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: lather_gallery OUT_DIR [WxH ...] | --tree SCENE FRAMES\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    std::vector<Size> sizes;
    std::string only;
    for (int i = 2; i < argc; ++i) {
        Size s{};
        if (std::sscanf(argv[i], "%dx%d", &s.width, &s.height) == 2) {
            sizes.push_back(s);
        } else {
            only = argv[i];  // one shot by name
        }
    }
    if (sizes.empty()) sizes = {{720, 1280}, {1080, 2400}, {1280, 720}, {1000, 1000}};
    for (const Size& size : sizes) {
        if (!gallery.Open(size)) return 1;
        const std::string prefix =
            (out / (std::to_string(size.width) + "x" + std::to_string(size.height) + "-")).string();
        for (const Shot& shot : Shots()) {
            if (!only.empty() && shot.name != only) continue;
            gallery.Take(shot, prefix);
        }
    }
    engine::SetCurrentStore(nullptr);
    return 0;
}
