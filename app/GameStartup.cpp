#include "GameStartup.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <vector>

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
#include "engine/core/Version.h"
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

namespace lather {
namespace {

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

#ifndef __EMSCRIPTEN__
int RunStore(const Options& options) {
    std::vector<std::string> words(options.command.begin() + 1, options.command.end());
    if (!options.dataDir.empty()) {
        words.push_back("--data-dir");
        words.push_back(options.dataDir);
    }
    return RunStoreCommand(words);
}

int RunContentCheck(const Options& options, const std::filesystem::path& executable) {
    engine::RegisterEngineTypes();
    RegisterGameTypes();
    std::vector<std::string> words(options.command.begin() + 1, options.command.end());
    // The scenes the game builds in code: with an empty build list, only they are known.
    engine::Runtime game;
    InstallGame(game);
    game.SetBuildList({});
    const engine::ContentFolders folders = engine::FindContentFolders(executable);
    return RunContentCommand(words, {folders.content, folders.generated}, std::cout, std::cerr,
                             [&game](const std::string& scene) { return game.HasScene(scene); });
}
#endif

// Scenes the game lists but build.json does not still load, after the listed ones.
std::vector<std::string> WithCodeScenes(std::vector<std::string> scenes,
                                        const std::vector<std::string>& codeScenes) {
    for (const std::string& scene : codeScenes) {
        if (std::find(scenes.begin(), scenes.end(), scene) != scenes.end()) continue;
        engine::Log::Warning("The scene '{}' is not in content/build.json: it gets build index {}", scene,
                             scenes.size());
        scenes.push_back(scene);
    }
    return scenes;
}

void ShowSceneFailure(const std::string& scene) {
    engine::ShowErrorScreen("The game cannot go on",
                            "Its content is damaged: the scene '" + scene +
                                "' could not be loaded. Installing the game again mends it.");
}

}  // namespace

int GameStartup::Run(int argc, char** argv) {
    argv0_ = argv[0];
    const bool ready = ReadOptions(argc, argv) && RunCommandInstead() && ReadPlayInputs() && OpenStore() &&
                       LoadContent() && OpenPlatform();
    if (!ready) return exitCode_;
    ChooseServices();
    return LoadFirstScene() ? RunLoop() : exitCode_;
}

bool GameStartup::ReadOptions(int argc, char** argv) {
    std::string error;
    if (!ParseOptions(argc, argv, options_, error)) return Fail(2, error);
    if (options_.help) {
        std::fputs(UsageText(), stdout);
        return Finish(0);
    }
    if (options_.version) {
        std::printf("lather %s\n", engine::Version());
        return Finish(0);
    }
    engine::LogLevel level = engine::LogLevel::Info;
    engine::Log::ParseLevel(options_.logLevel, level);
    engine::Log::SetLevel(level);
    return true;
}

// --notify-now and the designers' and testers' commands do their one job in place of the game; a page
// has no command line for the latter.
bool GameStartup::RunCommandInstead() {
    if (options_.notifyNow) return Finish(RunNotifyNow(options_, Executable().string()));
    if (options_.command.empty()) return true;
#ifndef __EMSCRIPTEN__
    if (options_.command[0] == "store") return Finish(RunStore(options_));
    if (options_.command[0] == "content") return Finish(RunContentCheck(options_, Executable()));
#endif
    return Fail(2, "unknown command '" + options_.command[0] + "' (see lather --help)");
}

// The seed, the pointer script to replay and the file to record into: what makes a run repeatable.
bool GameStartup::ReadPlayInputs() {
    if (options_.seed) engine::Random::Seed(*options_.seed);
    if (!options_.inputFile.empty()) {
        std::string text, error;
        if (!ReadFile(options_.inputFile, text))
            return Fail(2, "cannot read the input script " + options_.inputFile);
        if (!engine::PointerScript::Parse(text, script_, error))
            return Fail(2, "bad input script " + options_.inputFile + ", " + error);
    }
    if (!options_.recordFile.empty()) {
        record_ = std::make_unique<std::ofstream>(options_.recordFile, std::ios::trunc);
        if (!*record_) return Fail(2, "cannot write the record file " + options_.recordFile);
    }
    return true;
}

bool GameStartup::OpenStore() {
    const std::filesystem::path dataDir =
        options_.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options_.dataDir);
    if (dataDir.empty())
        return Fail(engine::kStoreUnusableExitCode,
                    "no data directory: set XDG_DATA_HOME or HOME, or pass --data-dir");
    engine::Store::OpenResult opened = engine::Store::Open(dataDir);
    if (!opened.store) return Fail(engine::kStoreUnusableExitCode, opened.error);
    engine::SetCurrentStore(std::move(opened.store));
    return true;
}

// Scenes written as content files load through the content library; its build list is the game's.
bool GameStartup::LoadContent() {
    runtime_.emplace();
    engine::RegisterEngineTypes();
    RegisterGameTypes();
    InstallGame(runtime());
    const engine::ContentFolders folders = engine::FindContentFolders(Executable());
    if (!folders.found) return Fail(1, folders.NotFoundMessage());
    runtime().Service<engine::ContentLibrary>().Configure(folders.content, {folders.generated});
    runtime().Service<engine::FontLibrary>().SetFallbackFolder(folders.fonts.string());
    return InstallBuildList(folders.content);
}

bool GameStartup::InstallBuildList(const std::filesystem::path& contentFolder) {
    const std::vector<std::string> codeScenes = runtime().BuildList();
    if (!runtime().Service<engine::ContentLibrary>().Install(runtime()))
        return Fail(1, "the content's build list " + (contentFolder / "build.json").string() + " is broken");
    runtime().SetBuildList(WithCodeScenes(runtime().BuildList(), codeScenes));
    return true;
}

