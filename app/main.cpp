#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "Options.h"
#include "ReminderCommand.h"
#ifndef __EMSCRIPTEN__
#include "ContentCommand.h"
#include "StoreCommand.h"
#endif
#include "engine/EngineTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentFolders.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Version.h"
#include "engine/input/Input.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/StopSignals.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/ErrorScreen.h"
#include "engine/ui/FontLibrary.h"
#include "game/GameSetup.h"
#include "game/bot/AutoplayBot.h"

namespace {

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "lather: %s\n", message.c_str());
    return code;
}

bool ReadFile(const std::string& path, std::string& out) {
    // A directory opens as a stream too, and reads as nothing.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    lather::Options options;
    std::string error;
    if (!lather::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "lather: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(lather::UsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("lather %s\n", engine::Version());
        return 0;
    }
    engine::LogLevel level = engine::LogLevel::Info;
    engine::Log::ParseLevel(options.logLevel, level);
    engine::Log::SetLevel(level);
    if (options.notifyNow) return lather::RunNotifyNow(options, engine::ExecutablePath(argv[0]).string());
#ifndef __EMSCRIPTEN__
    // The designers' and testers' commands; a page has no command line for them.
    if (!options.command.empty() && options.command[0] == "store") {
        std::vector<std::string> words(options.command.begin() + 1, options.command.end());
        if (!options.dataDir.empty()) {
            words.push_back("--data-dir");
            words.push_back(options.dataDir);
        }
        return lather::RunStoreCommand(words);
    }
    if (!options.command.empty() && options.command[0] == "content") {
        engine::RegisterEngineTypes();
        lather::RegisterGameTypes();
        std::vector<std::string> words(options.command.begin() + 1, options.command.end());
        // The scenes the game builds in code: with an empty build list, only they are known.
        engine::Runtime game;
        lather::InstallGame(game);
        game.SetBuildList({});
        const engine::ContentFolders folders = engine::FindContentFolders(engine::ExecutablePath(argv[0]));
        return lather::RunContentCommand(words, {folders.content, folders.generated}, std::cout, std::cerr,
                                         [&game](const std::string& scene) { return game.HasScene(scene); });
    }
#endif
    if (!options.command.empty()) {
        return Fail(2, "unknown command '" + options.command[0] + "' (see lather --help)");
    }
    if (options.seed) engine::Random::Seed(*options.seed);

    engine::PointerScript script;
    if (!options.inputFile.empty()) {
        std::string text;
        if (!ReadFile(options.inputFile, text))
            return Fail(2, "cannot read the input script " + options.inputFile);
        if (!engine::PointerScript::Parse(text, script, error)) {
            return Fail(2, "bad input script " + options.inputFile + ", " + error);
        }
    }
    std::unique_ptr<std::ofstream> record;
    if (!options.recordFile.empty()) {
        record = std::make_unique<std::ofstream>(options.recordFile, std::ios::trunc);
        if (!*record) return Fail(2, "cannot write the record file " + options.recordFile);
    }

    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options.dataDir);
    if (dataDir.empty())
        return Fail(engine::kStoreUnusableExitCode,
                    "no data directory: set XDG_DATA_HOME or HOME, or pass --data-dir");
    engine::Store::OpenResult opened = engine::Store::Open(dataDir);
    if (!opened.store) return Fail(engine::kStoreUnusableExitCode, opened.error);
    engine::SetCurrentStore(std::move(opened.store));

    engine::Runtime runtime;
    engine::RegisterEngineTypes();
    lather::RegisterGameTypes();
    lather::InstallGame(runtime);
    // Scenes written as content files load through the content library; its build list is the game's.
    const engine::ContentFolders folders = engine::FindContentFolders(engine::ExecutablePath(argv[0]));
    if (!folders.found) return Fail(1, folders.NotFoundMessage());
    engine::ContentLibrary& content = runtime.Service<engine::ContentLibrary>();
    content.Configure(folders.content, {folders.generated});
    runtime.Service<engine::FontLibrary>().SetFallbackFolder(folders.fonts.string());
    {
        const std::vector<std::string> codeScenes = runtime.BuildList();
        if (!content.Install(runtime)) {
            return Fail(
                1, "the content's build list " + (folders.content / "build.json").string() + " is broken");
        }
        // Scenes the game lists but build.json does not still load, after the listed ones.
        std::vector<std::string> scenes = runtime.BuildList();
        for (const std::string& scene : codeScenes) {
            if (std::find(scenes.begin(), scenes.end(), scene) != scenes.end()) continue;
            engine::Log::Warning("The scene '{}' is not in content/build.json: it gets build index {}", scene,
                                 scenes.size());
            scenes.push_back(scene);
        }
        runtime.SetBuildList(scenes);
    }

    // Ctrl-C and a service manager's stop end a run the same way, windowed or not: after the frame, with
    // the normal exit. SDL would turn them into a window close (exit 0) and only where it has a window.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    engine::CatchStopSignals();
    // Particles and the overlay run in a headless game too; only the drawing needs a window.
    engine::RenderSystem::Of(runtime);
    std::unique_ptr<engine::Platform> platform;
    if (options.headless) {
        auto headless = std::make_unique<engine::HeadlessPlatform>();
        headless->SetScript(std::move(script));
        platform = std::move(headless);
        // The same pixels as a window of that size, so a tap recorded in one lands alike in the other.
        runtime.input().SetScreen(options.windowWidth, options.windowHeight);
    } else {
        engine::WindowOptions window;
        window.width = options.windowWidth;
        window.height = options.windowHeight;
        // A fixed-length run (a recording, a screenshot) plays the same at any speed.
        if (options.frames >= 0) window.fixedDeltaTime = 1.0f / 60.0f;
        auto desktop = engine::DesktopPlatform::Create(runtime, window, error);
        if (!desktop) return Fail(1, "cannot open a window (" + error + "); --headless runs without one");
        desktop->SetScript(std::move(script));
        platform = std::move(desktop);
    }
    engine::DeviceServices& services = engine::DeviceServices::Of(runtime);
    // Only a real window plays sound: a headless run steps faster than real time and stays silent.
    if (platform->HasRealDevice()) {
        engine::AudioSystem::Get().OpenDefaultDevice();
        // Haptic pulses, outside links and notifications go to the machine, and the test ads wait
        // for the player to close them; headless runs keep the recording ones and self-closing ads.
        services.SetHaptics(engine::MakeSdlHaptics());
        services.SetLinkOpener(engine::MakeSdlLinkOpener());
        std::string notifierProblem;
        std::unique_ptr<engine::DesktopNotifier> notifier = engine::MakeSystemNotifier(notifierProblem);
        if (!notifier) engine::Log::Info("Notifications go to the log: {}", notifierProblem);
        // What is still pending when the window closes goes to the user's service manager.
        std::string keeperProblem;
        std::unique_ptr<engine::NotificationKeeper> keeper =
            engine::MakeSystemdUserTimers(engine::ExecutablePath(argv[0]).string(), keeperProblem);
        if (!keeper) engine::Log::Info("Reminders show only while the game runs: {}", keeperProblem);
        services.SetNotifications(engine::MakeDesktopNotifications(std::move(notifier), std::move(keeper)));
        engine::TestAdNetworkOptions ads;
        ads.interactive = true;
        services.SetAdMediation(std::make_unique<engine::TestAdNetwork>(ads));
    } else {
        // A headless run writes due notifications to the log and never to the desktop.
        services.SetNotifications(engine::MakeDesktopNotifications());
    }
    if (record) {
        runtime.input().SetRecorder([&record](std::int64_t frame, const engine::PointerEvent& e) {
            *record << engine::PointerScript::FormatLine(frame, e) << '\n';
            record->flush();
        });
    }

    const std::string firstScene =
        options.scene.empty() ? (runtime.BuildList().empty() ? std::string() : runtime.BuildList()[0])
                              : options.scene;
    if (!runtime.HasScene(firstScene)) return Fail(2, "there is no scene named '" + firstScene + "'");
    if (options.autoplay) {
        // The bot plays through the pointer, like a player, and stays across scene loads.
        engine::GameObject* bot = runtime.CreateObject("AutoplayBot");
        bot->AddComponent<lather::AutoplayBot>()->closeAdvertsEarly = options.autoplayCloseAds;
        runtime.DontDestroyOnLoad(bot);
    }
    if (!runtime.LoadSceneNow(firstScene)) return Fail(1, "the scene '" + firstScene + "' failed to load");

    engine::LoopOptions loop;
    loop.maxFrames = options.frames;
    loop.screenshotPath = options.screenshot;
    // A headless run stops with a non-zero exit when a scene fails to load; a window shows it.
    if (!options.headless) {
        loop.showSceneFailure = [](const std::string& scene) {
            engine::ShowErrorScreen("The game cannot go on",
                                    "Its content is damaged: the scene '" + scene +
                                        "' could not be loaded. Installing the game again mends it.");
        };
    }
    const int code = engine::RunGameLoop(runtime, *platform, loop);
    services.notifications().HandOver();
    return code;
}
