/*
 * Draws a library of interface pictures in code and returns them as named image assets. Shapes are
 * distance functions, negative inside, which a canvas fills, strokes or shadows in call order, so
 * later calls cover earlier ones. Coordinates have y pointing down and the shorter side of the
 * canvas equal to 1. BuildSprites passes one vector through the group functions, which append to
 * it; their drawing lambdas run at once inside Draw, so capturing locals by reference works.
 * Greyed and Silhouette instead work pixel by pixel on finished images.
 */
#include <cmath>
#include <functional>

#include "contentgen/TextureLibrary.h"

namespace lather::contentgen {

namespace {

using namespace sdf;

constexpr float kPi = 3.14159265358979f;
constexpr int kIconSize = 256;

// Unpacks 0xRRGGBB into channels from 0 to 1, with alpha passed separately; bits above the lowest
// 24 are masked off. For example 0xff9ac0 gives about (1.0, 0.604, 0.753).
glm::vec4 Hex(uint32_t hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 255) / 255.0f, static_cast<float>((hex >> 8) & 255) / 255.0f,
            static_cast<float>(hex & 255) / 255.0f, alpha};
}

const glm::vec4 kOutline = Hex(0x4a2c45);
const glm::vec4 kShadow = Hex(0x2a1030, 0.35f);
const glm::vec4 kWhite = Hex(0xffffff);

// The house style of an icon: a soft drop shadow, a dark outline, then the fill.
void Badge(Canvas& c, const Sdf& shape, const Paint& fill, float outline = 0.035f) {
    // The three calls must keep this order, as each later layer hides the middle of the one before
    // and leaves just its rim showing.
    c.Shadow(shape, {0.0f, 0.025f}, 0.03f, kShadow);
    // Subtracting a constant from a signed distance moves the edge outwards, so the outline
    // follows any shape. The default 0.035 is about 9 pixels on a 256-pixel icon.
    c.Fill([shape, outline](glm::vec2 p) { return shape(p) - outline; }, kOutline);
    c.Fill(shape, fill);
}
void Badge(Canvas& c, const Sdf& shape, const glm::vec4& top, const glm::vec4& bottom,
           float outline = 0.035f) {
    // The gradient's ends are fixed canvas heights and not the shape's own top and bottom, so a
    // small shape shows just a part of the colour range.
    Badge(c, shape, VerticalGradient(top, bottom, 0.15f, 0.85f), outline);
}