bool GameStartup::OpenPlatform() {
    // Ctrl-C and a service manager's stop end a run the same way, windowed or not: after the frame, with
    // the normal exit. SDL would turn them into a window close (exit 0) and only where it has a window.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    engine::CatchStopSignals();
    // Particles and the overlay run in a headless game too; only the drawing needs a window.
    engine::RenderSystem::Of(runtime());
    if (options_.headless)
        OpenHeadless();
    else if (!OpenWindow())
        return false;
    RecordPointer();
    return true;
}

void GameStartup::OpenHeadless() {
    auto headless = std::make_unique<engine::HeadlessPlatform>();
    headless->SetScript(std::move(script_));
    platform_ = std::move(headless);
    // The same pixels as a window of that size, so a tap recorded in one lands alike in the other.
    runtime().input().SetScreen(options_.windowWidth, options_.windowHeight);
}

bool GameStartup::OpenWindow() {
    engine::WindowOptions window;
    window.width = options_.windowWidth;
    window.height = options_.windowHeight;
    // A fixed-length run (a recording, a screenshot) plays the same at any speed.
    if (options_.frames >= 0) window.fixedDeltaTime = 1.0f / 60.0f;
    std::string error;
    auto desktop = engine::DesktopPlatform::Create(runtime(), window, error);
    if (!desktop) return Fail(1, "cannot open a window (" + error + "); --headless runs without one");
    desktop->SetScript(std::move(script_));
    platform_ = std::move(desktop);
    return true;
}

void GameStartup::RecordPointer() {
    if (!record_) return;
    runtime().input().SetRecorder([this](std::int64_t frame, const engine::PointerEvent& e) {
        *record_ << engine::PointerScript::FormatLine(frame, e) << '\n';
        record_->flush();
    });
}

// Runs without a device keep the services that record (haptic pulses, opened links) and the test ads
// that close by themselves; their due notifications go to the log and never to the desktop.
void GameStartup::ChooseServices() {
    engine::DeviceServices& services = engine::DeviceServices::Of(runtime());
    if (platform_->HasRealDevice()) {
        UseTheMachine(services);
    } else {
        services.SetNotifications(engine::MakeDesktopNotifications());
    }
}

// Only a real device plays sound: a headless run steps faster than real time and stays silent.
// Haptic pulses, outside links and notifications go to the machine, and the test ads wait for the
// player to close them.
void GameStartup::UseTheMachine(engine::DeviceServices& services) {
    engine::AudioSystem::Get().OpenDefaultDevice();
    services.SetHaptics(engine::MakeSdlHaptics());
    services.SetLinkOpener(engine::MakeSdlLinkOpener());
    services.SetNotifications(DesktopNotifications());
    engine::TestAdNetworkOptions ads;
    ads.interactive = true;
    services.SetAdMediation(std::make_unique<engine::TestAdNetwork>(ads));
}

std::unique_ptr<engine::LocalNotifications> GameStartup::DesktopNotifications() const {
    std::string notifierProblem;
    std::unique_ptr<engine::DesktopNotifier> notifier = engine::MakeSystemNotifier(notifierProblem);
    if (!notifier) engine::Log::Info("Notifications go to the log: {}", notifierProblem);
    // What is still pending when the window closes goes to the user's service manager.
    std::string keeperProblem;
    std::unique_ptr<engine::NotificationKeeper> keeper =
        engine::MakeSystemdUserTimers(Executable().string(), keeperProblem);
    if (!keeper) engine::Log::Info("Reminders show only while the game runs: {}", keeperProblem);
    return engine::MakeDesktopNotifications(std::move(notifier), std::move(keeper));
}

bool GameStartup::LoadFirstScene() {
    const std::vector<std::string>& buildList = runtime().BuildList();
    const std::string firstScene =
        options_.scene.empty() ? (buildList.empty() ? std::string() : buildList[0]) : options_.scene;
    if (!runtime().HasScene(firstScene)) return Fail(2, "there is no scene named '" + firstScene + "'");
    if (options_.autoplay) AddAutoplayBot();
    if (!runtime().LoadSceneNow(firstScene)) return Fail(1, "the scene '" + firstScene + "' failed to load");
    return true;
}

// The bot plays through the pointer, like a player, and stays across scene loads.
void GameStartup::AddAutoplayBot() {
    engine::GameObject* bot = runtime().CreateObject("AutoplayBot");
    bot->AddComponent<AutoplayBot>()->closeAdvertsEarly = options_.autoplayCloseAds;
    runtime().DontDestroyOnLoad(bot);
}

int GameStartup::RunLoop() {
    engine::LoopOptions loop;
    loop.maxFrames = options_.frames;
    loop.screenshotPath = options_.screenshot;
    // A run without a window stops with a non-zero exit when a scene fails to load; a window shows it.
    if (platform_->HasRealDevice()) loop.showSceneFailure = ShowSceneFailure;
    const int code = engine::RunGameLoop(runtime(), *platform_, loop);
    engine::DeviceServices::Of(runtime()).notifications().HandOver();
    return code;
}

bool GameStartup::Fail(int code, const std::string& message) {
    std::fprintf(stderr, "lather: %s\n", message.c_str());
    return Finish(code);
}

bool GameStartup::Finish(int code) {
    exitCode_ = code;
    return false;
}

std::filesystem::path GameStartup::Executable() const {
    return engine::ExecutablePath(argv0_);
}

}  // namespace lather
