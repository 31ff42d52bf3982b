/*
 * Turns asset paths into shared objects and remembers the outcome, good or bad, for each pair of
 * type and path. LoadAny looks in the cache, finds the file under the roots with Resolve, then
 * runs the loader registered for the type. A loader hands back either an object or null with an
 * error text; apart from the one for mixer groups, the loaders here check the file's ending before
 * they decode it. Loaders whose asset is built on another, such as a sprite on its texture, ask
 * the same database for it, so loads can nest.
 */
#include "engine/content/AssetDatabase.h"

#include <sndfile.h>
#include <stb_image.h>

#include <fstream>

#include "AssetFileContext.h"
#include "content/FileNames.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavHeader.h"
#include "engine/content/AssetJson.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The file part of an asset path and the part after '#'.
std::pair<std::string, std::string> SplitPath(const std::string& assetPath) {
    // The first '#' splits: "hero.glb#Body" gives "hero.glb" and "Body". Without one the second
    // part is empty.
    const auto hash = assetPath.find('#');
    if (hash == std::string::npos) return {assetPath, {}};
    return {assetPath.substr(0, hash), assetPath.substr(hash + 1)};
}

std::string FileName(const std::filesystem::path& file) {
    return Lower(file.filename().string());
}

std::string NameOf(const std::filesystem::path& file) {
    std::string name = file.filename().string();
    // Cut at the first dot, so that "run.anim.json" is named "run"; "v1.2.png" becomes "v1". A
    // name that starts with a dot is kept whole.
    if (auto dot = name.find('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

std::string Expecting(const std::string& what, const std::string& endings) {
    return "is not " + what + " (expected a file ending in " + endings + ")";
}

// Bad content in an asset file becomes the asset's error, with the path of the field inside it.
template <typename T>
std::shared_ptr<T> FromJsonFile(
    const std::filesystem::path& file, AssetDatabase& assets, std::string& error,
    const std::function<std::shared_ptr<T>(const nlohmann::json&, const std::string& name, ReadContext&)>&
        parse) {
    nlohmann::json json;
    if (!ReadJsonFile(file, json, error)) return nullptr;
    AssetFileContext context(assets);
    std::shared_ptr<T> asset = parse(json, NameOf(file), context);
    if (!asset) error = context.error();
    return asset;
}

// False, with the error, when the file's name does not end in one of `endings`.
bool HasEnding(const std::filesystem::path& file, std::initializer_list<const char*> endings,
               const std::string& what, const std::string& expected, std::string& error) {
    const std::string name = FileName(file);
    for (const char* ending : endings) {
        if (EndsWith(name, ending)) return true;
    }
    error = Expecting(what, expected);
    return false;
}

}  // namespace

TexturePtr LoadImageTexture(const std::filesystem::path& file, std::string& error) {
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb_image deliver four bytes a pixel whatever the file holds; `channels`
    // gets the file's own count and is not used further.
    stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = std::string("malformed picture: ") + (why ? why : "cannot be decoded");
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = NameOf(file);
    texture->width = width;
    texture->height = height;
    // Widened before multiplying, since width * height * 4 could overflow an int. The texture owns
    // a copy, so the decoder's buffer can be freed right after.
    texture->pixels.assign(pixels,
                           pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return texture;
}

SoundDataPtr LoadSoundFile(const std::filesystem::path& file, std::string& error) {
    // Only damaged format numbers stop the load here; a cut-short file still goes on to
    // libsndfile. Files that are not WAV pass this check with nothing reported.
    const WavHeaderCheck header = CheckWavHeader(file);
    if (!header.damaged.empty()) {
        error = "malformed sound: " + header.damaged;
        return nullptr;
    }
    // libsndfile wants this struct zeroed before a file is opened for reading.
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sound) {
        error = std::string("malformed sound: ") + sf_strerror(nullptr);
        return nullptr;
    }
    auto data = std::make_shared<SoundData>();
    data->name = NameOf(file);
    data->sampleRate = info.samplerate;
    data->channels = info.channels;
    if (info.frames > 0 && info.channels > 0) {
        data->samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
        // Counts are in frames, one sample per channel: 1000 stereo frames take 2000 floats, and
        // if only 900 arrive the vector shrinks to 1800. A negative count is raised to 0 before it
        // becomes unsigned.
        const sf_count_t read = sf_readf_float(sound, data->samples.data(), info.frames);
        data->samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(read, 0)) *
                             static_cast<std::size_t>(info.channels));
    }
    sf_close(sound);
    // Checked after sf_close, so that this early return does not leak the handle.
    if (data->sampleRate <= 0 || data->channels <= 0) {
        error = "malformed sound: no sample rate or channels";
        return nullptr;
    }
    return data;
}

