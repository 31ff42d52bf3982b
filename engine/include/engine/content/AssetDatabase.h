#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/content/AssetTypes.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

// Every asset the content uses, by path, loaded once and shared. A path is relative to the asset
// roots (the content folder first, then the generated assets), with '/' between folders; a file with
// several meshes names one after '#' ("meshes/knives.gltf#Blade" or "#0").
//
// What a file becomes depends on the type asked for and the file's ending:
//   Mesh           .gltf .glb (sub-meshes, normals, tangents, uvs, colours, morph targets as blend shapes)
//   Texture        .png .jpg
//   Sprite         .png .jpg (the whole picture) or .sprite.json {"texture", "rect", "border",
//   "pixelsPerUnit"} Material       .material.json, or .json under materials/ (see AssetJson.h) AnimationClip
//   .anim.json {"length", "loop", "curves", "events"} SoundData      .wav .ogg .flac (decoded to floats)
//   AudioClip      .wav .ogg .flac
//   AudioMixer     .mixer.json
//   AudioMixerGroup "<mixer>.mixer.json#<group name>"
//   FontAsset      .ttf .otf
// Other modules add their own types with RegisterLoader.
class AssetDatabase {
public:
    using AnyLoader =
        std::function<std::shared_ptr<void>(const std::string& assetPath, const std::filesystem::path& file,
                                            AssetDatabase& assets, std::string& error)>;

    AssetDatabase();

    void SetRoots(std::vector<std::filesystem::path> roots) { roots_ = std::move(roots); }
    const std::vector<std::filesystem::path>& roots() const { return roots_; }
    // The file an asset path names (without its '#' part), or empty when no root has it.
    std::filesystem::path Resolve(const std::string& assetPath) const;

    template <typename T>
    void RegisterLoader(
        std::function<std::shared_ptr<T>(const std::string& assetPath, const std::filesystem::path& file,
                                         AssetDatabase& assets, std::string& error)>
            loader) {
        loaders_[std::type_index(typeid(T))] =
            [loader](const std::string& p, const std::filesystem::path& f, AssetDatabase& a,
                     std::string& e) -> std::shared_ptr<void> { return loader(p, f, a, e); };
    }
    // A kind of asset for every database made from now on (a module adds its own types this way).
    template <typename T>
    static void RegisterDefaultLoader(
        std::function<std::shared_ptr<T>(const std::string& assetPath, const std::filesystem::path& file,
                                         AssetDatabase& assets, std::string& error)>
            loader) {
        Defaults()[std::type_index(typeid(T))] =
            [loader](const std::string& p, const std::filesystem::path& f, AssetDatabase& a,
                     std::string& e) -> std::shared_ptr<void> { return loader(p, f, a, e); };
    }

    // The asset at `assetPath` as a T, loaded on first use; nullptr with `error` set when it is
    // missing or broken (a failure is remembered, so the file is read once either way).
    template <typename T>
    std::shared_ptr<T> Load(const std::string& assetPath, std::string& error) {
        return std::static_pointer_cast<T>(LoadAny(std::type_index(typeid(T)), assetPath, error));
    }
    // The same, logging the error.
    template <typename T>
    std::shared_ptr<T> Load(const std::string& assetPath) {
        std::string error;
        auto asset = Load<T>(assetPath, error);
        if (!asset) LogFailure(assetPath, error);
        return asset;
    }
    std::shared_ptr<void> LoadAny(std::type_index type, const std::string& assetPath, std::string& error);

    std::size_t LoadedCount() const;
    void Clear() { cache_.clear(); }

private:
    struct Entry {
        std::shared_ptr<void> asset;
        std::string error;
    };
    static void LogFailure(const std::string& assetPath, const std::string& error);
    static std::map<std::type_index, AnyLoader>& Defaults();

    std::vector<std::filesystem::path> roots_;
    std::map<std::type_index, AnyLoader> loaders_;
    std::map<std::pair<std::type_index, std::string>, Entry> cache_;
};

// The file loaders, usable on their own (tests, tools).
MeshPtr LoadGltfMesh(const std::filesystem::path& file, const std::string& meshName, std::string& error);
// How many meshes a glTF file holds (each loads as "<file>#<index>"); 0 with `error` when the file
// cannot be read.
std::size_t GltfMeshCount(const std::filesystem::path& file, std::string& error);
TexturePtr LoadImageTexture(const std::filesystem::path& file, std::string& error);
SoundDataPtr LoadSoundFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine
