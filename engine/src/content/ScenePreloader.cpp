/*
 * Loads what the other scenes of the build list need ahead of time, a little at the end of each
 * frame. Start walks each scene's JSON, and the templates it names, and turns the assets found
 * into jobs; scenes whose files are not here yet stay in waiting_ until OnFrame finds them.
 * OnFrame then runs jobs from the front of jobs_ for as long as the times measured so far say the
 * next one fits in frameBudgetMs. planned_ is shared by all the planning steps and keeps anything
 * from being queued twice.
 */
#include "engine/content/ScenePreloader.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <vector>

#include "content/FileNames.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/AssetJson.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ScenePreloader& ScenePreloader::Of(Runtime& runtime) {
    if (auto* system = runtime.GetSystem<ScenePreloader>()) return *system;
    auto system = std::make_unique<ScenePreloader>(runtime);
    // Taken before the move, which leaves the unique_ptr empty.
    ScenePreloader& raw = *system;
    runtime.AddSystem(std::move(system));
    return raw;
}

void ScenePreloader::Start() {
    for (const std::string& scene : runtime_.BuildList()) {
        // The "scene " prefix keeps scene names apart from the file paths and asset keys in the
        // same set. Calling Start again plans no scene twice.
        if (scene == runtime_.ActiveScene().name || !planned_.insert("scene " + scene).second) continue;
        if (!runtime_.SceneFilesHere(scene))
            waiting_.push_back(scene);
        else
            Plan(scene);
    }
}

void ScenePreloader::Plan(const std::string& scene) {
    const std::string file = "scenes/" + scene + ".json";
    std::error_code ec;
    // Scenes the game builds in code have no file.
    if (!std::filesystem::is_regular_file(runtime_.Service<ContentLibrary>().contentDir() / file, ec)) return;
    // Planned before the scene itself is queued, so the scene's job comes after those of the
    // assets its file names.
    PlanFile(file);
    jobs_.push_back({Kind::Scene, scene, runtime_.Service<ContentLibrary>().contentDir() / file});
}

void ScenePreloader::PlanFile(const std::string& path) {
    // Marked before the file is read, which ends the recursion when two templates name each other.
    // A path that fails the checks below stays marked and is not tried again.
    if (!planned_.insert(path).second) return;
    ContentLibrary& content = runtime_.Service<ContentLibrary>();
    std::error_code ec;
    if (path.find("..") != std::string::npos ||
        !std::filesystem::is_regular_file(content.contentDir() / path, ec))
        return;
    if (const nlohmann::json* json = content.ReadJson(path)) PlanValues(*json);
}

namespace {

// Calls `use` with every text of the file; walked without recursion, however deep.
template <class Use>
void ForEachText(const nlohmann::json& json, Use use) {
    // Holds pointers into the JSON, so `use` must not change it. The last item pushed is taken
    // first, so siblings are visited back to front.
    std::vector<const nlohmann::json*> pending{&json};
    while (!pending.empty()) {
        const nlohmann::json& value = *pending.back();
        pending.pop_back();
        if (value.is_structured()) {
            for (const auto& item : value) pending.push_back(&item);
        } else if (value.is_string()) {
            use(value.get_ref<const std::string&>());
        }
    }
}

}  // namespace

// Every text of the file that names an asset or a template.
void ScenePreloader::PlanValues(const nlohmann::json& json) {
    ForEachText(json, [this](const std::string& text) { PlanText(text); });
}

void ScenePreloader::PlanText(const std::string& text) {
    AssetDatabase& assets = runtime_.Service<ContentLibrary>().assets();
    // Lower case serves only to match the endings; the path that is queued keeps its own case.
    const std::string name = Lower(text.substr(0, text.find('#')));
    if (name.rfind("templates/", 0) == 0 && EndsWith(name, ".json") && !EndsWith(name, ".material.json")) {
        PlanFile(text);
        return;
    }
    Kind kind;
    if (EndsWith(name, ".png") || EndsWith(name, ".jpg") || EndsWith(name, ".jpeg"))
        kind = Kind::Picture;
    else if (EndsWith(name, ".gltf") || EndsWith(name, ".glb"))
        kind = Kind::Mesh;
    else if (EndsWith(name, ".wav") || EndsWith(name, ".ogg") || EndsWith(name, ".flac"))
        kind = Kind::Sound;
    else if (EndsWith(name, ".material.json") ||
             (name.rfind("materials/", 0) == 0 && EndsWith(name, ".json")))
        kind = Kind::Material;
    else if (EndsWith(name, ".sprite.json"))
        kind = Kind::Sprite;
    else if (EndsWith(name, ".anim.json"))
        kind = Kind::Animation;
    else
        return;
    // A mesh keeps what follows the '#', so "a.glb#x" and "a.glb#y" are two jobs, while "a.png#x"
    // and "a.png#y" are both "a.png".
    const std::string path = kind == Kind::Mesh ? text : text.substr(0, text.find('#'));
    // Each asset is looked up on disk once, however many places name it.
    if (!planned_.insert(std::to_string(static_cast<int>(kind)) + " " + path).second) return;
    const std::filesystem::path file = assets.Resolve(path);
    if (!file.empty()) jobs_.push_back({kind, path, file});
}

