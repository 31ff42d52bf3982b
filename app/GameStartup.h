#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "Options.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace engine {
class DeviceServices;
class LocalNotifications;
}  // namespace engine

namespace lather {

// The `lather` program from its command line to the end of its frame loop, one step at a time:
// options, the commands that run in place of the game, the inputs that make a run repeatable, the
// data directory and its store, the content, the platform, the machine's services, the first scene
// and the loop. A step that ends the run returns false and leaves the run's exit code behind.
class GameStartup {
public:
    // The process exit code: 0, 1 (no window, no content, a scene that failed to load), 2 (a bad option
    // or value), 3 (an unusable data directory), 130 after SIGINT and 143 after SIGTERM.
    int Run(int argc, char** argv);

private:
    bool ReadOptions(int argc, char** argv);
    bool RunCommandInstead();
    bool ReadPlayInputs();
    bool OpenStore();
    bool LoadContent();
    bool InstallBuildList(const std::filesystem::path& contentFolder);
    bool OpenPlatform();
    void OpenHeadless();
    bool OpenWindow();
    void RecordPointer();
    void ChooseServices();
    void UseTheMachine(engine::DeviceServices& services);
    std::unique_ptr<engine::LocalNotifications> DesktopNotifications() const;
    void AddAutoplayBot();
    bool LoadFirstScene();
    int RunLoop();

    // Ends the run with `code`; the message goes to stderr as "lather: <message>".
    bool Fail(int code, const std::string& message);
    // Ends the run with `code` and nothing more to say.
    bool Finish(int code);
    std::filesystem::path Executable() const;
    engine::Runtime& runtime() { return *runtime_; }

    const char* argv0_ = nullptr;
    int exitCode_ = 0;
    Options options_;
    engine::PointerScript script_;
    std::unique_ptr<std::ofstream> record_;
    // Made with the content, after the store is open; it outlives the platform, which is made on it.
    std::optional<engine::Runtime> runtime_;
    std::unique_ptr<engine::Platform> platform_;
};

}  // namespace lather
