/*
 * Assembles eleven small props out of primitive solids and appends them to the caller's list in a
 * fixed order. A builder first reserves named sub-meshes, then adds parts at convenient modelling
 * coordinates, and last hands the mesh to Item, which rescales and grounds it. Because of that
 * final step, sizes within a builder matter only relative to one another. The sub-mesh number
 * given to a part also ties it to a material, so the name list, the part numbers and the material
 * list must keep the same order.
 */
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "contentgen/PropLibrary.h"
#include "contentgen/Shapes.h"

namespace lather::contentgen {

namespace {

using namespace shapes;

constexpr float kPi = 3.14159265358979f;

const glm::vec4 kBlack{0.06f, 0.05f, 0.07f, 1};
const glm::vec4 kGold{1.0f, 0.78f, 0.25f, 1};

ModelAsset Item(std::string name, std::string description, Mesh mesh, std::vector<MaterialSlot> materials) {
    ModelAsset asset;
    asset.name = std::move(name);
    asset.category = "item";
    asset.description = std::move(description);
    // One unit across at most, standing on y = 0 with its middle on the y axis, as the reveal spin
    // expects.
    const Bounds b = mesh.ComputeBounds();
    // The largest side becomes 1 and the others keep their proportion. The coin, 1 across, keeps a
    // scale of about 1, while the dice, 0.74 across with its pips, grows by about 1.35. The mesh
    // must have some extent, since a size of zero in all three directions would divide by zero.
    const float scale = 1.0f / std::max({b.Size().x, b.Size().y, b.Size().z});
    // The move stands on the right, so it runs first and can use the unscaled bounds as they are.
    mesh.Transform(glm::scale(glm::mat4(1), glm::vec3(scale)) *
                   Place({-b.Centre().x, -b.min.y, -b.Centre().z}));
    asset.mesh = std::move(mesh);
    asset.materials = std::move(materials);
    return asset;
}

// Numbers the sub-meshes from 0 in list order before any geometry exists, so that the builders can
// address them by number.
Mesh Named(std::initializer_list<const char*> subMeshes) {
    Mesh mesh;
    int i = 0;
    for (const char* n : subMeshes) mesh.EnsureSubMesh(i++, n);
    return mesh;
}

ModelAsset Duck() {
    Mesh m = Named({"body", "beak", "eyes"});
    // The parts run into one another instead of meeting at a seam: the body tops out at 0.64, and
    // the head, centred at 0.78 with radius 0.24, already begins at 0.54.
    AddPart(m, Ellipsoid({0.42f, 0.32f, 0.55f}), Place({0, 0.32f, -0.05f}), 0);
    AddPart(m, Ellipsoid({0.16f, 0.14f, 0.22f}), Place({0, 0.5f, -0.5f}, {-30, 0, 0}), 0);  // tail
    AddPart(m, Ellipsoid({0.24f, 0.24f, 0.24f}), Place({0, 0.78f, 0.32f}), 0);
    AddPart(m, Ellipsoid({0.12f, 0.05f, 0.14f}), Place({0, 0.74f, 0.58f}), 1);
    for (float side : {-1.0f, 1.0f})
        AddPart(m, Ellipsoid({0.04f, 0.05f, 0.04f}, 10, 6), Place({side * 0.16f, 0.86f, 0.5f}), 2);
    // Built beak toward +z; turned to face the default camera, which looks along +z.
    m.Transform(Place({0, 0, 0}, {0, 180, 0}));
    return Item("item_duck", "rubber duck", std::move(m),
                {{"DuckBody", {1.0f, 0.86f, 0.2f, 1}, 0.4f, 0},
                 {"DuckBeak", {1.0f, 0.5f, 0.12f, 1}, 0.4f, 0},
                 {"Eyes", kBlack, 0.2f, 0}});
}

ModelAsset Star() {
    Mesh m = Named({"star"});
    const std::vector<glm::vec2> corners = StarCorners(5, 0.55f, 0.24f);
    // A loft level pairs an outline scale with a height, so the star is 0.7 of its size on both
    // faces and full size between -0.07 and 0.07. The quarter turn about x then stands the outline
    // upright and leaves the thickness along z.
    AddPart(m, LoftPolygon(corners, {{0.7f, -0.14f}, {1, -0.07f}, {1, 0.07f}, {0.7f, 0.14f}}),
            Place({0, 0, 0}, {-90, 0, 0}), 0);
    return Item("item_star", "puffy golden star, standing", std::move(m), {{"StarGold", kGold, 0.3f, 0.8f}});
}

ModelAsset Heart() {
    Mesh m = Named({"heart"});
    // The classic heart curve, counter-clockwise in (x, z) with its point toward -z.
    std::vector<glm::vec2> outline;
    // Stops one step short of a full turn, because i = 96 would repeat the first point.
    for (int i = 0; i < 96; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / 96.0f;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float z = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve's lowest point is -17, at t = pi, so this factor puts the tip at -0.5; the
        // notch at t = 0 has z = 5 and lands near 0.15.
        outline.emplace_back(0.5f / 17.0f * x, 0.5f / 17.0f * z);
    }
    std::vector<LoftLevel> puffy;
    for (int k = 0; k <= 8; ++k) {
        // Runs from -90 to 90 degrees, which gives the side a rounded bulge: scale 0.72 at heights
        // -0.16 and 0.16, and the full outline at k = 4, height 0.
        const float a = kPi * (static_cast<float>(k) / 8.0f - 0.5f);
        puffy.push_back({0.72f + 0.28f * std::cos(a), 0.16f * std::sin(a)});
    }
    AddPart(m, LoftPolygon(outline, puffy, 1.0f, true), Place({0, 0, 0}, {-90, 0, 0}), 0);
    return Item("item_heart", "plump red heart, standing", std::move(m),
                {{"HeartRed", {0.92f, 0.15f, 0.28f, 1}, 0.35f, 0}});
}

ModelAsset Gem() {
    Mesh m = Named({"gem"});
    Mesh gem = Lathe({{0, 0}, {0.48f, 0.42f}, {0.33f, 0.62f}, {0, 0.62f}}, 8, true);
    // Splits the shared vertices so that the facets shade flat. This discards normals and
    // tangents, so Finish has to follow before the part is added.
    gem.MakeFaceted();
    gem.Finish();
    AddPart(m, gem, glm::mat4(1), 0);
    return Item("item_gem", "cut gem, faceted", std::move(m),
                {{"GemBlue", {0.25f, 0.55f, 1.0f, 0.9f}, 0.1f, 0.1f}});
}

ModelAsset Ball() {
    Mesh m = Named({"ball", "stripe"});
    AddPart(m, Ellipsoid({0.45f, 0.45f, 0.45f}, 28, 16), glm::mat4(1), 0);
    // The tube reaches out to 0.482 against the ball's 0.45, so a stripe stands 0.032 proud and
    // the rest of it is buried. The second stripe is the same ring turned a quarter about x.
    AddPart(m, Torus(0.442f, 0.04f, 40, 8), glm::mat4(1), 1);
    AddPart(m, Torus(0.442f, 0.04f, 40, 8), Place({0, 0, 0}, {90, 0, 0}), 1);
    return Item(
        "item_ball", "bouncy ball with two stripes", std::move(m),
        {{"BallBlue", {0.2f, 0.6f, 1.0f, 1}, 0.35f, 0}, {"BallStripe", {1.0f, 1.0f, 1.0f, 1}, 0.35f, 0}});
}

ModelAsset Ring() {
    Mesh m = Named({"band", "stone"});
    // Turned upright, the band spans 0.41 + 0.07 to either side of its centre line's lowest and
    // highest points: it touches y = 0 below and reaches 0.82 above.
    AddPart(m, Torus(0.34f, 0.07f, 40, 12), Place({0, 0.41f, 0}, {90, 0, 0}), 0);
    Mesh stone = Lathe({{0, 0}, {0.15f, 0.12f}, {0.1f, 0.19f}, {0, 0.19f}}, 8, true);
    stone.MakeFaceted();
    stone.Finish();
    // The stone's point starts at 0.79, which sinks it 0.03 into the top of the band.
    AddPart(m, stone, Place({0, 0.79f, 0}), 1);
    return Item("item_ring", "golden ring with a stone", std::move(m),
                {{"RingGold", kGold, 0.25f, 0.9f}, {"RingStone", {0.95f, 0.3f, 0.6f, 0.9f}, 0.1f, 0.1f}});
}

ModelAsset Cupcake() {
    Mesh m = Named({"cup", "frosting", "cherry"});
    AddPart(m, Lathe({{0, 0}, {0.26f, 0}, {0.36f, 0.38f}, {0.33f, 0.4f}, {0, 0.4f}}, 16, true), glm::mat4(1),
            0);
    std::vector<glm::vec2> frosting;
    for (int k = 0; k <= 10; ++k) {
        const float a = 0.5f * kPi * static_cast<float>(k) / 10.0f;
        // The sine ripples the dome's radius by up to 6 percent. The last radius is set to 0
        // outright, as a rounded cosine of 90 degrees need not be exactly 0 and the profile should
        // end on the axis.
        frosting.emplace_back(k == 10 ? 0.0f : 0.42f * std::cos(a) * (1.0f + 0.06f * std::sin(a * 9.0f)),
                              0.36f + 0.36f * std::sin(a));
    }
    // Starts the profile on the axis, which closes the underside. The former first point moves to
    // index 1, so the next line must come after this one; it pulls that point in from 0.42 to
    // 0.36, near the cup's width at that height.
    frosting.insert(frosting.begin(), glm::vec2(0, 0.36f));
    frosting[1].x = 0.36f;
    AddPart(m, Lathe(frosting, 28), glm::mat4(1), 1);
    // The frosting ends at 0.72 and the cherry begins at 0.69, so it sits slightly sunk.
    AddPart(m, Ellipsoid({0.11f, 0.11f, 0.11f}, 14, 8), Place({0, 0.8f, 0}), 2);
    return Item("item_cupcake", "cupcake with frosting and a cherry", std::move(m),
                {{"CupcakeCup", {0.45f, 0.75f, 1.0f, 1}, 0.6f, 0},
                 {"Frosting", {1.0f, 0.8f, 0.9f, 1}, 0.5f, 0},
                 {"Cherry", {0.85f, 0.05f, 0.15f, 1}, 0.2f, 0}});
}

ModelAsset Mushroom() {
    Mesh m = Named({"stem", "cap", "spots"});
    AddPart(m, Lathe({{0, 0}, {0.17f, 0}, {0.14f, 0.3f}, {0.16f, 0.45f}, {0, 0.45f}}, 18), glm::mat4(1), 0);
    // The underside starts at 0.38, below the stem's top at 0.45, so the stem ends inside the cap.
    std::vector<glm::vec2> cap{{0, 0.38f}};
    for (int k = 0; k <= 10; ++k) {
        const float a = 0.5f * kPi * static_cast<float>(k) / 10.0f;
        cap.emplace_back(k == 10 ? 0.0f : 0.5f * std::cos(a), 0.42f + 0.4f * std::sin(a));
    }
    AddPart(m, Lathe(cap, 28), glm::mat4(1), 1);
    const glm::vec3 spots[] = {{0.0f, 0.82f, 0.0f},
                               {0.3f, 0.7f, 0.12f},
                               {-0.22f, 0.72f, 0.24f},
                               {0.05f, 0.68f, -0.34f},
                               {-0.3f, 0.66f, -0.15f}};
    for (const glm::vec3& s : spots) {
        // Flattened discs laid on the cap, their thin axis along the cap's normal.
        const glm::vec3 n = glm::normalize(glm::vec3(s.x / 0.5f, (s.y - 0.42f) / 0.4f, s.z / 0.5f));
        // Tilt away from straight up. The clamp keeps a rounding error just past 1 from turning
        // the arc cosine into NaN.
        const float pitch = glm::degrees(std::acos(glm::clamp(n.y, -1.0f, 1.0f)));
        // Heading of that tilt about y. The pair relies on the pitch being applied before the yaw.
        // The top spot gives 0 and 0; the one at (0.3, 0.7, 0.12) gives about 43 and 68 degrees.
        const float yaw = glm::degrees(std::atan2(n.x, n.z));
        AddPart(m, Ellipsoid({0.08f, 0.03f, 0.08f}, 12, 6), Place(s, {pitch, yaw, 0}), 2);
    }
    return Item("item_mushroom", "red toadstool with white spots", std::move(m),
                {{"MushroomStem", {0.98f, 0.93f, 0.82f, 1}, 0.6f, 0},
                 {"MushroomCap", {0.9f, 0.15f, 0.12f, 1}, 0.4f, 0},
                 {"MushroomSpots", {1, 1, 1, 1}, 0.5f, 0}});
}

ModelAsset Fish() {
    Mesh m = Named({"body", "fins", "eyes"});
    AddPart(m, Ellipsoid({0.5f, 0.32f, 0.14f}), Place({0.1f, 0.32f, 0}), 0);
    const std::vector<glm::vec2> tail{{0, 0}, {-0.3f, -0.22f}, {-0.22f, 0}, {-0.3f, 0.22f}};
    // The tail's root lies at x = -0.32, inside the body, which ends at -0.4.
    AddPart(m, LoftPolygon(tail, {{1, -0.03f}, {1, 0.03f}}), Place({-0.32f, 0.32f, 0}, {-90, 0, 0}), 1);
    const std::vector<glm::vec2> fin{{0, 0}, {0.22f, 0}, {-0.12f, 0.16f}};
    // The fin's base at 0.6 is below the body's top of 0.64, which hides the joint.
    AddPart(m, LoftPolygon(fin, {{1, -0.025f}, {1, 0.025f}}), Place({0.0f, 0.6f, 0}, {-90, 0, 0}), 1);
    for (float side : {-1.0f, 1.0f})
        AddPart(m, Ellipsoid({0.05f, 0.05f, 0.03f}, 10, 6), Place({0.38f, 0.4f, side * 0.1f}), 2);
    return Item("item_fish", "little orange fish", std::move(m),
                {{"FishBody", {1.0f, 0.55f, 0.15f, 1}, 0.4f, 0},
                 {"FishFins", {1.0f, 0.9f, 0.7f, 1}, 0.4f, 0},
                 {"Eyes", kBlack, 0.2f, 0}});
}

ModelAsset Dice() {
    Mesh m = Named({"cube", "pips"});
    AddPart(m, RoundedSlab(Outline::RoundedRect(0.35f, 0.35f, 0.1f), 0.7f, 0.08f, 3, 48),
            Place({0, 0.35f, 0}), 0);
    // Pips sit half sunk into the faces: 1 on top, 6 below, 2 and 5 on x, 3 and 4 on z.
    auto pip = [&](const glm::vec3& at, const glm::vec3& euler) {
        AddPart(m, Ellipsoid({0.055f, 0.02f, 0.055f}, 10, 6), Place(at, euler), 1);
    };
    // f is the distance from the cube's centre to a face and o the spacing of the pips. The cube's
    // centre is at y = 0.35, hence the 0.35 added to heights below.
    const float f = 0.35f, o = 0.17f;
    pip({0, 0.35f + f, 0}, {0, 0, 0});
    for (float a : {-o, 0.0f, o}) {
        for (float b : {-o, o}) pip({a, 0.35f - f, b}, {0, 0, 0});
    }
    // A quarter turn about z points the pip's thin axis along x; for the z faces the turn is about
    // x instead.
    for (float s : {-1.0f, 1.0f}) pip({f, 0.35f + s * o, s * o}, {0, 0, 90});
    for (const glm::vec2 p :
         {glm::vec2(-o, -o), glm::vec2(o, o), glm::vec2(-o, o), glm::vec2(o, -o), glm::vec2(0, 0)})
        pip({-f, 0.35f + p.x, p.y}, {0, 0, 90});
    for (float s : {-1.0f, 0.0f, 1.0f}) pip({s * o, 0.35f + s * o, f}, {90, 0, 0});
    for (const glm::vec2 p : {glm::vec2(-o, -o), glm::vec2(o, o), glm::vec2(-o, o), glm::vec2(o, -o)})
        pip({p.x, 0.35f + p.y, -f}, {90, 0, 0});
    return Item(
        "item_dice", "toy dice", std::move(m),
        {{"DiceWhite", {0.97f, 0.97f, 0.95f, 1}, 0.4f, 0}, {"DicePips", {0.2f, 0.2f, 0.55f, 1}, 0.4f, 0}});
}

ModelAsset Coin() {
    Mesh m = Named({"coin", "stamp"});
    AddPart(m,
            Lathe({{0, -0.06f}, {0.44f, -0.06f}, {0.5f, -0.03f}, {0.5f, 0.03f}, {0.44f, 0.06f}, {0, 0.06f}},
                  32, true),
            glm::mat4(1), 0);
    const std::vector<glm::vec2> star = StarCorners(5, 0.26f, 0.11f);
    // The stamp is centred on the coin's face, so 0.02 of it stands out. The lower one is turned
    // over to make its narrower end face outward as well.
    for (float side : {-1.0f, 1.0f})
        AddPart(m, LoftPolygon(star, {{1, -0.02f}, {0.85f, 0.02f}}),
                Place({0, side * 0.06f, 0}, {side < 0 ? 180.0f : 0.0f, 0, 0}), 1);
    ModelAsset coin =
        Item("coin", "the flying coin of the bonus level, lying flat", std::move(m),
             {{"CoinGold", kGold, 0.3f, 0.9f}, {"CoinStamp", {1.0f, 0.9f, 0.45f, 1}, 0.25f, 0.9f}});
    // Item has set the category to "item", so this must come after that call.
    coin.category = "coin";
    return coin;
}

}  // namespace

// Appends without clearing, so entries already in the list stay ahead of these.
void BuildItems(std::vector<ModelAsset>& out) {
    out.push_back(Duck());
    out.push_back(Star());
    out.push_back(Heart());
    out.push_back(Gem());
    out.push_back(Ball());
    out.push_back(Ring());
    out.push_back(Cupcake());
    out.push_back(Mushroom());
    out.push_back(Fish());
    out.push_back(Dice());
    out.push_back(Coin());
}

}  // namespace lather::contentgen