// Gives the pictures of a material or sprite their own jobs, so a frame can end between them.
// Returns false, with the job still in the caller's hands, when there is nothing to put before it.
bool ScenePreloader::QueuePictureFirst(Job& job) {
    // Set before any early return, so a job put back in the queue does not come through here
    // again.
    job.pictureQueued = true;
    const std::filesystem::path file = runtime_.Service<ContentLibrary>().assets().Resolve(job.path);
    nlohmann::json json;
    std::string error;
    if (file.empty() || !EndsWith(Lower(file.string()), ".json") || !ReadJsonFile(file, json, error))
        return false;
    // Has to come before the search below: pictures not planned until now are appended to jobs_,
    // where the loop finds them.
    PlanValues(json);
    // The pictures it names, queued now or earlier, then the file that names them.
    std::set<std::string> named;
    ForEachText(json, [&named](const std::string& text) { named.insert(text.substr(0, text.find('#'))); });
    std::deque<Job> first;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->kind == Kind::Picture && named.count(it->path) != 0) {
            first.push_back(std::move(*it));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    if (first.empty()) return false;
    first.push_back(std::move(job));
    // With M just taken off and A, p2, B, p1 left, an M that names p1 and p2 makes the queue p2,
    // p1, M, A, B.
    jobs_.insert(jobs_.begin(), first.begin(), first.end());
    return true;
}

double ScenePreloader::Expected(const Job& job) const {
    const auto it = costs_.find(job.kind);
    // Negative means that no job of this kind has been timed yet.
    if (it == costs_.end()) return -1;
    const Cost& cost = it->second;
    // Scales by size: 20 ms spent on 4,000,000 bytes so far makes 5 ms for a file of 1,000,000.
    return cost.bytes > 0 ? cost.ms * static_cast<double>(job.bytes) / cost.bytes : cost.ms;
}

void ScenePreloader::OnFrame(FramePhase phase, float) {
    if (phase != FramePhase::EndOfFrame) return;
    // Done before the check for an empty queue, because a scene whose files have arrived may be
    // what fills it.
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (!runtime_.SceneFilesHere(*it)) {
            ++it;
            continue;
        }
        Plan(*it);
        it = waiting_.erase(it);
    }
    if (jobs_.empty()) return;
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    const auto start = Clock::now();
    bool first = true;
    while (!jobs_.empty()) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        if ((job.kind == Kind::Material || job.kind == Kind::Sprite) && !job.pictureQueued &&
            QueuePictureFirst(job))
            continue;
        if (job.bytes == 0) {
            std::error_code ec;
            job.bytes = std::filesystem::file_size(job.file, ec);
        }
        const double expected = Expected(job);
        // The first job of a frame runs whatever it costs, so one larger than the whole budget
        // cannot block the queue. A kind not timed yet also waits to be first. With a budget of 4
        // ms, 3 spent and 2 expected, the job waits for the next frame.
        if (!first && (expected < 0 || since(start) + expected > frameBudgetMs)) {
            // Back to the front, which keeps the order and the size and flag already worked out.
            jobs_.push_front(std::move(job));
            break;
        }
        const auto jobStart = Clock::now();
        Run(job);
        Cost& cost = costs_[job.kind];
        // Loads that fail are timed too.
        cost.ms += since(jobStart);
        cost.bytes += static_cast<double>(job.bytes);
        first = false;
    }
}

// Failures are remembered by the asset database and reported where the asset is used.
void ScenePreloader::Run(const Job& job) {
    ContentLibrary& content = runtime_.Service<ContentLibrary>();
    AssetDatabase& assets = content.assets();
    RenderSystem* render = runtime_.GetSystem<RenderSystem>();
    auto upload = [render](const TexturePtr& texture) {
        // Without a render system the assets are still loaded, just not uploaded.
        if (render && texture) render->UploadAhead(texture);
    };
    std::string error;
    switch (job.kind) {
        case Kind::Picture:
            upload(assets.Load<Texture>(job.path, error));
            break;
        case Kind::Mesh:
            assets.Load<Mesh>(job.path, error);
            break;
        case Kind::Sound:
            assets.Load<AudioClip>(job.path, error);
            break;
        case Kind::Material:
            if (MaterialPtr material = assets.Load<Material>(job.path, error))
                upload(material->mainTexture());
            break;
        case Kind::Sprite:
            if (SpritePtr sprite = assets.Load<Sprite>(job.path, error)) upload(sprite->texture);
            break;
        case Kind::Animation:
            assets.Load<AnimationClip>(job.path, error);
            break;
        case Kind::Scene:
            // Checked again because the active scene may have changed since Start queued this one.
            if (job.path != runtime_.ActiveScene().name) content.LoadSceneTemplate(job.path);
            break;
    }
}

}  // namespace engine
