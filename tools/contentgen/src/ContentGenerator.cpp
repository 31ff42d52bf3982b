/*
 * Runs the whole asset build: sounds, meshes, textures and sprites are generated, checked, encoded
 * and handed to writer_, each with a JSON entry describing it. Run drives the stages in a fixed
 * order, because WriteSprites renders icons from the models_ that WriteMeshes fills, and the
 * texture paths WriteMaterials collects can be checked only after WriteTextures. A step that fails
 * leaves its reason in error_ and returns false, which stops the run before the later steps, the
 * manifest and the pruning of old files among them.
 */
#include "contentgen/ContentGenerator.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "contentgen/MeshIcon.h"
#include "contentgen/MeshValidator.h"
#include "contentgen/ModelLibrary.h"
#include "contentgen/SoundLibrary.h"
#include "contentgen/TextureLibrary.h"

namespace lather::contentgen {

namespace {

// A sound is rejected at or above this peak: it would clip once the mixer adds anything.
constexpr double kMaxPeakDbfs = -1.0;
// From this length on a sound is written as Ogg Vorbis, at a quality where the synthesized timbres
// keep their character (about 64 kbit/s for mono); below it the codec's headers (about 4 kB) would
// outweigh what it saves.
constexpr double kVorbisFromSeconds = 0.25;
constexpr float kVorbisQuality = 0.3f;

// The cutter's planes must not pass through any soap vertex; closer than this counts as on the plane.
constexpr float kPlaneTolerance = 1e-3f;
// A soap may dimple this much where a vertex had to sink into a rounded edge to clear the grid: the
// convex cap of a cut there overshoots the surface by no more.
constexpr float kConvexTolerance = 0.035f;

// Keeps float noise out of the JSON: 0.1f widened to double is 0.10000000149 and comes out as 0.1.
double Round3(double v) {
    return std::round(v * 1000.0) / 1000.0;
}
// Two more decimals than Round3, for positions and clearances: a clearance of 0.00124 would shrink
// to 0.001 there, which is no longer distinguishable from kPlaneTolerance.
double Round5(double v) {
    return std::round(v * 100000.0) / 100000.0;
}

nlohmann::json Vec(const glm::vec3& v) {
    return {Round5(v.x), Round5(v.y), Round5(v.z)};
}

// Describes the cutting grid for the manifest, with the plane positions listed per axis. The
// planes are spread over the mesh's own size about the origin, so they fit only a block whose
// bounds are centred there; WriteMeshes checks that before calling.
nlohmann::json GridEntry(const CuttingGrid& grid, const Mesh& mesh) {
    const glm::vec3 size = mesh.ComputeBounds().Size();
    nlohmann::json planes = nlohmann::json::object();
    const char* axes[3] = {"x", "y", "z"};
    for (int a = 0; a < 3; ++a) {
        nlohmann::json list = nlohmann::json::array();
        for (float p : grid.Planes(a, glm::vec3(0), size)) list.push_back(Round5(p));
        planes[axes[a]] = list;
    }
    return {{"xSlices", grid.Slices(0)},
            {"ySlices", grid.Slices(1)},
            {"zSlices", grid.Slices(2)},
            {"planes", planes},
            {"minVertexClearance", Round5(grid.MinimumClearance(mesh))}};
}

}  // namespace

// Returns false so that a caller can record the reason and leave in one statement, as in "return
// Fail(...)".
bool ContentGenerator::Fail(const std::string& message) {
    error_ = message;
    return false;
}

bool ContentGenerator::Run() {
    using Clock = std::chrono::steady_clock;
    // Sprites must stay after meshes: with models_ still empty the mesh icons would simply be
    // missing, with no error to show for it.
    const std::pair<const char*, bool (ContentGenerator::*)()> stages[] = {
        {"sounds", &ContentGenerator::WriteSounds},
        {"meshes", &ContentGenerator::WriteMeshes},
        {"textures", &ContentGenerator::WriteTextures},
        {"sprites", &ContentGenerator::WriteSprites}};
    for (const auto& [name, stage] : stages) {
        const Clock::time_point started = Clock::now();
        if (!(this->*stage)()) return false;
        char line[96];
        std::snprintf(line, sizeof line, "%s: done in %.2f s", name,
                      std::chrono::duration<double>(Clock::now() - started).count());
        log_ << line << "\n";
    }
    // References are checked first, so that no manifest is written for a material whose texture
    // was not generated.
    if (!CheckReferences() || !writer_.WriteManifest(error_)) return false;
    // Comes last, once this run's files are all written, so a run that failed earlier does not get
    // as far as removing anything. A negative count means failure, with the reason in error_.
    const int removed = writer_.PruneStale(error_);
    if (removed < 0) return false;
    if (removed > 0) log_ << "removed " << removed << " files of assets no longer generated\n";
    return true;
}

// Measures, checks and encodes each sound in turn. The levels are those of the 16-bit samples
// before encoding; Vorbis is lossy, so the decoded peak of an .ogg file can differ slightly from
// its peakDbfs entry.
bool ContentGenerator::WriteSounds() {
    for (const SoundAsset& sound : BuildSounds()) {
        const double peak = sound.audio.PeakDbfs();
        const double rms = sound.audio.RmsDbfs();
        char line[160];
        // snprintf cuts a line that is too long for the buffer, so a long sound name shortens the
        // log line but cannot overrun it.
        std::snprintf(line, sizeof line, "sound %-18s %6.3f s  peak %6.2f dBFS  rms %6.2f dBFS",
                      sound.name.c_str(), sound.audio.LengthSeconds(), peak, rms);
        log_ << line << "\n";
        if (peak > kMaxPeakDbfs) return Fail("sound " + sound.name + " clips: peak above -1 dBFS");
        // Sounds as Ogg Vorbis (a tenth of the bytes, which a browser downloads); the shortest
        // clicks stay PCM.
        const bool vorbis = sound.audio.LengthSeconds() >= kVorbisFromSeconds;
        nlohmann::json entry = {{"name", sound.name},
                                {"clip", sound.clip},
                                {"loop", sound.loop},
                                {"description", sound.description},
                                {"sampleRate", AudioClip::kSampleRate},
                                {"channels", 1},
                                {"format", vorbis ? "ogg-vorbis" : "pcm16"},
                                {"lengthSeconds", Round3(sound.audio.LengthSeconds())},
                                {"peakDbfs", Round3(peak)},
                                {"rmsDbfs", Round3(rms)}};
        const std::vector<uint8_t> bytes =
            vorbis ? sound.audio.EncodeOggVorbis(kVorbisQuality) : sound.audio.EncodeWav();
        // Only the Vorbis encoder can come back empty; a WAV has at least its header, even for a
        // clip without samples.
        if (bytes.empty()) return Fail("sound " + sound.name + " could not be encoded");
        if (!writer_.Write("sounds/" + sound.name + (vorbis ? ".ogg" : ".wav"), "sound", bytes,
                           std::move(entry), error_)) {
            return false;
        }
    }
    return true;
}

// Validates, describes and writes one model at a time, stopping at the first bad one; the models
// before it have by then already gone to writer_. The models live in a member rather than a local
// because WriteSprites renders from them later.
bool ContentGenerator::WriteMeshes() {
    models_.clear();
    if (!BuildModels(models_, error_)) return false;
    const std::vector<ModelAsset>& models = models_;
    for (const ModelAsset& model : models) {
        const std::vector<std::string> faults = MeshValidator::Validate(model.mesh);
        if (!faults.empty()) return Fail("mesh " + model.name + ": " + faults.front());
        // Here and in WriteMaterials one index serves both lists, so unequal lengths would read
        // past the end of the shorter one.
        if (model.materials.size() != model.mesh.subMeshes.size())
            return Fail("mesh " + model.name + ": material count differs from sub-mesh count");
        // Starts from the model's own extras, so a key set below replaces an extra of the same
        // name.
        nlohmann::json entry = model.extra;
        if (model.grid) {
            // Only models with a grid are cut, so only they have to pass the plane, convexity and
            // centring checks. The message names a plane by axis letter and index: axis 1 with
            // plane 2 reads "y2".
            if (const auto bad = model.grid->FindVertexOnPlane(model.mesh, kPlaneTolerance)) {
                const char* axes = "xyz";
                return Fail("mesh " + model.name + ": vertex " + std::to_string(bad->vertex) +
                            " lies on cutting plane " + axes[bad->axis] + std::to_string(bad->plane) +
                            " of grid " + model.grid->Describe());
            }
            if (const std::string dent = MeshValidator::CheckConvex(model.mesh, kConvexTolerance);
                !dent.empty())
                return Fail("mesh " + model.name + ": " + dent);
            const glm::vec3 centre = model.mesh.ComputeBounds().Centre();
            // Measures the offset over all three axes together: 0.00008 on both x and y is
            // 0.000113 long and fails, though either alone would pass.
            if (glm::length(centre) > 1e-4f)
                return Fail("mesh " + model.name + ": soap bounds are not centred on its origin");
            entry["grid"] = GridEntry(*model.grid, model.mesh);
        }
        const Bounds bounds = model.mesh.ComputeBounds();
        nlohmann::json subMeshes = nlohmann::json::array();
        nlohmann::json materials = nlohmann::json::array();
        for (size_t s = 0; s < model.mesh.subMeshes.size(); ++s) {
            subMeshes.push_back(model.mesh.subMeshes[s].name);
            materials.push_back(model.materials[s].name);
        }
        nlohmann::json targets = nlohmann::json::array();
        for (const MorphTarget& t : model.mesh.morphTargets) targets.push_back(t.name);
        entry["name"] = model.name;
        entry["category"] = model.category;
        entry["description"] = model.description;
        entry["bounds"] = {{"min", Vec(bounds.min)}, {"max", Vec(bounds.max)}, {"size", Vec(bounds.Size())}};
        entry["subMeshes"] = subMeshes;
        entry["materials"] = materials;
        entry["blendShapes"] = targets;
        entry["vertices"] = model.mesh.VertexCount();
        entry["triangles"] = model.mesh.TriangleCount();
        // Adds "materialFiles" to entry, so it has to run before entry is moved into the Write
        // call below.
        if (!WriteMaterials(model, entry)) return false;
        const std::vector<uint8_t> bytes = GltfWriter::Write(model.name, model.mesh, model.materials);
        if (!writer_.Write("meshes/" + model.name + ".glb", "mesh", bytes, std::move(entry), error_))
            return false;
    }
    log_ << "meshes: " << models.size() << " written and checked\n";
    return true;
}
// Writes one JSON file per material slot and lists the paths in the mesh's entry. Slot s belongs
// to sub-mesh s and the file is named after model and sub-mesh, so a sub-mesh "blade" of model "m"
// gives materials/m_blade.json. Sub-mesh names must therefore differ within a model, or two slots
// would share one path.
bool ContentGenerator::WriteMaterials(const ModelAsset& model, nlohmann::json& entry) {
    nlohmann::json files = nlohmann::json::array();
    for (size_t s = 0; s < model.materials.size(); ++s) {
        const MaterialSlot& m = model.materials[s];
        // A texture carries the colour itself; the tint then only keeps the opacity.
        const glm::vec4 tint = m.texture.empty() ? m.color : glm::vec4(1, 1, 1, m.color.a);
        const std::string name = model.name + "_" + model.mesh.subMeshes[s].name;
        // Glossiness is the complement of roughness, so 0.3 rough is stored as 0.7. The
        // transparency test stops just short of 1, so an alpha that rounding left slightly below 1
        // still counts as opaque.
        nlohmann::json material = {
            {"name", m.name},
            {"shader", "Standard"},
            {"transparent", m.color.a < 0.999f},
            {"_Color", {Round3(tint.r), Round3(tint.g), Round3(tint.b), Round3(tint.a)}},
            {"_Glossiness", Round3(1.0f - m.roughness)},
            {"_Metallic", Round3(m.metallic)}};
        // The textures are generated in a later stage, so the path is only noted here, together
        // with the material that wants it, for CheckReferences to settle.
        if (!m.texture.empty()) {
            material["_MainTex"] = m.texture;
            textureReferences_.emplace_back("materials/" + name + ".json", m.texture);
        }
        const std::string text = material.dump(2) + "\n";
        const std::string path = "materials/" + name + ".json";
        if (!writer_.Write(path, "material", std::vector<uint8_t>(text.begin(), text.end()),
                           {{"name", name}, {"mesh", model.name}}, error_))
            return false;
        files.push_back(path);
    }
    entry["materialFiles"] = files;
    return true;
}

// Looks up each noted path as the material spells it, so a slot's texture has to include folder
// and extension, in the form "textures/<name>.png" that WriteTextures passes to Write. The first
// one not found fails the run.
bool ContentGenerator::CheckReferences() {
    for (const auto& [material, texture] : textureReferences_) {
        if (!writer_.WasWritten(texture))
            return Fail(material + ": _MainTex " + texture + " is not generated");
    }
    return true;
}

bool ContentGenerator::WriteTextures() {
    const std::vector<ImageAsset> textures = BuildTextures();
    for (const ImageAsset& t : textures) {
        // As with the meshes, the extras go in first and the fields set below win over them.
        nlohmann::json entry = t.extra;
        entry["name"] = t.name;
        entry["category"] = t.category;
        entry["description"] = t.description;
        entry["width"] = t.image.Width();
        entry["height"] = t.image.Height();
        if (!writer_.Write("textures/" + t.name + ".png", "texture", t.image.EncodePng(), std::move(entry),
                           error_))
            return false;
    }
    log_ << "textures: " << textures.size() << " written\n";
    return true;
}

// Appends the icons rendered from meshes to the drawn sprites, so that one loop writes both kinds.
bool ContentGenerator::WriteSprites() {
    std::vector<ImageAsset> sprites = BuildSprites();
    for (const ModelAsset& model : models_) {
        MeshIconOptions options;
        // Knives set all three angles and molds only the pitch, while items and soaps keep the
        // defaults. Other categories get no icon; the comparison is exact, so "bonus_soap" is
        // skipped although "soap" is not.
        if (model.category == "knife") {
            options.yawDegrees = 0;
            options.pitchDegrees = 0;
            options.rollDegrees = 35;
        } else if (model.category == "mold") {
            options.pitchDegrees = 35;
        } else if (model.category != "item" && model.category != "soap") {
            continue;
        }
        Image icon = RenderMeshIcon(model.mesh, model.materials, options);
        // The silhouette is made from the finished icon, so this has to come before the icon is
        // moved into its own entry below. Soaps get the coloured picture only.
        if (model.category == "knife" || model.category == "mold" || model.category == "item") {
            // The unlock panel fills the coloured picture in over this one.
            sprites.push_back({"icon_" + model.name + "_silhouette",
                               "mesh_icon",
                               "flat silhouette of icon_" + model.name,
                               Silhouette(icon, glm::vec4(0.42f, 0.36f, 0.5f, 0.85f)),
                               {{"mesh", model.name}}});
        }
        sprites.push_back({"icon_" + model.name,
                           "mesh_icon",
                           "icon rendered from meshes/" + model.name + ".glb",
                           std::move(icon),
                           {{"mesh", model.name}}});
    }
    for (const ImageAsset& s : sprites) {
        nlohmann::json entry = s.extra;
        entry["name"] = s.name;
        entry["category"] = s.category;
        entry["description"] = s.description;
        entry["width"] = s.image.Width();
        entry["height"] = s.image.Height();
        if (!writer_.Write("sprites/" + s.name + ".png", "sprite", s.image.EncodePng(), std::move(entry),
                           error_))
            return false;
    }
    // Counts the drawn sprites, the mesh icons and their silhouettes together.
    log_ << "sprites: " << sprites.size() << " written\n";
    return true;
}

}  // namespace lather::contentgen
