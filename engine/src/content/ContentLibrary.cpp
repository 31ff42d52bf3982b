/*
 * Turns the JSON files of the content folder into object templates and live scenes. Install reads
 * the build list and hands the runtime two callbacks, one that prepares a scene and one that
 * builds it; both go through LoadSceneTemplate, which parses with ReadJson and creates objects
 * with ContentFileBuilder. Files, templates and scenes are cached along with their failures, so a
 * bad file is not read again. Configure has to come first, since it sets the folder that paths are
 * resolved against.
 */
#include "engine/content/ContentLibrary.h"

#include <algorithm>

#include "ContentFileBuilder.h"
#include "ScopedValue.h"
#include "engine/content/AssetJson.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/FontLibrary.h"

namespace engine {

ContentLibrary& ContentLibrary::Current() {
    return Runtime::Current().Service<ContentLibrary>();
}

// The content folder goes in front of the other asset roots. The value types are registered here
// so that their readers exist before a file is built.
void ContentLibrary::Configure(const std::filesystem::path& contentDir,
                               std::vector<std::filesystem::path> assetRoots) {
    RegisterContentValueTypes();
    contentDir_ = contentDir;
    assetRoots.insert(assetRoots.begin(), contentDir);
    assets_.SetRoots(std::move(assetRoots));
}

void ContentLibrary::Report(ContentProblem problem) {
    // Logged before the move below, which may leave `problem` without its text.
    if (logProblems_) Log::Error("{}", problem.Text());
    problems_.push_back(std::move(problem));
}

const nlohmann::json* ContentLibrary::ReadJson(const std::string& path) {
    // A path that failed before answers nullptr without a second report: its entry was made on the
    // first try and never marked ok.
    if (auto it = json_.find(path); it != json_.end()) return it->second.ok ? it->second.json.get() : nullptr;
    FileJson& entry = json_[path];
    const std::filesystem::path relative(path);
    // A ".." part rules a path out wherever it stands, so "a/../b.json" is refused although it
    // would end up inside the folder.
    bool inside = !path.empty() && relative.is_relative();
    for (const auto& part : relative) inside = inside && part != "..";
    if (!inside) {
        Report({path, "", "", "content paths are relative to the content folder and stay inside it"});
        return nullptr;
    }
    const std::filesystem::path file = contentDir_ / relative;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Report({path, "", "", "missing file"});
        return nullptr;
    }
    auto json = std::make_shared<nlohmann::json>();
    std::string error;
    if (!ReadJsonFile(file, *json, error)) {
        Report({path, "", "", error});
        return nullptr;
    }
    entry.ok = true;
    entry.json = std::move(json);
    return entry.json.get();
}

// A bad entry does not stop the loop, so one run reports them all. `scenes` may be partly filled
// when the answer is false and is not to be used then.
bool ContentLibrary::ReadBuildList(std::vector<std::string>& scenes) {
    const std::string file = "build.json";
    const nlohmann::json* json = ReadJson(file);
    if (!json) return false;
    if (!json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array()) {
        Report({file, "", "scenes", "expected {\"scenes\": [\"<scene name>\", ...]}"});
        return false;
    }
    bool ok = true;
    scenes.clear();
    const auto& list = (*json)["scenes"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string field = "scenes[" + std::to_string(i) + "]";
        if (!list[i].is_string() || list[i].get<std::string>().empty()) {
            Report({file, "", field, "expected a scene name, got " + ValueReaders::DescribeJson(list[i])});
            ok = false;
            continue;
        }
        const std::string name = list[i].get<std::string>();
        if (std::find(scenes.begin(), scenes.end(), name) != scenes.end()) {
            Report({file, "", field, "the scene '" + name + "' is listed twice"});
            ok = false;
        }
        scenes.push_back(name);
    }
    // Only when no entry was reported: a list holding just an empty name gives one problem for
    // scenes[0], not another about an empty list.
    if (scenes.empty() && ok) {
        Report({file, "", "scenes", "the build list is empty: it needs at least the start-up scene"});
        ok = false;
    }
    return ok;
}

// The runtime is left unchanged unless the build list is good. The callbacks capture `this`, so
// the library must live as long as the runtime may call them.
bool ContentLibrary::Install(Runtime& runtime) {
    std::vector<std::string> scenes;
    if (!ReadBuildList(scenes)) return false;
    runtime.SetBuildList(scenes);
    // Texts name their font files; the content's fonts come before the system's.
    for (const auto& root : assets_.roots()) {
        runtime.Service<FontLibrary>().AddSearchPath((root / "fonts").string());
        runtime.Service<FontLibrary>().AddSearchPath(root.string());
    }
    runtime.SetScenePreparer([this](const std::string& name) { return PrepareScene(name); });
    runtime.SetSceneLoader([this](const std::string& name) { return BuildScene(name); });
    return true;
}

// LoadTemplate tests this text for the leading word "missing" to recognise an absent file, so that
// wording cannot change here alone.
std::string ContentLibrary::TemplateFailure(const std::string& path) const {
    std::error_code ec;
    const std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute() ||
        !std::filesystem::is_regular_file(contentDir_ / relative, ec)) {
        return "missing template '" + path + "'";
    }
    return "the template '" + path + "' failed to load";
}