// Returns 2 * tips points that alternate between the outer and inner radius. The angle starts at
// -pi/2, which is straight up because y points down, so with turn 0 the first tip is at the top.
// Five tips give ten points 36 degrees apart.
std::vector<glm::vec2> StarPoints(glm::vec2 centre, int tips, float outer, float inner, float turn = 0.0f) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 2 * tips; ++i) {
        const float a = -0.5f * kPi + turn + kPi * static_cast<float>(i) / static_cast<float>(tips);
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

// Expects fromAngle <= toAngle and fromAngle no lower than -pi, because the measured angle is only
// ever raised by whole turns and never lowered to fit the range.
Sdf Arc(glm::vec2 centre, float radius, float halfWidth, float fromAngle, float toAngle) {
    // A circular band limited to the angles [from, to] (radians, y down), with round ends.
    return [=](glm::vec2 p) {
        const glm::vec2 d = p - centre;
        // atan2 answers within [-pi, pi], so the loop lifts the angle to fromAngle or above. For
        // an arc from pi to 2 pi, a point straight above the centre has angle -1.57, becomes 4.71
        // and counts as inside the sweep.
        float a = std::atan2(d.y, d.x);
        while (a < fromAngle) a += 2 * kPi;
        if (a <= toAngle) return std::fabs(glm::length(d) - radius) - halfWidth;
        // Outside the sweep the nearest part of the arc is one of its two end points, so the
        // distance to the closer one, less the half width, forms the round caps.
        const glm::vec2 e0 = centre + radius * glm::vec2(std::cos(fromAngle), std::sin(fromAngle));
        const glm::vec2 e1 = centre + radius * glm::vec2(std::cos(toAngle), std::sin(toAngle));
        return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
    };
}

Sdf Speaker() {
    return Polygon(
        {{0.16f, 0.4f}, {0.3f, 0.4f}, {0.48f, 0.24f}, {0.48f, 0.76f}, {0.3f, 0.6f}, {0.16f, 0.6f}});
}

// Each stem ends at the height of its head's centre: the left one spans y 0.22 to 0.72 and the
// right one 0.14 to 0.64. Joining all parts into one shape lets Badge draw a single outline around
// the whole note, with no lines where parts meet.
Sdf Note() {
    Sdf heads = Union(Circle({0.33f, 0.72f}, 0.1f), Circle({0.69f, 0.64f}, 0.1f));
    Sdf stems = Union(RoundedBox({0.415f, 0.47f}, {0.025f, 0.25f}, 0.01f),
                      RoundedBox({0.775f, 0.39f}, {0.025f, 0.25f}, 0.01f));
    Sdf beam = Polygon({{0.39f, 0.2f}, {0.8f, 0.12f}, {0.8f, 0.24f}, {0.39f, 0.32f}});
    return Union(heads, Union(stems, beam));
}

Sdf Slash() {
    return Segment({0.2f, 0.2f}, {0.8f, 0.8f}, 0.05f);
}

// Strikes out an icon that is already drawn, so it must be called last. The half widths 0.085 and
// 0.05 differ by 0.035, which matches Badge's default outline.
void SlashOver(Canvas& c) {
    c.Fill(Segment({0.2f, 0.2f}, {0.8f, 0.8f}, 0.085f), kOutline);
    c.Fill(Slash(), Hex(0xff4a5a));
}

// Traces the rim as 192 points, 24 for each tooth, and varies the radius between 0.3 in the gaps
// and 0.38 on the teeth, then cuts out the axle hole.
Sdf Gear() {
    std::vector<glm::vec2> pts;
    const int teeth = 8, steps = 8 * 24;
    for (int i = 0; i < steps; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
        // Position within the current tooth, from 0 to 1. Rounding near a whole number may give
        // almost 0 or almost 1, but both lie in the gap between teeth, so the rim doesn't jump.
        const float phase = std::fmod(a * teeth / (2 * kPi), 1.0f);
        // Rises over phase 0.1 to 0.22, stays at 1 until 0.5 and falls back by 0.62, which slopes
        // the flanks. Point 6 has phase 0.25 and radius 0.38; point 18 has phase 0.75 and radius
        // 0.3.
        const float tooth = glm::smoothstep(0.1f, 0.22f, phase) * (1 - glm::smoothstep(0.5f, 0.62f, phase));
        const float r = 0.3f + 0.08f * tooth;
        pts.push_back(glm::vec2(0.5f) + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return Subtract(Polygon(pts), Circle({0.5f, 0.5f}, 0.12f));
}

// Samples a parametric heart curve at 96 points. Size is the distance from the centre down to the
// bottom tip: at t = pi the curve gives y = -17, and dividing by 17 makes that exactly one size.
Sdf Heart(glm::vec2 centre, float size) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 96; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / 96.0f;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve has y pointing up while the canvas has it pointing down, so y is negated to
        // keep the tip at the bottom.
        pts.push_back(centre + size / 17.0f * glm::vec2(x, -y));
    }
    return Polygon(pts);
}

// The image is w by h pixels, but draw works in canvas units, so the same shapes fit any
// resolution with the same proportions.
Image Draw(int w, int h, const std::function<void(Canvas&)>& draw) {
    Image img(w, h);
    Canvas c(img);
    draw(c);
    return img;
}

// Gives an icon the shared square size and the "icon" category. No border is set, so these are not
// 9-slice sprites.
void AddIcon(std::vector<ImageAsset>& out, std::string name, std::string description,
             const std::function<void(Canvas&)>& draw) {
    out.push_back({std::move(name), "icon", std::move(description), Draw(kIconSize, kIconSize, draw)});
}

// BuildSprites looks up some of these icons by exact name to make greyed copies, so renaming one
// here means changing its list too.
void Icons(std::vector<ImageAsset>& out) {
    AddIcon(out, "icon_coin", "coin", [](Canvas& c) {
        Badge(c, Circle({0.5f, 0.5f}, 0.36f), Hex(0xffe27a), Hex(0xf0a81e));
        c.Stroke(Circle({0.5f, 0.5f}, 0.27f), 0.03f, Hex(0xd88a10));
        c.Fill(Polygon(StarPoints({0.5f, 0.51f}, 5, 0.17f, 0.075f)), Hex(0xfff3c0));
        // With y down, angles from -2.6 to -1.9 lie between left and up, which puts the glint at
        // the upper left.
        c.Fill(Arc({0.5f, 0.5f}, 0.31f, 0.025f, -2.6f, -1.9f), Hex(0xffffff, 0.7f));
    });
    AddIcon(out, "icon_gem", "gem", [](Canvas& c) {
        const std::vector<glm::vec2> outline{
            {0.22f, 0.38f}, {0.35f, 0.22f}, {0.65f, 0.22f}, {0.78f, 0.38f}, {0.5f, 0.8f}};
        Badge(c, Polygon(outline), Hex(0x8fe3ff), Hex(0x2d8cf0));
        // The facets reuse corners of the outline so that their edges meet it exactly, and they
        // are translucent so that the gradient below still shows.
        c.Fill(Polygon({{0.35f, 0.22f}, {0.65f, 0.22f}, {0.58f, 0.38f}, {0.42f, 0.38f}}),
               Hex(0xe6f9ff, 0.8f));
        c.Fill(Polygon({{0.42f, 0.38f}, {0.58f, 0.38f}, {0.5f, 0.8f}}), Hex(0xbdeeff, 0.6f));
    });
    AddIcon(out, "icon_lock", "locked item", [](Canvas& c) {
        // The shackle goes first so that the body hides its lower ends. Its dark caps reach down
        // to y 0.505, while the body starts at 0.44. The wider dark arc under the narrower grey
        // one stands in for Badge's outline.
        c.Fill(Arc({0.5f, 0.42f}, 0.15f, 0.085f, kPi, 2 * kPi), kOutline);
        c.Fill(Arc({0.5f, 0.42f}, 0.15f, 0.05f, kPi, 2 * kPi), Hex(0xc9ced8));
        Badge(c, RoundedBox({0.5f, 0.62f}, {0.24f, 0.18f}, 0.05f), Hex(0xffd45a), Hex(0xf09a1a));
        c.Fill(Union(Circle({0.5f, 0.58f}, 0.045f), RoundedBox({0.5f, 0.66f}, {0.02f, 0.06f}, 0.01f)),
               kOutline);
    });
    AddIcon(out, "icon_home", "back to the main menu", [](Canvas& c) {
        Badge(c,
              Polygon({{0.5f, 0.18f},
                       {0.84f, 0.48f},
                       {0.74f, 0.48f},
                       {0.74f, 0.8f},
                       {0.26f, 0.8f},
                       {0.26f, 0.48f},
                       {0.16f, 0.48f}}),
              Hex(0xfff4f8), Hex(0xffc2d6));
        c.Fill(RoundedBox({0.5f, 0.68f}, {0.07f, 0.12f}, 0.03f), Hex(0xe8608a));
    });
    AddIcon(out, "icon_settings", "settings",
            [](Canvas& c) { Badge(c, Gear(), Hex(0xe9eef5), Hex(0xa9b4c6)); });
    AddIcon(out, "icon_sound_on", "sound effects on", [](Canvas& c) {
        Badge(c, Speaker(), Hex(0xffffff), Hex(0xd6def0));
        for (float r : {0.16f, 0.27f}) {
            // The dark band is drawn wider than the white one to outline it. The inner wave's
            // outline ends at radius 0.21 and the outer one's starts at 0.22, so the second pass
            // doesn't paint over the first.
            c.Fill(Arc({0.46f, 0.5f}, r, 0.05f, -0.8f, 0.8f), kOutline);
            c.Fill(Arc({0.46f, 0.5f}, r, 0.025f, -0.8f, 0.8f), kWhite);
        }
    });
    AddIcon(out, "icon_sound_off", "sound effects off", [](Canvas& c) {
        Badge(c, Speaker(), Hex(0xffffff), Hex(0xd6def0));
        SlashOver(c);
    });
    AddIcon(out, "icon_music_on", "music on",
            [](Canvas& c) { Badge(c, Note(), Hex(0xfff0a8), Hex(0xffb84a)); });
    AddIcon(out, "icon_music_off", "music off", [](Canvas& c) {
        Badge(c, Note(), Hex(0xfff0a8), Hex(0xffb84a));
        SlashOver(c);
    });
    // Shared by both vibration icons so that the phone looks the same in each; they differ just in
    // what is drawn over it.
    auto phone = [](Canvas& c) {
        Badge(c, RoundedBox({0.5f, 0.5f}, {0.14f, 0.26f}, 0.05f), Hex(0xc8f0ff), Hex(0x6cbcf0));
        c.Fill(RoundedBox({0.5f, 0.47f}, {0.09f, 0.18f}, 0.02f), Hex(0x2f4a6a));
    };
    AddIcon(out, "icon_vibration_on", "vibration on", [phone](Canvas& c) {
        phone(c);
        for (float side : {-1.0f, 1.0f}) {
            // A zigzag whose x offsets are multiplied by side, which mirrors it about x = 0.5. It
            // starts 0.21 from the centre, clear of the phone's outline at 0.175.
            c.Fill(Union(Segment({0.5f + side * 0.21f, 0.36f}, {0.5f + side * 0.26f, 0.44f}, 0.02f),
                         Union(Segment({0.5f + side * 0.26f, 0.44f}, {0.5f + side * 0.21f, 0.52f}, 0.02f),
                               Segment({0.5f + side * 0.21f, 0.52f}, {0.5f + side * 0.26f, 0.6f}, 0.02f))),
                   kOutline);
        }
    });
    AddIcon(out, "icon_vibration_off", "vibration off", [phone](Canvas& c) {
        phone(c);
        SlashOver(c);
    });
    AddIcon(out, "icon_ad_video", "watch an advert", [](Canvas& c) {
        Badge(c, RoundedBox({0.46f, 0.5f}, {0.26f, 0.2f}, 0.05f), Hex(0xb5ff9a), Hex(0x3fbf4a));
        // The lens has its own badge, drawn after the body, so its outline separates the two
        // parts. The body's right edge and the lens's left edge share x = 0.72.
        Badge(c, Polygon({{0.72f, 0.44f}, {0.86f, 0.34f}, {0.86f, 0.66f}, {0.72f, 0.56f}}), Hex(0xb5ff9a),
              Hex(0x3fbf4a));
        c.Fill(Polygon({{0.39f, 0.38f}, {0.57f, 0.5f}, {0.39f, 0.62f}}), kWhite);
    });
    AddIcon(out, "icon_gift", "gift", [](Canvas& c) {
        Badge(c, RoundedBox({0.5f, 0.62f}, {0.26f, 0.2f}, 0.03f), Hex(0xff9ac0), Hex(0xe2497d));
        Badge(c, RoundedBox({0.5f, 0.38f}, {0.3f, 0.07f}, 0.03f), Hex(0xffb3cf), Hex(0xf0629a));
        // The ribbon spans y 0.30 to 0.82, across both lid and box, so it has to come after both.
        // The bow loops then go over its top end.
        c.Fill(RoundedBox({0.5f, 0.56f}, {0.05f, 0.26f}, 0.0f), Hex(0xffe27a));
        for (float side : {-1.0f, 1.0f}) {
            c.Fill(Ring(Circle({0.5f + side * 0.1f, 0.24f}, 0.07f), 0.03f), kOutline);
            c.Fill(Ring(Circle({0.5f + side * 0.1f, 0.24f}, 0.07f), 0.015f), Hex(0xffe27a));
        }
    });
    AddIcon(out, "icon_calendar", "daily rewards", [](Canvas& c) {
        Badge(c, RoundedBox({0.5f, 0.54f}, {0.3f, 0.27f}, 0.05f), Hex(0xffffff), Hex(0xe6e1f0));
        // Intersecting the header band with the page's own box gives the header the page's rounded
        // top corners. The band is slightly wider than the page, so the page alone decides the
        // side edges.
        c.Fill(Intersect(RoundedBox({0.5f, 0.54f}, {0.3f, 0.27f}, 0.05f),
                         RoundedBox({0.5f, 0.31f}, {0.32f, 0.06f}, 0.0f)),
               Hex(0xff6f91));
        // Three columns at x 0.33, 0.50 and 0.67 by two rows at y 0.50 and 0.65, all below the
        // header, which ends at y 0.37.
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 2; ++j)
                c.Fill(
                    RoundedBox({0.33f + 0.17f * static_cast<float>(i), 0.5f + 0.15f * static_cast<float>(j)},
                               {0.05f, 0.045f}, 0.015f),
                    Hex(0xc7bfe0));
        }
        for (float x : {0.36f, 0.64f}) c.Fill(RoundedBox({x, 0.25f}, {0.025f, 0.07f}, 0.02f), kOutline);
    });
    AddIcon(out, "icon_check", "done", [](Canvas& c) {
        // The strokes share the point (0.43, 0.69) and are joined before Badge, so the outline
        // runs round the whole tick and doesn't cross the corner.
        Sdf tick = Union(Segment({0.26f, 0.52f}, {0.43f, 0.69f}, 0.07f),
                         Segment({0.43f, 0.69f}, {0.76f, 0.3f}, 0.07f));
        Badge(c, tick, Hex(0x9bf58a), Hex(0x35b84a));
    });
    AddIcon(out, "icon_close", "close", [](Canvas& c) {
        Badge(c, Circle({0.5f, 0.5f}, 0.34f), Hex(0xff8a8a), Hex(0xe0344a));
        c.Fill(Union(Segment({0.37f, 0.37f}, {0.63f, 0.63f}, 0.05f),
                     Segment({0.63f, 0.37f}, {0.37f, 0.63f}, 0.05f)),
               kWhite);
    });
    AddIcon(out, "icon_play", "play", [](Canvas& c) {
        Badge(c, Circle({0.5f, 0.5f}, 0.36f), Hex(0x9bf58a), Hex(0x35b84a));
        // The triangle's box is off centre on purpose: its centroid is at x = (0.42 + 0.42 + 0.68)
        // / 3, about 0.507, which looks centred in the circle.
        c.Fill(Polygon({{0.42f, 0.33f}, {0.68f, 0.5f}, {0.42f, 0.67f}}), kWhite);
    });
    AddIcon(out, "icon_star", "star", [](Canvas& c) {
        // The centre is below 0.5 because a five-pointed star reaches 0.36 up but only about 0.29
        // down. At 0.53 it spans y 0.17 to 0.82.
        Badge(c, Polygon(StarPoints({0.5f, 0.53f}, 5, 0.36f, 0.16f)), Hex(0xfff09a), Hex(0xffb020));
    });
    AddIcon(out, "icon_heart", "heart", [](Canvas& c) {
        Badge(c, Heart({0.5f, 0.5f}, 0.33f), Hex(0xff9aa8), Hex(0xe8304e));
    });
    AddIcon(out, "icon_privacy", "privacy policy", [](Canvas& c) {
        Badge(c,
              Polygon({{0.5f, 0.16f},
                       {0.78f, 0.26f},
                       {0.76f, 0.52f},
                       {0.5f, 0.84f},
                       {0.24f, 0.52f},
                       {0.22f, 0.26f}}),
              Hex(0xc9e6ff), Hex(0x5b93e0));
        c.Fill(Union(Segment({0.37f, 0.49f}, {0.47f, 0.59f}, 0.04f),
                     Segment({0.47f, 0.59f}, {0.65f, 0.37f}, 0.04f)),
               kWhite);
    });
    AddIcon(out, "icon_shop", "shop", [](Canvas& c) {
        // The handle ends at the bag's top edge, y 0.36, and its round caps reach lower, so the
        // bag is painted afterwards to cover them.
        c.Fill(Arc({0.5f, 0.36f}, 0.12f, 0.06f, kPi, 2 * kPi), kOutline);
        c.Fill(Arc({0.5f, 0.36f}, 0.12f, 0.03f, kPi, 2 * kPi), Hex(0xffe0ec));
        Badge(c, Polygon({{0.24f, 0.36f}, {0.76f, 0.36f}, {0.8f, 0.8f}, {0.2f, 0.8f}}), Hex(0xffb3cf),
              Hex(0xe2497d));
    });
    AddIcon(out, "icon_knife", "knives", [](Canvas& c) {
        Badge(c, Polygon({{0.2f, 0.62f}, {0.62f, 0.62f}, {0.86f, 0.36f}, {0.62f, 0.48f}, {0.2f, 0.48f}}),
              Hex(0xf4f7fa), Hex(0xb8c2cc));
        // The handle overlaps the blade's blunt end at x 0.2 and is drawn second, so no gap shows
        // between them.
        Badge(c, RoundedBox({0.13f, 0.57f}, {0.09f, 0.05f}, 0.04f), Hex(0x9a6a48), Hex(0x5e3a22));
    });
    AddIcon(out, "icon_mold", "molds", [](Canvas& c) {
        Badge(c, Polygon({{0.18f, 0.4f}, {0.82f, 0.4f}, {0.74f, 0.76f}, {0.26f, 0.76f}}), Hex(0xd8f3ff),
              Hex(0x8fc9ea));
        c.Fill(Polygon({{0.26f, 0.46f}, {0.74f, 0.46f}, {0.7f, 0.66f}, {0.3f, 0.66f}}), Hex(0xff9ac0));
    });
    AddIcon(out, "icon_soap", "soaps", [](Canvas& c) {
        Badge(c, RoundedBox({0.5f, 0.55f}, {0.32f, 0.2f}, 0.1f), Hex(0xffd0df), Hex(0xff8fb3));
        c.Fill(RoundedBox({0.42f, 0.47f}, {0.14f, 0.04f}, 0.04f), Hex(0xffffff, 0.7f));
        // Each vec3 packs one bubble: x and y are the centre and z is the radius.
        for (const glm::vec3 b : {glm::vec3(0.72f, 0.26f, 0.07f), glm::vec3(0.83f, 0.17f, 0.045f),
                                  glm::vec3(0.62f, 0.18f, 0.04f)}) {
            c.Stroke(Circle({b.x, b.y}, b.z), 0.02f, Hex(0x7ec8f0));
        }
    });
}

