#include <cmath>

#include "contentgen/PropLibrary.h"
#include "contentgen/Shapes.h"
#include "contentgen/SoapLibrary.h"

namespace lather::contentgen {

namespace {

using namespace shapes;

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfX = 1.5f;
constexpr float kHalfZ = 1.0f;
constexpr float kCorner = 0.35f;
constexpr float kBodyHeight = 1.0f;
constexpr float kLayer = 0.12f;
// The rolled-up layer: a spiral whose outer turn has this radius and which tightens by the pitch each
// turn, so its turns never touch and it never dips below the face it came off.
constexpr float kRollRadius = 0.5f;
constexpr float kRollPitch = 2.5f * kLayer;

Outline PeelOutline() { return Outline::RoundedRect(kHalfX, kHalfZ, kCorner); }

// Where a point of a flat layer goes when the layer is rolled up, starting at its -z end, into a roll
// resting on its +z edge. `outerY` is the layer's outer face, `up` +1 for a top layer, -1 for a bottom one.
glm::vec3 Rolled(const glm::vec3& p, float outerY, float up) {
    const float s = kHalfZ - p.z;  // distance from the +z edge along the layer
    const float depth = (outerY - p.y) * up;
    // Arc length along r = R - pitch * theta / 2pi, solved for theta.
    const float a = kRollPitch / (4 * kPi), b = kRollRadius;
    const float theta = s <= 0 ? 0.0f : (b - std::sqrt(std::max(0.0f, b * b - 4 * a * s))) / (2 * a);
    const float radius = kRollRadius - kRollPitch * theta / (2 * kPi) + depth;
    return {p.x, outerY + up * (kRollRadius - radius * std::cos(theta)), kHalfZ + radius * std::sin(theta)};
}

ModelAsset Layer(const std::string& name, const std::string& description, float bottom, float top, bool outerSurface, float up) {
    std::vector<ProfilePoint> profile;
    const float bevel = 0.05f;
    const float outerY = up > 0 ? top : bottom;
    if (outerSurface && up < 0) {
        profile.push_back({-bevel, bottom});
        profile.push_back({-bevel * 0.3f, bottom + bevel * 0.3f});
        profile.push_back({0, bottom + bevel});
    } else {
        profile.push_back({0, bottom});
    }
    if (outerSurface && up > 0) {
        profile.push_back({0, top - bevel});
        profile.push_back({-bevel * 0.3f, top - bevel * 0.3f});
        profile.push_back({-bevel, top});
    } else {
        profile.push_back({0, top});
    }
    SweepCaps caps;
    caps.sideSubMesh = 0;
    // The face against the body (and both faces of an inner layer) show the soap's inside.
    caps.topSubMesh = outerSurface && up > 0 ? 0 : 1;
    caps.bottomSubMesh = outerSurface && up < 0 ? 0 : 1;
    Mesh mesh = Sweep(PeelOutline(), profile, 64, caps);
    mesh.subMeshes[0].name = "surface";
    mesh.subMeshes[1].name = "inner";
    MorphTarget peel;
    peel.name = "Peel";
    for (const glm::vec3& p : mesh.positions) peel.positionDeltas.push_back(Rolled(p, outerY, up) - p);
    mesh.morphTargets.push_back(std::move(peel));
    mesh.Finish();
    ModelAsset asset;
    asset.name = name;
    asset.category = "peel";
    asset.description = description;
    asset.mesh = std::move(mesh);
    asset.materials = SoapMaterials({1.0f, 0.72f, 0.8f, 1}, {1.0f, 0.9f, 0.9f, 1});
    asset.materials[0].texture = "textures/soap_swirl_pink.png";
    asset.materials[1].texture = "textures/soap_inside.png";
    asset.extra = {{"soap", "peel_soap_body"}, {"peelFrom", "-z end, rolling up toward the +z edge"}};
    return asset;
}

}  // namespace

void BuildPeeling(std::vector<ModelAsset>& out) {
    const float hy = kBodyHeight * 0.5f;
    {
        SweepCaps caps;
        caps.topSubMesh = 1;
        caps.bottomSubMesh = 1;
        Mesh body = Sweep(PeelOutline(), {{0, -hy}, {0, hy}}, 64, caps);
        body.subMeshes[0].name = "surface";
        body.subMeshes[1].name = "inner";
        ModelAsset asset;
        asset.name = "peel_soap_body";
        asset.category = "peel";
        asset.description = "the peeling scene's soap under its layers; top and bottom faces are its inside (material slot 1)";
        asset.mesh = std::move(body);
        asset.materials = SoapMaterials({1.0f, 0.72f, 0.8f, 1}, {1.0f, 0.9f, 0.9f, 1});
        asset.materials[0].texture = "textures/soap_swirl_pink.png";
        asset.materials[1].texture = "textures/soap_inside.png";
        asset.extra = {{"layers", {"peel_layer_top_outer", "peel_layer_top_inner", "peel_layer_bottom"}}};
        out.push_back(std::move(asset));
    }
    out.push_back(Layer("peel_layer_top_outer", "first layer to peel, on top", hy + kLayer, hy + 2 * kLayer, true, 1));
    out.push_back(Layer("peel_layer_top_inner", "second layer, under the first", hy, hy + kLayer, false, 1));
    out.push_back(Layer("peel_layer_bottom", "third layer, peeled once the soap is turned over", -hy - kLayer, -hy, true, -1));

    // The peeler: origin at the middle of its blade, handle toward -y.
    Mesh peeler;
    peeler.EnsureSubMesh(0, "handle");
    peeler.EnsureSubMesh(1, "metal");
    AddPart(peeler, RoundedSlab(Outline::RoundedRect(0.13f, 0.09f, 0.08f), 1.3f, 0.06f, 3, 32), Place({0, -1.0f, 0}), 0);
    AddPart(peeler, Tube(Bezier({-0.05f, -0.34f}, {-0.4f, -0.3f}, {-0.42f, -0.1f}, {-0.36f, 0.0f}, 10), 0.035f, 10), glm::mat4(1), 1);
    AddPart(peeler, Tube(Bezier({0.05f, -0.34f}, {0.4f, -0.3f}, {0.42f, -0.1f}, {0.36f, 0.0f}, 10), 0.035f, 10), glm::mat4(1), 1);
    AddPart(peeler, RoundedSlab(Outline::RoundedRect(0.36f, 0.02f, 0.015f), 0.09f, 0.006f, 1, 24), glm::mat4(1), 1);
    ModelAsset tool;
    tool.name = "peeler";
    tool.category = "prop";
    tool.description = "Y-peeler; origin at the middle of its blade, handle toward -y";
    tool.mesh = std::move(peeler);
    tool.materials = {{"PeelerHandle", {0.3f, 0.75f, 0.45f, 1}, 0.5f, 0}, {"PeelerMetal", {0.8f, 0.82f, 0.85f, 1}, 0.25f, 0.9f}};
    out.push_back(std::move(tool));
}

void BuildScenery(std::vector<ModelAsset>& out) {
    Mesh table;
    table.EnsureSubMesh(0, "wood");
    AddPart(table, RoundedSlab(Outline::RoundedRect(6.0f, 4.0f, 0.4f), 0.5f, 0.1f, 3, 96), Place({0, -0.25f, 0}), 0);
    ModelAsset asset;
    asset.name = "table";
    asset.category = "prop";
    asset.description = "wooden table top, 12 x 8, its upper face at y = 0";
    asset.mesh = std::move(table);
    asset.materials = {{"TableWood", {0.8f, 0.6f, 0.42f, 1}, 0.6f, 0.0f, "textures/wood.png"}};
    out.push_back(std::move(asset));
}

}  // namespace lather::contentgen
