#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/System.h"

namespace engine {

class Runtime;

// Gets the content's scenes ready ahead of need, a slice of each frame at a time (a loading screen is
// the place for it): every picture, mesh, sound and material they and their templates name decoded
// (pictures handed to the screen too, a material's or sprite's picture as a file of its own), then
// each scene's objects built once. Entering such a scene later only copies its objects.
//
// After the first file of a frame, a file is started only when what files of its kind have cost so
// far, per byte, says it fits in what is left of the budget (a kind not met yet waits for a frame of
// its own): a large picture waits for the next frame rather than pushing this one past the budget.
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
        std::filesystem::path file;  // its size is read when the job comes up, for the cost estimate
        std::uintmax_t bytes = 0;
        bool pictureQueued = false;  // a material's or sprite's picture is queued ahead of it
    };
    struct Cost {
        double ms = 0;
        double bytes = 0;
    };

    void Plan(const std::string& scene);
    void PlanFile(const std::string& path);
    void PlanValues(const nlohmann::json& json);
    void PlanText(const std::string& text);
    void Run(const Job& job);
    // Queues the picture a material or sprite file names ahead of it; false when there is none to load.
    bool QueuePictureFirst(Job& job);
    // Milliseconds the job is expected to take by what its kind has cost per byte; negative while no
    // file of its kind is done.
    double Expected(const Job& job) const;

    Runtime& runtime_;
    std::deque<Job> jobs_;
    std::set<std::string> planned_;     // scenes, templates and assets already queued or done
    std::map<Kind, Cost> costs_;        // what the files of each kind have cost so far
    std::vector<std::string> waiting_;  // scenes whose files are not all there yet
};

}  // namespace engine