// A 9-slice sprite: the corners (border pixels) stay as drawn, the middle stretches.
void AddSliced(std::vector<ImageAsset>& out, std::string name, std::string category, std::string description,
               int w, int h, int border, const std::function<void(Canvas&)>& draw) {
    out.push_back({std::move(name),
                   std::move(category),
                   std::move(description),
                   Draw(w, h, draw),
                   {{"border", {border, border, border, border}}}});
}

void Buttons(std::vector<ImageAsset>& out) {
    // The lip is the darker colour of the button's lower edge, which makes it look raised.
    struct Colors {
        const char* name;
        uint32_t top, bottom, lip;
    };
    const Colors colors[] = {{"button_green", 0x9bf58a, 0x3fbf4a, 0x23863a},
                             {"button_blue", 0x8fd4ff, 0x3f8cf0, 0x2a5fb0},
                             {"button_orange", 0xffd27a, 0xff9a2a, 0xc0621a},
                             {"button_pink", 0xffb3cf, 0xf0629a, 0xb03a6a},
                             {"button_grey", 0xe4e6ea, 0xaab0ba, 0x7a808a}};
    for (const Colors& col : colors) {
        // 512 x 192 pixels: x runs over [0, 2.67], y over [0, 1].
        AddSliced(out, col.name, "button", "rounded button, 9-slice", 512, 192, 72, [&](Canvas& c) {
            // The body spans y 0.11 to 0.83 and the lip is the same box 0.06 lower, ending at
            // 0.89. Drawing the lip first leaves a strip of about 11 pixels visible under the
            // body.
            const Sdf body = RoundedBox({1.333f, 0.47f}, {1.24f, 0.36f}, 0.3f);
            c.Shadow(body, {0, 0.06f}, 0.04f, kShadow);
            c.Fill(RoundedBox({1.333f, 0.53f}, {1.24f, 0.36f}, 0.3f), Hex(col.lip));
            c.Fill(body, VerticalGradient(Hex(col.top), Hex(col.bottom), 0.12f, 0.82f));
            // A faint white bar near the top, drawn last, reads as a gloss on whatever colour lies
            // below.
            c.Fill(RoundedBox({1.333f, 0.26f}, {1.08f, 0.07f}, 0.07f), Hex(0xffffff, 0.35f));
        });
    }
    // The border is 0 because this button is meant to be scaled as a whole; a circle has no
    // straight middle to stretch.
    AddSliced(out, "button_round", "button", "round button base for icons", 256, 256, 0, [](Canvas& c) {
        c.Shadow(Circle({0.5f, 0.5f}, 0.42f), {0, 0.03f}, 0.03f, kShadow);
        c.Fill(Circle({0.5f, 0.53f}, 0.42f), Hex(0xb03a6a));
        c.Fill(Circle({0.5f, 0.5f}, 0.42f), VerticalGradient(Hex(0xffb3cf), Hex(0xf0629a), 0.1f, 0.9f));
        c.Fill(RoundedBox({0.5f, 0.24f}, {0.22f, 0.05f}, 0.05f), Hex(0xffffff, 0.35f));
    });
}

