#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentProblem.h"

namespace engine {

class GameObject;
class Runtime;

// The scenes and templates of one content folder, for one runtime.
//
//   content/build.json            {"scenes": ["Startup", "MainMenu", ...]}  (index 0 starts the game)
//   content/scenes/<Name>.json    {"objects": [object, ...]}
//   content/templates/**.json     object
//
// An object is {"name", "tag", "active", "transform": {"position", "rotation" (Euler degrees),
// "scale"}, "rectTransform": {fields}, "components": [{"type": "KnifeControl", "enabled": true,
// <field>: <value>, ...}], "children": [object, ...]}, or an instance of a template:
// {"template": "templates/knives/Basic.json", and optionally "name", "tag", "active", "transform",
// "overrides": [{"path": "Blade", "component": "KnifeControl", "index": 0, "fields": {<field>: <value>}}]
// for components the template has, and "components" and "children" added to the copy}.
// A reference to an object of the same file is its path from the file's top level
// ("Canvas/Panel/Button"; a template's root is its top level); a reference to a template is
// {"template": "<path>"}; an asset is its path (see AssetDatabase).
//
// Files are read once: a scene becomes a set of template objects that each load copies into the
// scene, so a broken scene leaves the running one alone. Every problem is logged as an error
// naming the file, the object and the field, and the file then fails to load.
class ContentLibrary {
public:
    ContentLibrary() = default;
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    // The current runtime's library.
    static ContentLibrary& Current();

    // The content folder; assets are searched there first, then in `assetRoots`.
    void Configure(const std::filesystem::path& contentDir,
                   std::vector<std::filesystem::path> assetRoots = {});
    const std::filesystem::path& contentDir() const { return contentDir_; }
    AssetDatabase& assets() { return assets_; }

    // Reads build.json; false (with a problem) when it is missing or broken.
    bool ReadBuildList(std::vector<std::string>& scenes);
    // Gives the runtime the build list and makes LoadScene("X") build content/scenes/X.json.
    bool Install(Runtime& runtime);

    // A template by path ("templates/soaps/Round.json"), read on first use; nullptr when broken.
    // A missing file is reported unless `reportMissing` is false (the caller names it then).
    GameObject* LoadTemplate(const std::string& path, bool reportMissing = true);
    // Why a template did not load: "missing template '<path>'" or that it has problems.
    std::string TemplateFailure(const std::string& path) const;
    // The scene's objects as templates, under one holder object; nullptr when broken.
    GameObject* LoadSceneTemplate(const std::string& sceneName);
    // Builds the scene's templates ahead of its load; false, with an error, when it is broken (the
    // runtime asks before it unloads the current scene).
    bool PrepareScene(const std::string& sceneName);
    // Copies the scene's objects into the runtime (the runtime's scene loader calls it).
    bool BuildScene(const std::string& sceneName);

    // Every problem found so far, in the order found.
    const ContentProblems& problems() const { return problems_; }
    void ClearProblems() { problems_.clear(); }

    // Reports a problem: logged as an error (unless turned off) and remembered.
    void Report(ContentProblem problem);
    void SetLogProblems(bool log) { logProblems_ = log; }
    // The parsed JSON of a content file (read once); nullptr with a problem when unreadable.
    const nlohmann::json* ReadJson(const std::string& path);

    // The templates being built that lead back to `path` ("a.json > b.json > a.json"), or "" when
    // `path` is not being built: a template that would contain itself.
    std::string TemplateLoop(const std::string& path) const;
    // Marks a template as being built, inside those being built already, for as long as it lives.
    class BuildingTemplate {
    public:
        BuildingTemplate(ContentLibrary& library, const std::string& path);
        ~BuildingTemplate();
        BuildingTemplate(const BuildingTemplate&) = delete;
        BuildingTemplate& operator=(const BuildingTemplate&) = delete;

    private:
        ContentLibrary& library_;
    };

private:
    std::filesystem::path contentDir_;
    AssetDatabase assets_;
    struct FileJson {
        bool ok = false;
        std::shared_ptr<nlohmann::json> json;
    };
    std::map<std::string, FileJson> json_;
    struct Built {
        GameObject* root = nullptr;
        bool done = false;
    };
    std::map<std::string, Built> templates_;
    std::map<std::string, Built> scenes_;
    std::vector<std::string> building_;  // files being built, to catch templates that contain themselves
    ContentProblems problems_;
    bool logProblems_ = true;
};

// Registers the value types of the engine (numbers, texts, vectors, assets, bindings, the engine's
// enums and structs) with ValueReaders; once.
void RegisterContentValueTypes();

}  // namespace engine