namespace {

MeshPtr LoadMeshAsset(const std::string& path, const std::filesystem::path& file, AssetDatabase&,
                      std::string& error) {
    if (!HasEnding(file, {".gltf", ".glb"}, "a mesh", ".gltf or .glb", error)) return nullptr;
    return LoadGltfMesh(file, SplitPath(path).second, error);
}

TexturePtr LoadTextureAsset(const std::string&, const std::filesystem::path& file, AssetDatabase&,
                            std::string& error) {
    if (!HasEnding(file, {".png", ".jpg", ".jpeg"}, "a picture", ".png or .jpg", error)) return nullptr;
    return LoadImageTexture(file, error);
}

SpritePtr LoadSpriteAsset(const std::string& path, const std::filesystem::path& file, AssetDatabase& assets,
                          std::string& error) {
    if (EndsWith(FileName(file), ".sprite.json"))
        return FromJsonFile<Sprite>(file, assets, error, ParseSprite);
    if (!HasEnding(file, {".png", ".jpg", ".jpeg"}, "a sprite", ".png, .jpg or .sprite.json", error))
        return nullptr;
    // Asked of the database and not decoded here, so that the sprite shares the texture cached for
    // that path. Whatever follows '#' is dropped, which keeps one picture under one key.
    TexturePtr texture = assets.Load<Texture>(SplitPath(path).first, error);
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = NameOf(file);
    sprite->texture = texture;
    sprite->rect = Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    return sprite;
}

MaterialPtr LoadMaterialAsset(const std::string&, const std::filesystem::path& file, AssetDatabase& assets,
                              std::string& error) {
    if (!HasEnding(file, {".json"}, "a material", ".material.json (or .json)", error)) return nullptr;
    return FromJsonFile<Material>(file, assets, error, ParseMaterial);
}

AnimationClipPtr LoadAnimationClipAsset(const std::string&, const std::filesystem::path& file,
                                        AssetDatabase& assets, std::string& error) {
    if (!HasEnding(file, {".anim.json"}, "an animation clip", ".anim.json", error)) return nullptr;
    return FromJsonFile<AnimationClip>(file, assets, error, ParseAnimationClip);
}

SoundDataPtr LoadSoundAsset(const std::string&, const std::filesystem::path& file, AssetDatabase&,
                            std::string& error) {
    if (!HasEnding(file, {".wav", ".ogg", ".flac"}, "a sound", ".wav, .ogg or .flac", error)) return nullptr;
    return LoadSoundFile(file, error);
}

FontAssetPtr LoadFontAsset(const std::string&, const std::filesystem::path& file, AssetDatabase&,
                           std::string& error) {
    if (!HasEnding(file, {".ttf", ".otf"}, "a font", ".ttf or .otf", error)) return nullptr;
    std::ifstream in(file, std::ios::binary);
    unsigned char magic[4] = {0, 0, 0, 0};
    in.read(reinterpret_cast<char*>(magic), 4);
    // Only the first four bytes are examined: version 1.0 for TrueType outlines, "OTTO" for
    // OpenType with CFF outlines, "true" as another TrueType tag. The asset gets just a name and
    // the file's path, so whoever draws with it must read the font data from there.
    const bool trueType = magic[0] == 0 && magic[1] == 1 && magic[2] == 0 && magic[3] == 0;
    const bool openType = std::string(reinterpret_cast<char*>(magic), 4) == "OTTO" ||
                          std::string(reinterpret_cast<char*>(magic), 4) == "true";
    if (!in || (!trueType && !openType)) {
        error = "malformed font: not a TrueType or OpenType file";
        return nullptr;
    }
    auto font = std::make_shared<FontAsset>();
    font->name = NameOf(file);
    font->file = file;
    return font;
}

AudioClipPtr LoadAudioClipAsset(const std::string&, const std::filesystem::path& file, AssetDatabase&,
                                std::string& error) {
    if (!HasEnding(file, {".wav", ".ogg", ".flac"}, "a sound clip", ".wav, .ogg or .flac", error))
        return nullptr;
    AudioClipLoad load = AudioClip::LoadFile(file.string());
    if (!load) error = "malformed sound: " + load.error;
    // A short clip is still returned: missing data earns a warning, not a failed load.
    if (!load.cutShort.empty()) Log::Warning("The sound '{}' plays short: {}", file.string(), load.cutShort);
    return load.clip;
}

AudioMixerPtr LoadAudioMixerAsset(const std::string& path, const std::filesystem::path& file, AssetDatabase&,
                                  std::string& error) {
    if (!HasEnding(file, {".mixer.json"}, "a mixer", ".mixer.json", error)) return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AudioMixerBuild build = AudioMixer::Parse(text, SplitPath(path).first);
    if (!build) error = build.error;
    return build.mixer;
}

// "mixers/Game.mixer.json#Music": a group of a mixer, the mixer shared by all its groups.
AudioMixerGroupPtr LoadAudioMixerGroupAsset(const std::string& path, const std::filesystem::path&,
                                            AssetDatabase& assets, std::string& error) {
    const auto [mixerPath, group] = SplitPath(path);
    if (group.empty()) {
        error = "name the mixer group after '#' (\"" + mixerPath + "#Music\")";
        return nullptr;
    }
    AudioMixerPtr mixer = assets.Load<AudioMixer>(mixerPath, error);
    if (!mixer) return nullptr;
    AudioMixerGroupPtr found = mixer->FindGroup(group);
    if (!found) error = "the mixer has no group '" + group + "'";
    return found;
}

}  // namespace