void Panels(std::vector<ImageAsset>& out) {
    AddSliced(out, "panel_main", "panel", "cream panel with a pink frame, 9-slice", 512, 512, 96,
              [](Canvas& c) {
                  // The frame's corner ends 0.04 + 0.12 = 0.16 from the edge, about 82 pixels, and
                  // so stays within the 96-pixel border. The cream box inside is 0.04 smaller on
                  // each side, which leaves a pink rim of about 20 pixels.
                  const Sdf frame = RoundedBox({0.5f, 0.5f}, {0.46f, 0.46f}, 0.12f);
                  c.Shadow(frame, {0, 0.02f}, 0.03f, kShadow);
                  c.Fill(frame, VerticalGradient(Hex(0xff9ac0), Hex(0xe8608a)));
                  c.Fill(RoundedBox({0.5f, 0.5f}, {0.42f, 0.42f}, 0.09f),
                         VerticalGradient(Hex(0xfffaf2), Hex(0xfff0e0)));
              });
    AddSliced(out, "panel_dark", "panel", "translucent dark backdrop, 9-slice", 256, 256, 64, [](Canvas& c) {
        c.Fill(RoundedBox({0.5f, 0.5f}, {0.48f, 0.48f}, 0.2f), Hex(0x1a0f24, 0.72f));
    });
    AddSliced(out, "panel_item_slot", "panel", "shop and reward slot, 9-slice", 256, 256, 64, [](Canvas& c) {
        const Sdf slot = RoundedBox({0.5f, 0.5f}, {0.44f, 0.44f}, 0.14f);
        c.Shadow(slot, {0, 0.02f}, 0.03f, kShadow);
        c.Fill(slot, Hex(0xffffff));
        c.Stroke(RoundedBox({0.5f, 0.5f}, {0.4f, 0.4f}, 0.11f), 0.025f, Hex(0xffc2d6));
    });
    AddSliced(out, "panel_item_selected", "panel", "highlight frame of the selected slot, 9-slice", 256, 256,
              64, [](Canvas& c) {
                  // Uses the same box, image size and border as panel_item_slot, so both stretch
                  // alike and this frame lines up over the slot. Nothing is filled, so the slot's
                  // contents stay visible.
                  c.Stroke(RoundedBox({0.5f, 0.5f}, {0.44f, 0.44f}, 0.14f), 0.05f, Hex(0x3fbf4a));
              });
    out.push_back({"panel_ribbon",
                   "panel",
                   "title ribbon",
                   Draw(768, 192,
                        [](Canvas& c) {
                            for (float side : {-1.0f, 1.0f}) {
                                // The canvas is 4 units wide, so the tails are centred at x 0.45
                                // and 3.55. They are painted before the band, which starts at x
                                // 0.5 and hides most of their inner part.
                                const float x = 2.0f + side * 1.55f;
                                c.Fill(Polygon({{x - 0.32f, 0.3f},
                                                {x + 0.32f, 0.3f},
                                                {x + 0.32f, 0.8f},
                                                {x, 0.62f},
                                                {x - 0.32f, 0.8f}}),
                                       Hex(0xc0406e));
                            }
                            const Sdf band = RoundedBox({2.0f, 0.45f}, {1.5f, 0.28f}, 0.08f);
                            c.Shadow(band, {0, 0.05f}, 0.04f, kShadow);
                            c.Fill(band, VerticalGradient(Hex(0xff9ac0), Hex(0xe8508a), 0.17f, 0.73f));
                        }),
                   {{"border", {128, 0, 128, 0}}}});
}

