#include "engine/content/ScenePreloader.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <vector>

#include "content/FileNames.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ScenePreloader& ScenePreloader::Of(Runtime& runtime) {
    if (auto* system = runtime.GetSystem<ScenePreloader>()) return *system;
    auto system = std::make_unique<ScenePreloader>(runtime);
    ScenePreloader& raw = *system;
    runtime.AddSystem(std::move(system));
    return raw;
}

void ScenePreloader::Start() {
    for (const std::string& scene : runtime_.BuildList()) {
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
    PlanFile(file);
    jobs_.push_back({Kind::Scene, scene});
}

void ScenePreloader::PlanFile(const std::string& path) {
    if (!planned_.insert(path).second) return;
    ContentLibrary& content = runtime_.Service<ContentLibrary>();
    std::error_code ec;
    if (path.find("..") != std::string::npos ||
        !std::filesystem::is_regular_file(content.contentDir() / path, ec))
        return;
    if (const nlohmann::json* json = content.ReadJson(path)) PlanValues(*json);
}

// Every text of the file that names an asset or a template; walked without recursion, however deep.
void ScenePreloader::PlanValues(const nlohmann::json& json) {
    AssetDatabase& assets = runtime_.Service<ContentLibrary>().assets();
    std::vector<const nlohmann::json*> pending{&json};
    while (!pending.empty()) {
        const nlohmann::json& value = *pending.back();
        pending.pop_back();
        if (value.is_structured()) {
            for (const auto& item : value) pending.push_back(&item);
            continue;
        }
        if (!value.is_string()) continue;
        const std::string& text = value.get_ref<const std::string&>();
        const std::string name = Lower(text.substr(0, text.find('#')));
        if (name.rfind("templates/", 0) == 0 && EndsWith(name, ".json") &&
            !EndsWith(name, ".material.json")) {
            PlanFile(text);
            continue;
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
            continue;
        const std::string path = kind == Kind::Mesh ? text : text.substr(0, text.find('#'));
        // Each asset is looked up on disk once, however many places name it.
        if (planned_.insert(std::to_string(static_cast<int>(kind)) + " " + path).second &&
            !assets.Resolve(path).empty())
            jobs_.push_back({kind, path});
    }
}

void ScenePreloader::OnFrame(FramePhase phase, float) {
    if (phase != FramePhase::EndOfFrame) return;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (!runtime_.SceneFilesHere(*it)) {
            ++it;
            continue;
        }
        Plan(*it);
        it = waiting_.erase(it);
    }
    if (jobs_.empty()) return;
    const auto start = std::chrono::steady_clock::now();
    do {
        const Job job = std::move(jobs_.front());
        jobs_.pop_front();
        Run(job);
    } while (!jobs_.empty() &&
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() <
                 frameBudgetMs);
}

// Failures are remembered by the asset database and reported where the asset is used.
void ScenePreloader::Run(const Job& job) {
    ContentLibrary& content = runtime_.Service<ContentLibrary>();
    AssetDatabase& assets = content.assets();
    RenderSystem* render = runtime_.GetSystem<RenderSystem>();
    auto upload = [render](const TexturePtr& texture) {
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
            if (job.path != runtime_.ActiveScene().name) content.LoadSceneTemplate(job.path);
            break;
    }
}

}  // namespace engine
