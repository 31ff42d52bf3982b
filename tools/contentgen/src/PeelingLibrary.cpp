#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "contentgen/PropLibrary.h"
#include "contentgen/Shapes.h"
#include "contentgen/SoapLibrary.h"

namespace lather::contentgen {

namespace {

using namespace shapes;

constexpr float kPi = 3.14159265358979f;
constexpr float kBodyHeight = 1.0f;
constexpr float kLayer = 0.12f;
// The rolled-up layer: a spiral whose outer turn has this radius and which tightens by the pitch each
// turn, so its turns never touch and it never dips below the face it came off.
constexpr float kRollRadius = 0.5f;
constexpr float kRollPitch = 2.5f * kLayer;
// Blend shape 0 "Peel" is the whole layer rolled up; "PeelStage1" .. "PeelStage<n-1>" are the layer
// peeled to k / n of its length, so a clip fading from one stage to the next moves the peel's front.
constexpr int kPeelStages = 10;
// Rows of the layer's grid along z and columns along x: the roll bends the faces between them.
constexpr int kRows = 48;
constexpr int kColumns = 18;

// One soap of the peeling scene: its outline, and how many layers come off its top and then its
// bottom (the soap is turned over after the second layer).
struct PeelDesign {
    std::string prefix;  // asset names: <prefix>soap_body, <prefix>layer_<place>
    std::string description;
    Outline outline;
    int topLayers = 2;
    int bottomLayers = 1;
};

std::vector<PeelDesign> PeelDesigns() {
    return {
        {"peel_", "rounded bar", Outline::RoundedRect(1.5f, 1.0f, 0.35f), 2, 1},
        {"peel_pill_", "pill with round ends", Outline::RoundedRect(1.6f, 0.9f, 0.85f), 2, 2},
        {"peel_octagon_", "octagon", Outline::RoundedPolygon(8, 1.25f, 0.12f, kPi / 8), 2, 1},
        {"peel_square_", "rounded square", Outline::RoundedRect(1.15f, 1.15f, 0.45f), 2, 2},
    };
}

// The x range of a convex outline along the line at `z`.
glm::vec2 SpanAt(const std::vector<glm::vec2>& ring, float z) {
    float lo = 1e9f, hi = -1e9f;
    for (size_t i = 0; i < ring.size(); ++i) {
        const glm::vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
        if ((a.y - z) * (b.y - z) > 0 || a.y == b.y) continue;
        const float x = a.x + (b.x - a.x) * (z - a.y) / (b.y - a.y);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    return {lo, hi};
}

// Where a point of a flat layer goes when the layer is peeled from its -z end up to the front at
// `frontZ`: the part before the front is rolled into a spiral resting on the front, the rest stays.
// `outerY` is the layer's outer face, `up` +1 for a top layer, -1 for a bottom one.
glm::vec3 Rolled(const glm::vec3& p, float frontZ, float outerY, float up) {
    const float s = frontZ - p.z;  // distance from the front along the layer
    if (s <= 0) return p;
    const float depth = (outerY - p.y) * up;
    // Arc length along r = R - pitch * theta / 2pi, solved for theta.
    const float a = kRollPitch / (4 * kPi), b = kRollRadius;
    const float theta = (b - std::sqrt(std::max(0.0f, b * b - 4 * a * s))) / (2 * a);
    const float radius = kRollRadius - kRollPitch * theta / (2 * kPi) + depth;
    return {p.x, outerY + up * (kRollRadius - radius * std::cos(theta)), frontZ + radius * std::sin(theta)};
}

// A layer of the soap between `bottom` and `top`: a grid of rows across the outline, so the faces bend
// when it rolls. Sub-mesh 0 is the soap's outside (the outer face of an outer layer and every side),
// sub-mesh 1 its inside.
ModelAsset Layer(const std::string& name, const std::string& description, const std::string& soap,
                 const Outline& outline, float bottom, float top, bool outerSurface, float up) {
    std::vector<glm::vec2> ring;
    for (int i = 0; i < 256; ++i) ring.push_back(outline.At(static_cast<float>(i) / 256.0f).point);
    // The first and last rows sit just inside the outline's flat ends, where the span is never a point.
    const float zMin = outline.Min().y + 1e-3f, zMax = outline.Max().y - 1e-3f;
    Mesh mesh;
    mesh.EnsureSubMesh(0, "surface");
    mesh.EnsureSubMesh(1, "inner");
    auto gridPoint = [&](int row, int column) {
        const float z = zMin + (zMax - zMin) * static_cast<float>(row) / kRows;
        const glm::vec2 span = SpanAt(ring, z);
        return glm::vec2(span.x + (span.y - span.x) * static_cast<float>(column) / kColumns, z);
    };
    // A smooth group is one vertex's normal: every grid point has its own, a seam shares one.
    auto face = [&](float y, int subMesh, float facing) {
        std::vector<uint32_t> ids;
        for (int r = 0; r <= kRows; ++r) {
            for (int c = 0; c <= kColumns; ++c) {
                const glm::vec2 p = gridPoint(r, c);
                ids.push_back(mesh.AddVertex({p.x, y, p.y}, p * 0.5f + 0.5f));
            }
        }
        auto id = [&](int r, int c) { return ids[static_cast<size_t>(r * (kColumns + 1) + c)]; };
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                mesh.AddTriangleFacing(subMesh, id(r, c), id(r + 1, c), id(r + 1, c + 1), {0, facing, 0});
                mesh.AddTriangleFacing(subMesh, id(r, c), id(r + 1, c + 1), id(r, c + 1), {0, facing, 0});
            }
        }
    };
    face(top, outerSurface && up > 0 ? 0 : 1, 1);
    face(bottom, outerSurface && up < 0 ? 0 : 1, -1);
    // The rim: the grid's border, counter-clockwise seen from above, walled from bottom to top.
    std::vector<glm::vec2> border;
    for (int c = 0; c < kColumns; ++c) border.push_back(gridPoint(0, c));
    for (int r = 0; r < kRows; ++r) border.push_back(gridPoint(r, kColumns));
    for (int c = kColumns; c > 0; --c) border.push_back(gridPoint(kRows, c));
    for (int r = kRows; r > 0; --r) border.push_back(gridPoint(r, 0));
    float along = 0;
    std::vector<uint32_t> low, high;
    std::vector<int> lowGroups, highGroups;
    for (size_t i = 0; i <= border.size(); ++i) {
        const glm::vec2 p = border[i % border.size()];
        if (i > 0) along += glm::length(p - border[i - 1]);
        if (i < border.size()) {
            lowGroups.push_back(mesh.NewSmoothGroup());
            highGroups.push_back(mesh.NewSmoothGroup());
        }
        low.push_back(mesh.AddVertex({p.x, bottom, p.y}, {along, 0}, lowGroups[i % border.size()]));
        high.push_back(mesh.AddVertex({p.x, top, p.y}, {along, top - bottom}, highGroups[i % border.size()]));
    }
    for (size_t i = 0; i < border.size(); ++i) {
        const glm::vec2 a = border[i], b = border[(i + 1) % border.size()];
        const glm::vec3 outward(b.y - a.y, 0, a.x - b.x);
        mesh.AddTriangleFacing(0, low[i], low[i + 1], high[i + 1], outward);
        mesh.AddTriangleFacing(0, low[i], high[i + 1], high[i], outward);
    }
    const float outerY = up > 0 ? top : bottom;
    auto stage = [&](const std::string& stageName, float progress) {
        MorphTarget target;
        target.name = stageName;
        const float front = zMin + (zMax - zMin) * progress;
        for (const glm::vec3& p : mesh.positions)
            target.positionDeltas.push_back(Rolled(p, front, outerY, up) - p);
        mesh.morphTargets.push_back(std::move(target));
    };
    stage("Peel", 1.0f);
    for (int k = 1; k < kPeelStages; ++k)
        stage("PeelStage" + std::to_string(k), static_cast<float>(k) / kPeelStages);
    mesh.Finish();
    ModelAsset asset;
    asset.name = name;
    asset.category = "peel";
    asset.description = description;
    asset.mesh = std::move(mesh);
    asset.materials = SoapMaterials({1.0f, 0.72f, 0.8f, 1}, {1.0f, 0.9f, 0.9f, 1});
    asset.materials[0].texture = "textures/soap_swirl_pink.png";
    asset.materials[1].texture = "textures/soap_inside.png";
    asset.extra = {{"soap", soap},
                   {"peelFrom", "-z end, rolling up toward the +z edge"},
                   {"outerY", outerY},
                   {"frontZ", {zMin, zMax}},
                   {"stages", kPeelStages}};
    return asset;
}

}  // namespace