void Bars(std::vector<ImageAsset>& out) {
    AddSliced(out, "bar_background", "bar", "progress bar track, 9-slice", 512, 64, 30, [](Canvas& c) {
        // At 512 x 64 the canvas is 8 units wide. A radius equal to the half height of 0.4 makes
        // the ends full half circles.
        c.Fill(RoundedBox({4.0f, 0.5f}, {3.9f, 0.4f}, 0.4f), Hex(0x4a2c45, 0.55f));
    });
    AddSliced(out, "bar_fill", "bar", "progress bar fill (white: tint it), 9-slice", 512, 64, 30,
              [](Canvas& c) {
                  // The half height of 0.32 against the track's 0.4 leaves 0.08, about 5 pixels,
                  // of track above and below when the two are overlaid.
                  c.Fill(RoundedBox({4.0f, 0.5f}, {3.84f, 0.32f}, 0.32f), Hex(0xffffff));
              });
    AddSliced(out, "bar_fill_gradient", "bar", "progress bar fill, pink to gold, 9-slice", 512, 64, 30,
              [](Canvas& c) {
                  c.Fill(RoundedBox({4.0f, 0.5f}, {3.84f, 0.32f}, 0.32f), [](glm::vec2 p) {
                      // Blends along the full canvas width of 8 units, so p.x = 2 is a quarter of
                      // the way from pink to gold.
                      return glm::mix(Hex(0xff7aa8), Hex(0xffcc4a), std::clamp(p.x / 8.0f, 0.0f, 1.0f));
                  });
                  c.Fill(RoundedBox({4.0f, 0.34f}, {3.6f, 0.07f}, 0.07f), Hex(0xffffff, 0.4f));
              });
}

