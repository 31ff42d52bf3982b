/*
 * Holds the table of soap shapes and turns it into model assets. Entries builds the table afresh
 * on each call, one row per soap with its shape, cutting grid, category, texture name and colour.
 * BuildSoaps passes each design to SoapBuilder for the mesh, then attaches materials, texture
 * paths and the grid, while SoapDesigns returns the bare designs without building a mesh. Both
 * walk the same table, so a new row reaches both, in the same order.
 */
#include "contentgen/SoapLibrary.h"

#include <cmath>

namespace lather::contentgen {

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

struct SoapEntry {
    SoapDesign design;
    std::string category;
    std::string texture;  // suggested surface texture
    glm::vec4 color;
    std::string description;
};

std::vector<SoapEntry> Entries() {
    using C = Outline::Circle;
    std::vector<SoapEntry> e;
    auto add = [&](std::string name, Outline outline, float height, float bevel, CuttingGrid grid,
                   std::string category, std::string texture, glm::vec4 color, std::string description) {
        SoapDesign d;
        d.name = std::move(name);
        d.outline = std::move(outline);
        d.height = height;
        d.bevel = bevel;
        d.grid = grid;
        e.push_back({std::move(d), std::move(category), std::move(texture), color, std::move(description)});
    };
    add("soap_rounded_box", Outline::RoundedRect(2.0f, 1.4f, 0.45f), 1.8f, 0.3f, {5, 4, 4}, "soap",
        "soap_swirl_pink", {1.0f, 0.72f, 0.8f, 1}, "classic bar with rounded corners");
    add("soap_cylinder", Outline::CircleHull({{{0, 0}, 1.55f}}), 2.0f, 0.25f, {4, 4, 4}, "soap",
        "soap_swirl_mint", {0.66f, 0.93f, 0.82f, 1}, "round puck");
    add("soap_oval", Outline::Ellipse(2.0f, 1.35f), 1.6f, 0.65f, {5, 4, 3}, "soap", "soap_swirl_lavender",
        {0.8f, 0.72f, 0.98f, 1}, "pebble-like oval with soft edges");
    add("soap_hexagon", Outline::RoundedPolygon(6, 1.75f, 0.3f, 0.0f), 1.8f, 0.22f, {4, 5, 4}, "soap",
        "soap_swirl_lemon", {1.0f, 0.93f, 0.6f, 1}, "hexagonal prism");
    // The hull spans three circles, so the gap between the two lobes is bridged and no notch
    // appears. The tip reaches z = -1.35 - 0.4 = -1.75, the lobes reach z = 0.5 + 0.85 = 1.35.
    add("soap_heart",
        Outline::CircleHull({C{{0, -1.35f}, 0.4f}, C{{0.85f, 0.5f}, 0.85f}, C{{-0.85f, 0.5f}, 0.85f}}), 1.7f,
        0.3f, {5, 4, 5}, "soap", "soap_swirl_peach", {1.0f, 0.78f, 0.66f, 1},
        "heart-like convex shield, tip toward -z");
    add("soap_lozenge",
        Outline::CircleHull(
            {C{{1.75f, 0}, 0.45f}, C{{0, 1.15f}, 0.45f}, C{{-1.75f, 0}, 0.45f}, C{{0, -1.15f}, 0.45f}}),
        1.6f, 0.3f, {5, 4, 3}, "soap", "soap_swirl_sky", {0.68f, 0.84f, 1.0f, 1}, "rounded diamond");
    add("soap_pill", Outline::CircleHull({C{{1.0f, 0}, 1.2f}, C{{-1.0f, 0}, 1.2f}}), 1.7f, 0.4f, {5, 4, 3},
        "soap", "soap_swirl_pink", {1.0f, 0.72f, 0.8f, 1}, "capsule bar");
    add("soap_triangle", Outline::RoundedPolygon(3, 2.0f, 0.5f, 90.0f * kDegrees), 1.8f, 0.3f, {4, 4, 4},
        "soap", "soap_swirl_mint", {0.66f, 0.93f, 0.82f, 1}, "rounded triangle, one corner toward +z");
    add("soap_cube", Outline::RoundedRect(1.5f, 1.5f, 0.45f), 3.0f, 0.35f, {4, 6, 4}, "soap",
        "soap_swirl_lavender", {0.8f, 0.72f, 0.98f, 1}, "tall rounded cube");
    add("bonus_soap_block", Outline::RoundedRect(2.2f, 1.6f, 0.4f), 2.4f, 0.3f, {5, 6, 5}, "bonus_soap",
        "soap_swirl_gold", {1.0f, 0.84f, 0.4f, 1}, "large golden block for the bonus level");
    add("bonus_soap_round", Outline::CircleHull({{{0, 0}, 1.9f}}), 2.2f, 0.3f, {5, 5, 5}, "bonus_soap",
        "soap_swirl_gold", {1.0f, 0.84f, 0.4f, 1}, "large golden round soap");
    // Eight corners lie 45 degrees apart, so turning by half a step, 22.5 degrees, makes flat
    // sides rather than corners face the axes.
    add("bonus_soap_octagon", Outline::RoundedPolygon(8, 2.0f, 0.35f, 22.5f * kDegrees), 2.0f, 0.28f,
        {5, 6, 5}, "bonus_soap", "soap_swirl_gold", {1.0f, 0.84f, 0.4f, 1}, "large golden octagon");
    add("soap_menu", Outline::RoundedRect(1.8f, 1.2f, 0.6f), 1.2f, 0.5f, {4, 4, 4}, "menu_soap",
        "soap_swirl_pink", {1.0f, 0.72f, 0.8f, 1}, "plump pillow-shaped soap for the main menu");
    return e;
}

}  // namespace

// Slot order matters: BuildSoaps sets textures by position, with the surface at index 0 and the
// inside at index 1.
std::vector<MaterialSlot> SoapMaterials(const glm::vec4& surface, const glm::vec4& inner) {
    return {{"SoapSurface", surface, 0.45f, 0.0f}, {"SoapInner", inner, 0.7f, 0.0f}};
}

std::vector<SoapDesign> SoapDesigns() {
    std::vector<SoapDesign> designs;
    for (SoapEntry& e : Entries()) designs.push_back(e.design);
    return designs;
}

// Stops at the first design that fails to build. Assets finished before it stay in out, so a
// caller that gets false holds a partial list, and error is the string that was passed to
// SoapBuilder.
bool BuildSoaps(std::vector<ModelAsset>& out, std::string& error) {
    for (SoapEntry& e : Entries()) {
        ModelAsset asset;
        asset.name = e.design.name;
        asset.category = e.category;
        asset.description = e.description;
        if (!SoapBuilder::Build(e.design, asset.mesh, error)) return false;
        // The inside is the surface colour moved 55% of the way to cream. For pink, green goes
        // from 0.72 to 0.72 * 0.45 + 0.97 * 0.55 = 0.857.
        const glm::vec4 inner = glm::mix(e.color, glm::vec4(1.0f, 0.97f, 0.9f, 1.0f), 0.55f);
        asset.materials = SoapMaterials(e.color, inner);
        asset.materials[0].texture = "textures/" + e.texture + ".png";
        asset.materials[1].texture = "textures/soap_inside.png";
        asset.grid = e.design.grid;
        // Repeats the paths set on the two materials above, so both places must change together.
        asset.extra = {{"texture", "textures/" + e.texture + ".png"},
                       {"innerTexture", "textures/soap_inside.png"}};
        out.push_back(std::move(asset));
    }
    return true;
}

}  // namespace lather::contentgen