AssetDatabase::AssetDatabase() {
    RegisterLoader<Mesh>(LoadMeshAsset);
    RegisterLoader<Texture>(LoadTextureAsset);
    RegisterLoader<Sprite>(LoadSpriteAsset);
    RegisterLoader<Material>(LoadMaterialAsset);
    RegisterLoader<AnimationClip>(LoadAnimationClipAsset);
    RegisterLoader<SoundData>(LoadSoundAsset);
    RegisterLoader<FontAsset>(LoadFontAsset);
    RegisterLoader<AudioClip>(LoadAudioClipAsset);
    RegisterLoader<AudioMixer>(LoadAudioMixerAsset);
    RegisterLoader<AudioMixerGroup>(LoadAudioMixerGroupAsset);
    // Copied last, so a default for a type named above replaces the built-in loader. A default
    // added after this point reaches only databases built later.
    for (const auto& [type, loader] : Defaults()) loaders_[type] = loader;
}

std::map<std::type_index, AssetDatabase::AnyLoader>& AssetDatabase::Defaults() {
    // Created on first use, so static initialisers in other source files can add to it whatever
    // order they run in.
    static std::map<std::type_index, AnyLoader> defaults;
    return defaults;
}

std::filesystem::path AssetDatabase::Resolve(const std::string& assetPath) const {
    const std::string file = SplitPath(assetPath).first;
    if (file.empty()) return {};
    const std::filesystem::path relative(file);
    // Asset paths stay inside the asset roots.
    if (relative.is_absolute()) return {};
    // Compared part by part: "a/../b.png" is refused even though it stays inside, while "a..b.png"
    // is fine.
    for (const auto& part : relative) {
        if (part == "..") return {};
    }
    // Roots are tried in order and the first that holds the file wins, so an earlier root can
    // override a later one. With the error code given, a place that cannot be examined counts as
    // not found and does not throw.
    for (const auto& root : roots_) {
        std::error_code ec;
        const std::filesystem::path candidate = root / relative;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

std::shared_ptr<void> AssetDatabase::LoadAny(std::type_index type, const std::string& assetPath,
                                             std::string& error) {
    const auto key = std::make_pair(type, assetPath);
    // The key holds the full path with its '#' part, so two meshes of one file are separate
    // entries. Failures are kept as well: asking again returns the same error without running the
    // loader.
    if (auto it = cache_.find(key); it != cache_.end()) {
        error = it->second.error;
        return it->second.asset;
    }
    Entry entry;
    auto loader = loaders_.find(type);
    const std::filesystem::path file = Resolve(assetPath);
    if (loader == loaders_.end()) {
        entry.error = "no loader for this kind of asset";
    } else if (assetPath.empty()) {
        entry.error = "the asset path is empty";
    } else if (file.empty()) {
        // Resolve gives an empty path for a refused path as well as for a file that is not there,
        // so both end up here.
        entry.error = "missing asset '" + assetPath + "'";
    } else {
        try {
            entry.asset = loader->second(assetPath, file, *this, entry.error);
        } catch (const std::exception& e) {
            entry.asset = nullptr;
            entry.error = std::string("cannot be read: ") + e.what();
        }
        if (!entry.asset && entry.error.empty()) entry.error = "cannot be loaded";
        // Each level adds its own path, so a failed group reads "asset 'Game.mixer.json#X': the
        // mixer has no group 'X'", and a failure in a nested load shows the chain that led to it.
        if (!entry.asset) entry.error = "asset '" + assetPath + "': " + entry.error;
    }
    // A loader can leave text in its error and still succeed; clearing it means a non-null asset
    // comes with an empty error.
    if (entry.asset) entry.error.clear();
    error = entry.error;
    auto asset = entry.asset;
    // Stored only once the loader is done, as nested loads may add entries of their own meanwhile.
    // `asset` is copied out first because the entry is moved from here.
    cache_[key] = std::move(entry);
    return asset;
}

std::size_t AssetDatabase::LoadedCount() const {
    std::size_t n = 0;
    // Failed entries are skipped, and a picture loaded both as Texture and as Sprite counts twice.
    for (const auto& [key, entry] : cache_) n += entry.asset ? 1 : 0;
    return n;
}

void AssetDatabase::LogFailure(const std::string&, const std::string& error) {
    Log::Error("{}", error);
}

}  // namespace engine