void Particles(std::vector<ImageAsset>& out) {
    out.push_back({"particle_confetti", "particle", "confetti piece (white: tinted per particle)",
                   Draw(64, 64, [](Canvas& c) {
                       c.Fill(RoundedBox({0.5f, 0.5f}, {0.36f, 0.2f}, 0.05f), Hex(0xffffff));
                   })});
    out.push_back({"particle_sparkle", "particle", "four-pointed sparkle", Draw(128, 128, [](Canvas& c) {
                       // A soft glow under the star: alpha falls in a straight line from 0.5 at
                       // the centre to 0 at radius 0.2.
                       c.Fill(Circle({0.5f, 0.5f}, 0.2f), [](glm::vec2 p) {
                           return Hex(0xffffff, 0.5f * (1 - glm::length(p - glm::vec2(0.5f)) / 0.2f));
                       });
                       c.Fill(Polygon(StarPoints({0.5f, 0.5f}, 4, 0.46f, 0.08f)), Hex(0xffffff));
                   })});
    out.push_back({"particle_bubble", "particle", "soap bubble", Draw(128, 128, [](Canvas& c) {
                       c.Fill(Circle({0.5f, 0.5f}, 0.44f), [](glm::vec2 p) {
                           const float r = glm::length(p - glm::vec2(0.5f)) / 0.44f;
                           return glm::vec4(0.85f + 0.15f * p.x, 0.9f, 1.0f,
                                            0.08f + 0.5f * std::pow(r, 6.0f));
                       });
                       c.Fill(Arc({0.5f, 0.5f}, 0.32f, 0.035f, -2.7f, -1.9f), Hex(0xffffff, 0.9f));
                   })});
    out.push_back({"particle_drop", "particle", "liquid drop (white: tint it)", Draw(64, 64, [](Canvas& c) {
                       // At y 0.55 the circle is about 0.25 wide on each side and the triangle's
                       // base 0.24, so the base corners lie inside the circle and no step shows.
                       c.Fill(Union(Circle({0.5f, 0.62f}, 0.26f),
                                    Polygon({{0.5f, 0.1f}, {0.74f, 0.55f}, {0.26f, 0.55f}})),
                              Hex(0xffffff));
                   })});
    out.push_back(
        {"shadow_blob", "particle", "soft round shadow under objects", Draw(128, 128, [](Canvas& c) {
             c.Fill(Circle({0.5f, 0.5f}, 0.48f), [](glm::vec2 p) {
                 const float r = glm::length(p - glm::vec2(0.5f)) / 0.48f;
                 // Smoothstep flattens out at both ends, so the shadow fades to nothing with no
                 // visible edge. Alpha is 0.5 at the centre and 0.25 at half the radius.
                 return glm::vec4(0, 0, 0, 0.5f * (1 - glm::smoothstep(0.0f, 1.0f, r)));
             });
         })});
}

