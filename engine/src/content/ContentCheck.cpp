#include "engine/content/ContentCheck.h"

#include <algorithm>
#include <set>

#include "content/FileNames.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavHeader.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Loads a file of the content folder as the asset its ending says it is; false for other files.
bool CheckAsset(AssetDatabase& assets, const std::filesystem::path& contentDir, const std::string& path,
                std::string& error) {
    const std::string name = Lower(path);
    if (EndsWith(name, ".gltf") || EndsWith(name, ".glb")) {
        // A file of several meshes is checked mesh by mesh, used by a scene or not; a file that cannot
        // be read says why when it loads as a whole.
        std::string unread;
        const std::size_t meshes = GltfMeshCount(assets.Resolve(path), unread);
        if (meshes <= 1) return assets.Load<Mesh>(path, error), true;
        for (std::size_t i = 0; i < meshes && error.empty(); ++i)
            assets.Load<Mesh>(path + "#" + std::to_string(i), error);
        return true;
    }
    if (EndsWith(name, ".png") || EndsWith(name, ".jpg") || EndsWith(name, ".jpeg"))
        return assets.Load<Texture>(path, error), true;
    if (EndsWith(name, ".sprite.json")) return assets.Load<Sprite>(path, error), true;
    if (EndsWith(name, ".material.json") || (name.rfind("materials/", 0) == 0 && EndsWith(name, ".json"))) {
        return assets.Load<Material>(path, error), true;
    }
    if (EndsWith(name, ".anim.json")) return assets.Load<AnimationClip>(path, error), true;
    if (EndsWith(name, ".wav") || EndsWith(name, ".ogg") || EndsWith(name, ".flac")) {
        // The game plays a sound cut short as far as it goes; the check says that it is.
        if (assets.Load<AudioClip>(path, error) && EndsWith(name, ".wav"))
            error = CheckWavHeader(contentDir / path).cutShort;
        return true;
    }
    if (EndsWith(name, ".mixer.json")) return assets.Load<AudioMixer>(path, error), true;
    if (EndsWith(name, ".ttf") || EndsWith(name, ".otf")) return assets.Load<FontAsset>(path, error), true;
    return false;
}

// Folders deeper than this are a symlink loop, not content.
constexpr int kDeepestFolder = 32;

// The files under `folder` named as the game names them: by their path inside the content folder,
// following symlinks (to folders and files alike) as the game's file reads do.
std::vector<std::string> FilesUnder(const std::filesystem::path& root, const std::filesystem::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(root / folder, ec)) return files;
    for (auto it = std::filesystem::recursive_directory_iterator(
             root / folder, std::filesystem::directory_options::follow_directory_symlink, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it.depth() >= kDeepestFolder) it.disable_recursion_pending();
        if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

ContentProblems CheckContent(const std::filesystem::path& contentDir,
                             const std::vector<std::filesystem::path>& assetRoots,
                             const std::function<bool(const std::string& scene)>& builtInCode) {
    Runtime runtime;
    ContentLibrary& library = runtime.Service<ContentLibrary>();
    library.SetLogProblems(false);
    library.Configure(contentDir, assetRoots);
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        library.Report({contentDir.string(), "", "", "the content folder does not exist"});
        return library.problems();
    }

    std::vector<std::string> scenes;
    library.ReadBuildList(scenes);
    std::set<std::string> checkedScenes;
    for (const std::string& scene : scenes) {
        if (!std::filesystem::is_regular_file(contentDir / "scenes" / (scene + ".json"), ec)) {
            if (builtInCode && builtInCode(scene)) continue;
            library.Report({"build.json", "", "scenes",
                            "the scene '" + scene + "' has no file scenes/" + scene + ".json"});
            continue;
        }
        library.LoadSceneTemplate(scene);
        checkedScenes.insert(scene);
    }
    for (const std::string& file : FilesUnder(contentDir, "scenes")) {
        if (!EndsWith(file, ".json")) continue;
        const std::string scene = file.substr(7, file.size() - 7 - 5);
        if (checkedScenes.insert(scene).second) library.LoadSceneTemplate(scene);
    }
    for (const std::string& file : FilesUnder(contentDir, "templates")) {
        if (EndsWith(file, ".json") && !EndsWith(file, ".material.json") && !EndsWith(file, ".anim.json") &&
            !EndsWith(file, ".sprite.json") && !EndsWith(file, ".mixer.json")) {
            library.LoadTemplate(file);
        }
    }
    for (const std::string& file : FilesUnder(contentDir, ".")) {
        const std::string path = file.rfind("./", 0) == 0 ? file.substr(2) : file;
        std::string error;
        if (CheckAsset(library.assets(), contentDir, path, error) && !error.empty())
            library.Report({path, "", "", error});
    }

    // A broken asset is named where it is used and again on its own: list each problem once.
    ContentProblems unique;
    std::set<std::string> seen;
    for (const ContentProblem& p : library.problems()) {
        if (seen.insert(p.Text()).second) unique.push_back(p);
    }
    return unique;
}

}  // namespace engine