void BuildPeeling(std::vector<ModelAsset>& out) {
    const float hy = kBodyHeight * 0.5f;
    for (const PeelDesign& design : PeelDesigns()) {
        const std::string body = design.prefix + "soap_body";
        // Layers in peeling order: the top ones from the outside in, then the bottom ones.
        struct Place {
            std::string name, description;
            float bottom, top;
            bool outer;
            float up;
        };
        std::vector<Place> places;
        for (int i = 0; i < design.topLayers; ++i) {
            const float top = hy + (design.topLayers - i) * kLayer;
            const bool outer = i == 0;
            places.push_back({design.prefix + "layer_top_" +
                                  (outer    ? "outer"
                                   : i == 1 ? "inner"
                                            : "inner" + std::to_string(i)),
                              outer ? "first layer to peel, on top" : "a top layer under the one before",
                              top - kLayer, top, outer, 1});
        }
        for (int i = 0; i < design.bottomLayers; ++i) {
            const float bottom = -hy - (design.bottomLayers - i) * kLayer;
            const bool outer = i == 0;
            std::string layerName = design.prefix + "layer_bottom";
            if (design.bottomLayers > 1) layerName += outer ? "_outer" : "_inner";
            places.push_back({layerName, "a bottom layer, peeled once the soap is turned over", bottom,
                              bottom + kLayer, outer, -1});
        }
        {
            SweepCaps caps;
            caps.topSubMesh = 1;
            caps.bottomSubMesh = 1;
            Mesh mesh = Sweep(design.outline, {{0, -hy}, {0, hy}}, 64, caps);
            mesh.subMeshes[0].name = "surface";
            mesh.subMeshes[1].name = "inner";
            ModelAsset asset;
            asset.name = body;
            asset.category = "peel";
            asset.description = "the peeling scene's " + design.description +
                                " under its layers; top and bottom faces are its inside (material slot 1)";
            asset.mesh = std::move(mesh);
            asset.materials = SoapMaterials({1.0f, 0.72f, 0.8f, 1}, {1.0f, 0.9f, 0.9f, 1});
            asset.materials[0].texture = "textures/soap_swirl_pink.png";
            asset.materials[1].texture = "textures/soap_inside.png";
            nlohmann::json layers = nlohmann::json::array();
            for (const Place& p : places) layers.push_back(p.name);
            asset.extra = {{"layers", layers}};
            out.push_back(std::move(asset));
        }
        for (const Place& p : places) {
            out.push_back(Layer(p.name, p.description, body, design.outline, p.bottom, p.top, p.outer, p.up));
        }
    }

    // The peeler: origin at the middle of its blade, handle toward -y.
    Mesh peeler;
    peeler.EnsureSubMesh(0, "handle");
    peeler.EnsureSubMesh(1, "metal");
    AddPart(peeler, RoundedSlab(Outline::RoundedRect(0.13f, 0.09f, 0.08f), 1.3f, 0.06f, 3, 32),
            Place({0, -1.0f, 0}), 0);
    AddPart(peeler,
            Tube(Bezier({-0.05f, -0.34f}, {-0.4f, -0.3f}, {-0.42f, -0.1f}, {-0.36f, 0.0f}, 10), 0.035f, 10),
            glm::mat4(1), 1);
    AddPart(peeler,
            Tube(Bezier({0.05f, -0.34f}, {0.4f, -0.3f}, {0.42f, -0.1f}, {0.36f, 0.0f}, 10), 0.035f, 10),
            glm::mat4(1), 1);
    AddPart(peeler, RoundedSlab(Outline::RoundedRect(0.36f, 0.02f, 0.015f), 0.09f, 0.006f, 1, 24),
            glm::mat4(1), 1);
    ModelAsset tool;
    tool.name = "peeler";
    tool.category = "prop";
    tool.description = "Y-peeler; origin at the middle of its blade, handle toward -y";
    tool.mesh = std::move(peeler);
    tool.materials = {{"PeelerHandle", {0.3f, 0.75f, 0.45f, 1}, 0.5f, 0},
                      {"PeelerMetal", {0.8f, 0.82f, 0.85f, 1}, 0.25f, 0.9f}};
    out.push_back(std::move(tool));
}

void BuildScenery(std::vector<ModelAsset>& out) {
    Mesh table;
    table.EnsureSubMesh(0, "wood");
    AddPart(table, RoundedSlab(Outline::RoundedRect(6.0f, 4.0f, 0.4f), 0.5f, 0.1f, 3, 96),
            Place({0, -0.25f, 0}), 0);
    ModelAsset asset;
    asset.name = "table";
    asset.category = "prop";
    asset.description = "wooden table top, 12 x 8, its upper face at y = 0";
    asset.mesh = std::move(table);
    asset.materials = {{"TableWood", {0.8f, 0.6f, 0.42f, 1}, 0.6f, 0.0f, "textures/wood.png"}};
    out.push_back(std::move(asset));
}

}  // namespace lather::contentgen