void Hints(std::vector<ImageAsset>& out) {
    auto arrow = [](Canvas& c, float turn) {
        // An arrow pointing down in the unit square, turned by `turn` radians about the centre.
        auto rot = [turn](glm::vec2 p) {
            const glm::vec2 d = p - glm::vec2(0.5f);
            return glm::vec2(0.5f) + glm::vec2(std::cos(turn) * d.x - std::sin(turn) * d.y,
                                               std::sin(turn) * d.x + std::cos(turn) * d.y);
        };
        std::vector<glm::vec2> pts{{0.4f, 0.14f}, {0.6f, 0.14f},  {0.6f, 0.56f}, {0.76f, 0.56f},
                                   {0.5f, 0.86f}, {0.24f, 0.56f}, {0.4f, 0.56f}};
        // The points are rotated before Badge runs, so the shadow still falls downwards and the
        // gradient stays vertical whichever way the arrow points.
        for (glm::vec2& p : pts) p = rot(p);
        Badge(c, Polygon(pts), Hex(0xffffff), Hex(0xe6ecf5), 0.03f);
    };
    out.push_back({"hint_swipe_down", "hint", "swipe-down gesture hint",
                   Draw(kIconSize, kIconSize, [&](Canvas& c) { arrow(c, 0.0f); })});
    out.push_back({"hint_swipe_up", "hint", "swipe-up gesture hint",
                   Draw(kIconSize, kIconSize, [&](Canvas& c) { arrow(c, kPi); })});
    // A quarter turn moves the tip from (0.5, 0.86) to (0.14, 0.5), which is the left side because
    // y points down.
    out.push_back({"hint_swipe_left", "hint", "drag-left gesture hint (tilt the jug)",
                   Draw(kIconSize, kIconSize, [&](Canvas& c) { arrow(c, 0.5f * kPi); })});
    out.push_back({"hint_touch", "hint", "touch point ring", Draw(kIconSize, kIconSize, [](Canvas& c) {
                       c.Fill(Circle({0.5f, 0.5f}, 0.16f), Hex(0xffffff, 0.85f));
                       c.Stroke(Circle({0.5f, 0.5f}, 0.3f), 0.04f, Hex(0xffffff, 0.6f));
                   })});
}

