/*
 * Generates molds, a jug and the liquids that go in them. A liquid is built from the same outline
 * or radius function as its container, drawn in by a small inset, so the two fit when placed at a
 * common origin. Filling and emptying are blend shapes: vertices get position offsets first, and
 * Finish then derives the matching normals. Meshes keep the coordinates they were modelled in, and
 * extra data names the partners and their offsets.
 */
#include <cmath>
#include <functional>

#include "contentgen/PropLibrary.h"
#include "contentgen/Shapes.h"
#include "contentgen/SoapLibrary.h"

namespace lather::contentgen {

namespace {

using namespace shapes;

constexpr float kPi = 3.14159265358979f;

// Space between a soap and its mold's inner wall, and between the wall and the liquid.
constexpr float kMoldGap = 0.03f;
// Together with the gap above, this puts a mold's liquid 0.03 - 0.008 = 0.022 outside the soap's
// outline.
constexpr float kLiquidInset = 0.008f;
// The liquid's height at blend weight 0: a film on the floor, hidden until the pour starts.
constexpr float kFilm = 0.02f;

const glm::vec4 kMoldPlastic{0.75f, 0.9f, 1.0f, 0.55f};

MaterialSlot Liquid(const glm::vec4& color) {
    return {"Liquid", color, 0.15f, 0.0f};
}

// A blend shape whose vertices move to `moved(position)`.
MorphTarget MakeTarget(const std::string& name, const Mesh& mesh,
                       const std::function<glm::vec3(const glm::vec3&)>& moved) {
    // Reads the vertices as they are now, so the mesh must not gain or lose vertices afterwards.
    // Normal offsets are left empty until Finish.
    MorphTarget t;
    t.name = name;
    for (const glm::vec3& p : mesh.positions) t.positionDeltas.push_back(moved(p) - p);
    return t;
}

// Heights in [floor, from] stretched to [floor, to].
glm::vec3 Stretch(const glm::vec3& p, float floor, float from, float to) {
    // Keeps p.y at floor fixed and moves from onto to, with the rest in proportion: for floor 0,
    // from 2 and to 6, a height of 1 becomes 3. The values floor and from must differ, or the
    // division is by zero.
    return {p.x, floor + (p.y - floor) * (to - floor) / (from - floor), p.z};
}

// The liquid of a straight-walled cavity: a film at rest, half full with "FillStage1" at 100, full
// with both shapes at 100.
Mesh FillingLiquid(const Outline& cavity, float wallOffset, float fullHeight,
                   const std::vector<std::string>& stageNames) {
    // Lifts the liquid just off the cavity floor at y = 0, so the two surfaces don't coincide.
    const float floor = 0.004f;
    const float top = floor + kFilm;
    const float round = kFilm * 0.4f;
    // Offsets from the cavity outline with heights, listed up the wall and then inward over a
    // small bevel.
    std::vector<ProfilePoint> profile{
        {wallOffset, floor}, {wallOffset, top - round}, {wallOffset - round, top}};
    Mesh mesh = Sweep(cavity, profile, 72);
    const size_t stages = stageNames.size();
    float previous = top;
    for (size_t s = 0; s < stages; ++s) {
        const float level =
            floor + (fullHeight - floor) * static_cast<float>(s + 1) / static_cast<float>(stages);
        // Must be taken before previous moves on to this stage's level.
        const float from = previous;
        // Each stage adds its own rise on top of the stages before it.
        mesh.morphTargets.push_back(MakeTarget(stageNames[s], mesh, [&](const glm::vec3& p) {
            const glm::vec3 before = Stretch(p, floor, top, from);
            // Stores the difference between two stretched heights, so the stages add up when their
            // weights do. With floor 0.004 and a full height of 0.604, a top vertex at 0.024 gains
            // 0.28 from the first of two stages and 0.3 from the second, ending at 0.604. Used
            // without the first, the second raises the film by just its own share.
            return p + (Stretch(p, floor, top, level) - before);
        }));
        previous = level;
    }
    // Has to follow the loop, since it computes normal offsets for the targets present at that
    // moment.
    mesh.Finish();
    return mesh;
}

ModelAsset MakingAsset(std::string name, std::string category, std::string description, Mesh mesh,
                       std::vector<MaterialSlot> materials, nlohmann::json extra = nlohmann::json::object()) {
    // Passes the mesh on without centring or scaling it, which keeps containers and liquids
    // aligned.
    ModelAsset a;
    a.name = std::move(name);
    a.category = std::move(category);
    a.description = std::move(description);
    a.mesh = std::move(mesh);
    a.materials = std::move(materials);
    a.extra = std::move(extra);
    return a;
}

void AddMolds(std::vector<ModelAsset>& out) {
    struct MoldChoice {
        const char* soap;
        glm::vec4 liquid;
    };
    const MoldChoice choices[] = {
        {"soap_rounded_box", {1.0f, 0.6f, 0.75f, 0.9f}}, {"soap_cylinder", {0.55f, 0.9f, 0.75f, 0.9f}},
        {"soap_oval", {0.75f, 0.65f, 1.0f, 0.9f}},       {"soap_hexagon", {1.0f, 0.9f, 0.5f, 0.9f}},
        {"soap_heart", {1.0f, 0.7f, 0.55f, 0.9f}},       {"soap_pill", {0.6f, 0.8f, 1.0f, 0.9f}}};
    const std::vector<SoapDesign> designs = SoapDesigns();
    // Output follows the order of the choices, a mold directly before its liquid. A name that
    // matches no design yields neither, without an error.
    for (const MoldChoice& choice : choices) {
        for (const SoapDesign& d : designs) {
            if (d.name != choice.soap) continue;
            // Cuts off the five characters of "soap_", so "soap_heart" becomes "heart". The names
            // built from it below link mold and liquid.
            const std::string shape = d.name.substr(5);
            const Outline cavity = d.outline.Centred();
            // The mold gets 1.08 times the soap's height while the liquid rises to the soap's
            // height, which leaves a margin at the top.
            Mesh mold = Container(cavity, kMoldGap, d.height * 1.08f, 0.18f, 0.16f);
            mold.subMeshes[0].name = "mold";
            const nlohmann::json placing = {
                {"soap", d.name}, {"soapOffsetY", d.height * 0.5f}, {"cavityFloorY", 0.0f}};
            out.push_back(MakingAsset("mold_" + shape, "mold",
                                      "mold for " + d.name + "; the cavity floor is at y = 0",
                                      std::move(mold), {{"MoldPlastic", kMoldPlastic, 0.2f, 0.0f}}, placing));
            // Uses the same centred outline as the mold; a different one would push the liquid
            // through the walls.
            Mesh liquid =
                FillingLiquid(cavity, kMoldGap - kLiquidInset, d.height, {"FillStage1", "FillStage2"});
            liquid.subMeshes[0].name = "liquid";
            out.push_back(MakingAsset("mold_liquid_" + shape, "liquid",
                                      "liquid inside mold_" + shape +
                                          ": a film at rest, FillStage1 fills half, FillStage2 the rest",
                                      std::move(liquid), {Liquid(choice.liquid)},
                                      {{"mold", "mold_" + shape}, {"fullHeight", d.height}}));
        }
    }
}

// The seed mold: two small cavities side by side on one base, at x = -0.48 (round) and +0.48 (square).
constexpr float kSeedCavityX = 0.48f;
// The seed liquids rise to 85 percent of this, 0.255.
constexpr float kSeedDepth = 0.3f;

void AddSeedMold(std::vector<ModelAsset>& out) {
    const Outline round = Outline::CircleHull({{{0, 0}, 0.34f}});
    const Outline square = Outline::RoundedRect(0.32f, 0.32f, 0.1f);
    Mesh tray;
    tray.EnsureSubMesh(0, "mold");
    // With no gap, the outline itself is the inner wall, which is why the seed liquids below use
    // the inset alone.
    AddPart(tray, Container(round, 0.0f, kSeedDepth, 0.08f, 0.08f, 48), Place({-kSeedCavityX, 0, 0}), 0);
    AddPart(tray, Container(square, 0.0f, kSeedDepth, 0.08f, 0.08f, 48), Place({kSeedCavityX, 0, 0}), 0);
    // The base tops out at y = -0.06, so it joins the cavities from below without reaching their
    // floors.
    AddPart(tray, RoundedSlab(Outline::RoundedRect(1.0f, 0.5f, 0.15f), 0.08f, 0.03f, 2, 48),
            Place({0, -0.1f, 0}), 0);
    out.push_back(MakingAsset("seed_mold", "seed_mold",
                              "seed mold with a round cavity at -x and a square one at +x; floors at y = 0",
                              std::move(tray), {{"SeedMoldPlastic", {1.0f, 0.85f, 0.55f, 0.7f}, 0.25f, 0}},
                              {{"cavities",
                                {{{"x", -kSeedCavityX}, {"liquid", "seed_liquid_round"}},
                                 {{"x", kSeedCavityX}, {"liquid", "seed_liquid_square"}}}}}));
    // Modelled around its own origin, so it has to be shifted by the x stored under "cavities" to
    // sit in its cavity.
    Mesh roundLiquid = FillingLiquid(round, -kLiquidInset, kSeedDepth * 0.85f, {"Fill"});
    roundLiquid.subMeshes[0].name = "liquid";
    out.push_back(MakingAsset("seed_liquid_round", "liquid",
                              "liquid of the seed mold's round cavity; Fill fills it", std::move(roundLiquid),
                              {Liquid({0.95f, 0.4f, 0.55f, 0.9f})}));
    Mesh squareLiquid = FillingLiquid(square, -kLiquidInset, kSeedDepth * 0.85f, {"Fill"});
    squareLiquid.subMeshes[0].name = "liquid";
    out.push_back(MakingAsset("seed_liquid_square", "liquid",
                              "liquid of the seed mold's square cavity; Fill fills it",
                              std::move(squareLiquid), {Liquid({0.95f, 0.4f, 0.55f, 0.9f})}));

    // The cap turns about its hinge, the x axis through its origin; closed it lies toward +z.
    Mesh cap;
    cap.EnsureSubMesh(0, "cap");
    cap.EnsureSubMesh(1, "hinge");
    // Half the depth is 0.52 and so is the shift, which puts the rear edge exactly on the hinge
    // axis.
    AddPart(cap, RoundedSlab(Outline::RoundedRect(1.02f, 0.52f, 0.16f), 0.07f, 0.03f, 2, 48),
            Place({0, 0, 0.52f}), 0);
    // A tab that overlaps the lid's front edge by 0.04 and sticks out beyond it.
    AddPart(cap, RoundedSlab(Outline::RoundedRect(0.18f, 0.08f, 0.06f), 0.06f, 0.02f, 2, 24),
            Place({0, 0, 1.08f}), 0);
    // The rod is modelled along y and turned a quarter about z to lie on the x axis.
    AddPart(cap, Lathe({{0, -0.9f}, {0.06f, -0.9f}, {0.06f, 0.9f}, {0, 0.9f}}, 16),
            Place({0, 0, 0}, {0, 0, 90}), 1);
    out.push_back(MakingAsset(
        "seed_mold_cap", "cap",
        "hinged cap of the seed mold: hinge along x through the origin, lid toward +z", std::move(cap),
        {{"CapPlastic", {1.0f, 0.7f, 0.4f, 1}, 0.35f, 0}, {"Hinge", {0.8f, 0.8f, 0.82f, 1}, 0.3f, 0.8f}}));
}

// Outer radius of the jug body at height y (0 to 1.3).
float JugRadius(float y) {
    // Bulges from 0.5 at the bottom to 0.62 at y = 0.55 and narrows to 0.4 at 1.3. The min holds
    // the sine at the end of its half wave above 1.1, where it would otherwise turn negative.
    return 0.5f + 0.12f * std::sin(kPi * std::min(1.0f, y / 1.1f)) -
           (y > 1.0f ? 0.1f * (y - 1.0f) / 0.3f : 0.0f);
}
constexpr float kJugWall = 0.05f;
constexpr float kJugFloor = 0.08f;
constexpr float kJugTop = 1.3f;

void AddJug(std::vector<ModelAsset>& out) {
    // Offsets are relative to a circle of radius 1, hence the - 1.0f throughout. The order
    // matters: up the outside, over the rim, down the inside.
    std::vector<ProfilePoint> profile;
    profile.push_back({JugRadius(0) - 1.0f - 0.04f, 0.0f});
    for (int k = 0; k <= 10; ++k) {
        const float y = 0.04f + (kJugTop - 0.04f) * static_cast<float>(k) / 10.0f;
        profile.push_back({JugRadius(y) - 1.0f, y});
    }
    // Only the three inner points of the rim's half circle; its two ends are the last outer and
    // the first inner point. At j = 2 the radius is 0.375 and the height 1.325.
    for (int j = 1; j < 4; ++j) {
        const float a = kPi * static_cast<float>(j) / 4.0f;
        profile.push_back({JugRadius(kJugTop) - 1.0f - kJugWall * 0.5f + kJugWall * 0.5f * std::cos(a),
                           kJugTop + kJugWall * 0.5f * std::sin(a)});
    }
    for (int k = 10; k >= 0; --k) {
        const float y = kJugFloor + (kJugTop - kJugFloor) * static_cast<float>(k) / 10.0f;
        profile.push_back({JugRadius(y) - 1.0f - kJugWall, y, k == 0});
    }
    Mesh jug;
    jug.EnsureSubMesh(0, "jug");
    jug.EnsureSubMesh(1, "handle");
    AddPart(jug, Sweep(Outline::CircleHull({{{0, 0}, 1.0f}}), profile, 40), glm::mat4(1), 0);
    // The handle's ends sink into the wall, short of the inside.
    const glm::vec2 upper(-(JugRadius(0.95f) - 0.02f), 0.95f), lower(-(JugRadius(0.35f) - 0.02f), 0.35f);
    // The middle control points at x = -1.1 pull the curve without lying on it; its centre line
    // gets to about -0.96.
    AddPart(jug, Tube(Bezier(upper, {-1.1f, 1.0f}, {-1.1f, 0.3f}, lower, 16), 0.06f, 12), glm::mat4(1), 1);
    out.push_back(MakingAsset("jug", "jug", "pouring jug, spout side toward +x, handle toward -x",
                              std::move(jug),
                              {{"JugGlass", {0.85f, 0.95f, 1.0f, 0.45f}, 0.1f, 0},
                               {"JugHandle", {0.95f, 0.95f, 0.97f, 1}, 0.3f, 0}}));

    // The jug's liquid: full at rest, a film on the floor with "Empty" at 100.
    const float floor = kJugFloor + 0.004f;
    const float full = 1.0f;
    std::vector<ProfilePoint> liquidProfile;
    // Several rings are needed because the side follows the jug's curve; two would cut straight
    // across the bulge.
    for (int k = 0; k <= 8; ++k) {
        const float y = floor + (full - floor) * static_cast<float>(k) / 8.0f;
        liquidProfile.push_back({JugRadius(y) - 1.0f - kJugWall - kLiquidInset, y});
    }
    Mesh liquid = Sweep(Outline::CircleHull({{{0, 0}, 1.0f}}), liquidProfile, 40);
    liquid.morphTargets.push_back(MakeTarget("Empty", liquid, [&](const glm::vec3& p) {
        const glm::vec3 q = Stretch(p, floor, full, floor + kFilm);
        // Follow the wall: the ring shrinks or grows to the jug's width at its new height.
        const float r = JugRadius(p.y) - kJugWall - kLiquidInset;
        // Scaling by the ratio of the radii keeps vertices nearer the axis in proportion. A vertex
        // at y = 0.542 drops to 0.094, where the width goes from 0.562 to about 0.474, a factor of
        // 0.84.
        const float rNew = JugRadius(q.y) - kJugWall - kLiquidInset;
        return glm::vec3(q.x * rNew / r, q.y, q.z * rNew / r);
    }));
    liquid.Finish();
    liquid.subMeshes[0].name = "liquid";
    out.push_back(MakingAsset("jug_liquid", "liquid",
                              "liquid inside the jug: full at rest, Empty at 100 leaves a film",
                              std::move(liquid), {Liquid({1.0f, 0.6f, 0.75f, 0.9f})}));
}

}  // namespace

void BuildMaking(std::vector<ModelAsset>& out) {
    AddMolds(out);
    AddSeedMold(out);
    AddJug(out);
}

}  // namespace lather::contentgen