// With a, b and c under construction, path b gives "b > c > b". A path that is not being built
// gives an empty text, meaning no loop.
std::string ContentLibrary::TemplateLoop(const std::string& path) const {
    auto at = std::find(building_.begin(), building_.end(), path);
    if (at == building_.end()) return {};
    std::string loop;
    for (auto it = at; it != building_.end(); ++it) loop += *it + " > ";
    return loop + path;
}

// Keeps `path` on building_ for the lifetime of this object, also when an exception ends it. These
// objects must be nested strictly, because the destructor pops whatever entry is last.
ContentLibrary::BuildingTemplate::BuildingTemplate(ContentLibrary& library, const std::string& path)
    : library_(library) {
    library_.building_.push_back(path);
}

ContentLibrary::BuildingTemplate::~BuildingTemplate() {
    library_.building_.pop_back();
}

// Builds a template on the first call and answers from the cache afterwards. With reportMissing
// false a caller can probe for a file: its absence is remembered without being reported.
GameObject* ContentLibrary::LoadTemplate(const std::string& path, bool reportMissing) {
    if (auto it = templates_.find(path); it != templates_.end()) {
        // A template still being built is complete by the time anything copies it.
        if (!it->second.root && it->second.done && reportMissing && logProblems_)
            Log::Error("{}", TemplateFailure(path));
        return it->second.root;
    }
    if (!reportMissing && TemplateFailure(path).rfind("missing", 0) == 0) {
        templates_[path].done = true;
        return nullptr;
    }
    Built& entry = templates_[path];
    const nlohmann::json* json = ReadJson(path);
    if (!json) {
        entry.done = true;
        return nullptr;
    }
    ContentFileBuilder builder(*this, path);
    // The root is published as soon as it exists, so a reference back to this file, met while it
    // is still being built, finds the root in the cache instead of starting a second build.
    builder.onFirstRoot = [this, path](GameObject* root) { templates_[path].root = root; };
    GameObject* root = nullptr;
    {
        // References from this file start a nesting chain of their own.
        ScopedValue<std::vector<std::string>> chain(building_, {path});
        try {
            root = builder.Build(*json, nullptr, "");
            builder.ResolveReferences();
        } catch (const std::exception& e) {
            // A value no check above foresaw: still one problem, never a crash.
            builder.Problem(std::string("cannot be read: ") + e.what());
        }
    }
    // Looked up afresh, because nested templates may have added entries in the meantime.
    Built& done = templates_[path];
    done.done = true;
    // One problem voids the whole template, so the root published early is withdrawn again.
    if (!builder.problems().empty() || !root) {
        for (const ContentProblem& p : builder.problems()) Report(p);
        done.root = nullptr;
        return nullptr;
    }
    done.root = root;
    return root;
}

GameObject* ContentLibrary::LoadSceneTemplate(const std::string& sceneName) {
    // A scene that failed earlier answers nullptr here, with no new report.
    if (auto it = scenes_.find(sceneName); it != scenes_.end()) return it->second.root;
    Built& entry = scenes_[sceneName];
    entry.done = true;
    const std::string path = "scenes/" + sceneName + ".json";
    const nlohmann::json* json = ReadJson(path);
    if (!json) return nullptr;
    if (!json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array()) {
        Report({path, "", "objects", "a scene file is {\"objects\": [object, ...]}"});
        return nullptr;
    }
    ContentFileBuilder builder(*this, path);
    // Unknown settings are noted and the objects still built, so one pass reports the problems of
    // both; the scene is refused afterwards.
    for (auto it = json->begin(); it != json->end(); ++it) {
        if (it.key() != "objects") builder.Problem("a scene file has no setting '" + it.key() + "'");
    }
    GameObject* holder = Runtime::Current().CreateTemplate(sceneName);
    {
        ScopedValue<std::vector<std::string>> chain(building_, {});
        try {
            for (const auto& object : (*json)["objects"]) builder.Build(object, &holder->transform(), "");
            builder.ResolveReferences();
        } catch (const std::exception& e) {
            builder.Problem(std::string("cannot be read: ") + e.what());
        }
    }
    if (!builder.problems().empty()) {
        for (const ContentProblem& p : builder.problems()) Report(p);
        return nullptr;
    }
    // Stored only after a build without problems, so a cached root stands for a complete scene.
    scenes_[sceneName].root = holder;
    return holder;
}

// Fills the cache and places nothing in the world, so a failure can be known before BuildScene is
// asked for.
bool ContentLibrary::PrepareScene(const std::string& sceneName) {
    if (LoadSceneTemplate(sceneName)) return true;
    Log::Error("The scene '{}' has problems and was not loaded", sceneName);
    return false;
}

bool ContentLibrary::BuildScene(const std::string& sceneName) {
    if (!PrepareScene(sceneName)) return false;
    GameObject* holder = LoadSceneTemplate(sceneName);  // built by PrepareScene, now cached
    Runtime& runtime = Runtime::Current();
    // One copy of the whole set keeps references between its top-level objects; then the holder goes.
    GameObject* copy = runtime.Instantiate(*holder, nullptr, false);
    // The list is copied because SetParent takes each child out of the original while the loop
    // runs.
    const std::vector<Transform*> roots = copy->transform().children();
    for (Transform* root : roots) root->SetParent(nullptr, false);
    // Only after the children have moved out, or they would be destroyed with it.
    runtime.DestroyImmediate(copy);
    return true;
}

}  // namespace engine