// Portrait backgrounds, 540 x 960 (half the 1080 x 1920 reference canvas): the shorter side is 1, so x
// runs over [0, 1] and y over [0, 1.78].
void Backdrops(std::vector<ImageAsset>& out) {
    // Scatters 26 bubbles using numbers derived from the seed, so each backdrop gets its own
    // layout. Alpha scales the fill, rim and glint together.
    auto bubbles = [](Canvas& c, uint32_t seed, float alpha) {
        uint32_t state = seed;
        auto next = [&state] {
            // A linear congruential generator that relies on unsigned arithmetic wrapping at 32
            // bits.
            state = state * 1664525u + 1013904223u;
            // Drops the 8 lowest bits, the least random ones in such a generator. The remaining 24
            // fit a float exactly, and dividing by 2^24 gives a value from 0 up to but not
            // including 1.
            return static_cast<float>(state >> 8) / 16777216.0f;
        };
        for (int i = 0; i < 26; ++i) {
            const glm::vec2 centre(next(), next() * 1.78f);
            // Multiplying two random values favours small results, so radii lie between 0.03 and
            // 0.12 with small bubbles more common.
            const float r = 0.03f + 0.09f * next() * next();
            c.Fill(Circle(centre, r), Hex(0xffffff, 0.12f * alpha));
            c.Stroke(Circle(centre, r), 0.006f, Hex(0xffffff, 0.5f * alpha));
            c.Fill(Arc(centre, r * 0.7f, r * 0.09f, -2.6f, -1.9f), Hex(0xffffff, 0.8f * alpha));
        }
    };
    out.push_back({"backdrop_menu", "backdrop", "main menu background: pastel gradient with soap bubbles",
                   Draw(540, 960, [&](Canvas& c) {
                       // The box reaches from -0.5 to 1.5 in x and from -0.11 to 1.89 in y, beyond
                       // the canvas on all sides, so no softened edge appears in the picture.
                       c.Fill(RoundedBox({0.5f, 0.89f}, {1.0f, 1.0f}, 0.0f),
                              VerticalGradient(Hex(0xffd6e6), Hex(0xc9e8ff), 0.0f, 1.78f));
                       bubbles(c, 7, 1.0f);
                   })});
    out.push_back({"backdrop_scene", "backdrop", "activity scenes' background behind the table",
                   Draw(540, 960, [&](Canvas& c) {
                       c.Fill(RoundedBox({0.5f, 0.89f}, {1.0f, 1.0f}, 0.0f),
                              VerticalGradient(Hex(0xd8f0ff), Hex(0xfff1f6), 0.0f, 1.78f));
                       bubbles(c, 21, 0.6f);
                   })});
    out.push_back({"transition_bubbles", "backdrop", "scene-change overlay: a screen of bubbles",
                   Draw(540, 960, [&](Canvas& c) {
                       c.Fill(RoundedBox({0.5f, 0.89f}, {1.0f, 1.0f}, 0.0f), Hex(0xffc2d9, 0.92f));
                       bubbles(c, 33, 1.0f);
                   })});
}

void Tabs(std::vector<ImageAsset>& out) {
    struct Tab {
        const char* name;
        const char* description;
        uint32_t top, bottom;
    };
    const Tab tabs[] = {{"tab_selected", "shop tab, highlighted, 9-slice", 0xffb3cf, 0xf0629a},
                        {"tab_unselected", "shop tab, not highlighted, 9-slice", 0xe9e2f0, 0xc4b8d4}};
    for (const Tab& t : tabs) {
        // 256 x 160: rounded at the top, square at the bottom where it meets the panel.
        AddSliced(out, t.name, "tab", t.description, 256, 160, 48, [&](Canvas& c) {
            // The first box ends at y 0.97 with rounded corners. The second, with radius 0, has
            // the same width and runs from 0.6 to 1.0, which squares off the bottom.
            const Sdf shape = Union(RoundedBox({0.8f, 0.55f}, {0.72f, 0.42f}, 0.2f),
                                    RoundedBox({0.8f, 0.8f}, {0.72f, 0.2f}, 0.0f));
            c.Fill(shape, VerticalGradient(Hex(t.top), Hex(t.bottom), 0.1f, 1.0f));
            c.Fill(RoundedBox({0.8f, 0.3f}, {0.55f, 0.05f}, 0.05f), Hex(0xffffff, 0.3f));
        });
    }
}

}  // namespace

// Keeps just the picture's alpha and replaces its colour. The two alphas multiply, so a half
// transparent pixel drawn with a colour of alpha 0.5 ends at 0.25.
Image Silhouette(const Image& picture, const glm::vec4& color) {
    Image out(picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x)
            out.At(x, y) = glm::vec4(glm::vec3(color), color.a * picture.At(x, y).a);
    }
    return out;
}

Image Greyed(const Image& picture) {
    Image out(picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const glm::vec4 p = picture.At(x, y);
            // Takes the perceived brightness, whose weights add up to 1, and squeezes it into 0.15
            // to 0.75: black becomes dark grey and white light grey. Low contrast is what makes
            // the icon look inactive.
            const float grey = 0.6f * glm::dot(glm::vec3(p), glm::vec3(0.299f, 0.587f, 0.114f)) + 0.15f;
            out.At(x, y) = glm::vec4(glm::vec3(grey), p.a);
        }
    }
    return out;
}

std::vector<ImageAsset> BuildSprites() {
    std::vector<ImageAsset> out;
    Icons(out);
    // Taken before the loop because the greyed copies go into the same vector; with out.size() as
    // the limit the loop would visit those copies as well.
    const size_t iconCount = out.size();
    for (size_t i = 0; i < iconCount; ++i) {
        const std::string& name = out[i].name;
        for (const char* category :
             {"icon_knife", "icon_mold", "icon_soap", "icon_gift", "icon_calendar", "icon_shop"}) {
            if (name == category)
                out.push_back({name + "_inactive", "icon",
                               out[i].description + ", greyed for a tab that is not selected",
                               Greyed(out[i].image)});
        }
    }
    Tabs(out);
    Backdrops(out);
    Buttons(out);
    Panels(out);
    Bars(out);
    Particles(out);
    Hints(out);
    return out;
}

}  // namespace lather::contentgen
