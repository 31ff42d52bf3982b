/*
 * Turns a table of knife designs into meshes and appends one asset per design. Silhouette samples
 * two curves, the cutting edge and the spine, into a closed blade outline, and Designs pairs such
 * outlines with handle sizes and colours. BuildKnife then gives the outline thickness and sets
 * bolster, handle and rivets behind it, measured from the blade's rear end. Nothing is rescaled
 * afterwards, so the lengths in the table are final, and the origin ends up on the edge line
 * halfway along the blade.
 */
#include <cmath>

#include "contentgen/PropLibrary.h"
#include "contentgen/Shapes.h"

namespace lather::contentgen {

namespace {

constexpr float kPi = 3.14159265358979f;
// Full thickness, split evenly to both sides of the blade's middle plane.
constexpr float kBladeThickness = 0.07f;

// The designs fill these fields by position, so reordering them or inserting one in between
// changes what the table's values mean.
struct KnifeDesign {
    std::string name;
    std::string description;
    // Blade silhouette in (x, y): counter-clockwise, x from 0 (bolster) to the tip, the edge near y = 0.
    std::vector<glm::vec2> blade;
    float handleLength = 1.8f;
    float handleHeight = 0.38f;
    glm::vec4 handleColor{0.35f, 0.2f, 0.12f, 1};
    // Used when a design leaves out its last value, as the chef's knife does.
    glm::vec4 bladeColor{0.82f, 0.85f, 0.88f, 1};
};

// Edge from (0, 0) to the tip, then the spine back: `edge(t)` and `spine(t)` give y for t in [0, 1].
template <typename Edge, typename Spine>
std::vector<glm::vec2> Silhouette(float length, int steps, Edge edge, Spine spine) {
    // The outline is not closed by a repeated point: the last spine point, at x = 0, joins back to
    // the first edge point.
    std::vector<glm::vec2> pts;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        pts.emplace_back(t * length, edge(t));
    }
    for (int i = steps; i >= 0; --i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float y = spine(t);
        // Drops spine points that nearly touch the edge, so a pointed tip is stored once. The
        // chef's knife has both curves at 0.55 for t = 1 and loses that spine point, while the
        // cleaver has 0.06 and 1.2 there and keeps a blunt end. Both loops must sample the same t
        // for this test to work.
        if (y > edge(t) + 0.02f) pts.emplace_back(t * length, y);
    }
    return pts;
}

std::vector<KnifeDesign> Designs() {
    std::vector<KnifeDesign> knives;
    // The edge is flat for the first 60 percent, then rises as a parabola: t = 0.8 gives 0.55 *
    // 0.25 = 0.1375, and t = 1 gives 0.55, where the spine comes down to meet it.
    knives.push_back(
        {"knife_chef",
         "classic chef's knife with a curved edge",
         Silhouette(
             3.2f, 16, [](float t) { return t < 0.6f ? 0.0f : 0.55f * std::pow((t - 0.6f) / 0.4f, 2.0f); },
             [](float t) { return 0.8f - 0.25f * t * t; }),
         1.8f,
         0.38f,
         {0.32f, 0.19f, 0.11f, 1}});
    knives.push_back(
        {"knife_cleaver",
         "wide rectangular cleaver",
         Silhouette(
             2.8f, 12, [](float t) { return 0.06f * t * t; }, [](float t) { return 1.25f - 0.05f * t; }),
         1.6f,
         0.42f,
         {0.12f, 0.12f, 0.14f, 1}});
    knives.push_back(
        {"knife_santoku",
         "santoku with a straight edge and a dropping spine",
         Silhouette(
             3.0f, 16, [](float t) { return t < 0.85f ? 0.0f : 0.25f * (t - 0.85f) / 0.15f; },
             [](float t) { return t < 0.55f ? 0.85f : 0.85f - 0.6f * std::pow((t - 0.55f) / 0.45f, 1.6f); }),
         1.7f,
         0.36f,
         {0.55f, 0.36f, 0.2f, 1}});
    knives.push_back({"knife_bread",
                      "long bread knife with a scalloped edge",
                      Silhouette(
                          3.6f, 36,
                          [](float t) {
                              // The sine has 18 half waves and the outline 36 steps, so samples
                              // fall alternately on 0 and on a peak of 0.05. Change the two
                              // together; with 18 steps the samples would all hit zeros and the
                              // scallops would vanish. Beyond 0.95 the scallops stop, and from 0.9
                              // the edge climbs by 0.3.
                              return (t > 0.95f ? 0.0f : 0.05f * std::fabs(std::sin(t * 18.0f * kPi))) +
                                     (t > 0.9f ? 0.3f * (t - 0.9f) / 0.1f : 0.0f);
                          },
                          [](float) { return 0.6f; }),
                      1.8f,
                      0.36f,
                      {0.16f, 0.3f, 0.55f, 1}});
    knives.push_back(
        {"knife_butter",
         "round-tipped butter knife",
         Silhouette(
             2.6f, 20,
             [](float t) {
                 // Edge and spine are the two halves of an ellipse over the last fifth, meeting at
                 // 0.25. The max keeps a rounding error at t = 1 from feeding the square root a
                 // negative number.
                 return t < 0.8f
                            ? 0.0f
                            : 0.25f -
                                  0.25f * std::sqrt(std::max(0.0f, 1.0f - std::pow((t - 0.8f) / 0.2f, 2.0f)));
             },
             [](float t) {
                 return t < 0.8f
                            ? 0.5f
                            : 0.25f +
                                  0.25f * std::sqrt(std::max(0.0f, 1.0f - std::pow((t - 0.8f) / 0.2f, 2.0f)));
             }),
         1.9f,
         0.32f,
         {0.95f, 0.75f, 0.3f, 1},
         {0.9f, 0.88f, 0.8f, 1}});
    // Repeats the curves of knife_chef, so a change of that shape has to be made in both places to
    // keep them alike.
    knives.push_back(
        {"knife_golden",
         "gilded chef's knife",
         Silhouette(
             3.2f, 16, [](float t) { return t < 0.6f ? 0.0f : 0.55f * std::pow((t - 0.6f) / 0.4f, 2.0f); },
             [](float t) { return 0.8f - 0.25f * t * t; }),
         1.8f,
         0.4f,
         {0.1f, 0.08f, 0.08f, 1},
         {1.0f, 0.8f, 0.32f, 1}});
    knives.push_back(
        {"knife_candy",
         "pink candy-striped knife",
         Silhouette(
             2.9f, 16, [](float t) { return t < 0.7f ? 0.0f : 0.45f * std::pow((t - 0.7f) / 0.3f, 1.5f); },
             [](float) { return 0.7f; }),
         1.7f,
         0.38f,
         {1.0f, 0.5f, 0.7f, 1},
         {0.96f, 0.9f, 0.95f, 1}});
    return knives;
}

ModelAsset BuildKnife(const KnifeDesign& d) {
    using namespace shapes;
    float length = 0;
    // The outline starts at x = 0, so its largest x is the blade's length.
    for (const glm::vec2& p : d.blade) length = std::max(length, p.x);
    const float half = length * 0.5f;
    Mesh mesh;
    mesh.EnsureSubMesh(0, "blade");
    mesh.EnsureSubMesh(1, "handle");
    // The blade polygon is lofted along y and turned so that the loft runs along z.
    const Mesh blade = LoftPolygon(d.blade, {{1, -kBladeThickness / 2}, {1, kBladeThickness / 2}}, 2.0f);
    AddPart(mesh, blade, Place({-half, 0, 0}, {-90, 0, 0}), 0);
    // Leaves the handle's underside 0.08 above the edge line.
    const float handleMid = d.handleHeight * 0.5f + 0.08f;
    const float bolsterHeight = d.handleHeight * 1.25f;
    const Mesh bolster = RoundedSlab(Outline::RoundedRect(0.1f, 0.11f, 0.05f), bolsterHeight, 0.03f, 2, 24);
    // The bolster reaches from 0.04 inside the blade to 0.02 inside the handle, covering both
    // joints.
    AddPart(mesh, bolster, Place({-half - 0.06f, handleMid, 0}), 0);
    const float handleHalfZ = 0.13f;
    const Mesh handle =
        RoundedSlab(Outline::RoundedRect(d.handleLength * 0.5f, handleHalfZ, handleHalfZ * 0.9f),
                    d.handleHeight, 0.08f, 3, 48);
    AddPart(mesh, handle, Place({-half - 0.14f - d.handleLength * 0.5f, handleMid, 0}), 1);
    for (float along : {0.25f, 0.55f, 0.85f}) {
        // The rivet is 0.3 long and the handle 0.26 wide, so both heads show by 0.02. It is
        // modelled upright and turned to run along z.
        const Mesh rivet =
            Lathe({{0, -0.15f}, {0.045f, -0.15f}, {0.05f, 0.13f}, {0.03f, 0.15f}, {0, 0.15f}}, 12);
        // Fractions of the handle's length keep the spacing for any design. With a blade of 3.2
        // and a handle of 1.8, the rivets sit at x = -2.19, -2.73 and -3.27. They go into sub-mesh
        // 0 and share the blade's material.
        AddPart(mesh, rivet, Place({-half - 0.14f - d.handleLength * along, handleMid, 0}, {90, 0, 0}), 0);
    }
    ModelAsset asset;
    asset.name = d.name;
    asset.category = "knife";
    asset.description = d.description;
    asset.mesh = std::move(mesh);
    asset.materials = {{"KnifeBlade", d.bladeColor, 0.25f, 0.9f},
                       {"KnifeHandle", d.handleColor, 0.55f, 0.0f}};
    // Records the placement made above, so these values must change along with it.
    asset.extra = {{"edge", "along x at y = 0, origin at the middle of the edge, handle toward -x"},
                   {"bladeLength", length}};
    return asset;
}

}  // namespace

void BuildKnives(std::vector<ModelAsset>& out) {
    for (const KnifeDesign& d : Designs()) out.push_back(BuildKnife(d));
}

}  // namespace lather::contentgen
