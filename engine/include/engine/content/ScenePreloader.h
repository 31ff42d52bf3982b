#pragma once

#include <deque>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/System.h"

namespace engine {

class Runtime;

// Gets the content's scenes ready ahead of need, a slice of each frame at a time (a loading screen is
// the place for it): every picture, mesh, sound and material they and their templates name decoded
// (pictures handed to the screen too), then each scene's objects built once. Entering such a scene
// later only copies its objects.
class ScenePreloader : public System {
public:
    explicit ScenePreloader(Runtime& runtime) : runtime_(runtime) {}
    static ScenePreloader& Of(Runtime& runtime);

    const char* Name() const override { return "scene preloader"; }
    void OnFrame(FramePhase phase, float deltaTime) override;

    // Queues every scene of the build list that has a content file and is not ready yet, but the
    // active one. Called again, it adds only what is new.
    void Start();
    bool Busy() const { return !jobs_.empty(); }

    // How much of a frame the preloading may take; each frame does at least one file. A scene whose
    // files are still on their way (Runtime::SceneFilesHere) is left for later, and asked about again
    // each frame.
    double frameBudgetMs = 4.0;

private:
    enum class Kind { Picture, Mesh, Sound, Material, Sprite, Animation, Scene };
    struct Job {
        Kind kind;
        std::string path;
    };

    void Plan(const std::string& scene);
    void PlanFile(const std::string& path);
    void PlanValues(const nlohmann::json& json);
    void Run(const Job& job);

    Runtime& runtime_;
    std::deque<Job> jobs_;
    std::set<std::string> planned_;     // scenes, templates and assets already queued or done
    std::vector<std::string> waiting_;  // scenes whose files are not all there yet
};

}  // namespace engine
