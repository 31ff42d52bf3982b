/*
 * Generates meshes for basic solids, mostly by describing a shape as a stack of rings that
 * RingStack turns into triangles. Slab, lathe and container only compute a profile of offsets and
 * heights, which Sweep carries round an outline; the ellipsoid is a scaled lathe, tube and polygon
 * loft fill their own stacks, and the torus writes its vertex grid directly. Wherever a mesh is
 * created here, submeshes are ensured first, geometry is added next and Finish comes last. The
 * remaining helpers produce 2D point lists, or place a part and merge it into a larger mesh.
 */
#include "contentgen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

namespace lather::contentgen::shapes {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// Length of the profile step that ends at point k, so k must be at least 1. Sweep sums these to
// make v follow the surface rather than the height.
float ProfileLength(const std::vector<ProfilePoint>& profile, size_t k) {
    return std::hypot(profile[k].offset - profile[k - 1].offset, profile[k].y - profile[k - 1].y);
}

}  // namespace

// Every ring reuses the same outline samples, pushed along their normals by the profile offset, so
// point i lines up on all rings. Sides face outward where the profile climbs and inward where it
// descends, which is how a container gets its inner wall.
Mesh Sweep(const Outline& outline, const std::vector<ProfilePoint>& profile, int samples,
           const SweepCaps& caps, float textureWorldSize) {
    RingStack stack;
    const int n = std::max(3, samples);
    // A whole number of repeats makes the texture meet itself at the seam: a perimeter of 3.4 with
    // texture size 1 gives 3 repeats, slightly stretched. Very short outlines still get one.
    const float repeats = std::max(1.0f, std::round(outline.Perimeter() / textureWorldSize));
    // One entry more than there are points, because the seam point is used twice: with u 0 at the
    // start and u equal to the repeats at the end.
    stack.u.resize(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        stack.u[static_cast<size_t>(i)] = repeats * static_cast<float>(i) / static_cast<float>(n);
    std::vector<Outline::Sample> ring(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ring[static_cast<size_t>(i)] = outline.At(static_cast<float>(i) / static_cast<float>(n));
    float v = 0;
    for (size_t k = 0; k < profile.size(); ++k) {
        if (k > 0) v += ProfileLength(profile, k) / textureWorldSize;
        RingStack::Ring r;
        r.v = v;
        r.crease = profile[k].crease;
        for (const Outline::Sample& s : ring) {
            const glm::vec2 p = s.point + profile[k].offset * s.normal;
            r.points.emplace_back(p.x, profile[k].y, p.y);
        }
        stack.rings.push_back(std::move(r));
    }
    stack.sideSubMesh = caps.sideSubMesh;
    stack.startCap = caps.bottom;
    stack.endCap = caps.top;
    stack.startCapSubMesh = caps.bottomSubMesh;
    stack.endCapSubMesh = caps.topSubMesh;
    stack.startCapNormal = {0, -1, 0};
    stack.endCapNormal = caps.topFacesUp ? glm::vec3(0, 1, 0) : glm::vec3(0, -1, 0);
    stack.startApex = {0, caps.bottomApexY, 0};
    stack.endApex = {0, caps.topApexY, 0};
    stack.capUvScale = 1.0f / textureWorldSize;
    Mesh mesh;
    // AddTo ensures only the side submesh, so the highest index used by a cap has to be covered
    // here.
    mesh.EnsureSubMesh(std::max({caps.sideSubMesh, caps.bottomSubMesh, caps.topSubMesh}));
    stack.AddTo(mesh);
    mesh.Finish();
    return mesh;
}

Mesh RoundedSlab(const Outline& outline, float height, float bevel, int bevelSegments, int samples) {
    const float hy = height * 0.5f;
    // Rounding deeper than the outline's tightest curve would fold the faces over.
    bevel = std::min({bevel, 0.9f * outline.MinCurvatureRadius(), 0.95f * hy});
    const int segs = std::max(1, bevelSegments);
    std::vector<ProfilePoint> profile;
    for (int j = 0; j <= segs; ++j) {
        // The bottom arc runs from -90 to 0 degrees, so it starts inset by the full bevel at -hy
        // and ends on the outline at -hy + bevel. The top arc mirrors it from 0 to 90 degrees.
        const float a = -0.5f * kPi + 0.5f * kPi * static_cast<float>(j) / static_cast<float>(segs);
        profile.push_back({-bevel * (1 - std::cos(a)), -hy + bevel * (1 + std::sin(a))});
    }
    for (int j = 0; j <= segs; ++j) {
        const float a = 0.5f * kPi * static_cast<float>(j) / static_cast<float>(segs);
        profile.push_back({-bevel * (1 - std::cos(a)), hy - bevel + bevel * std::sin(a)});
    }
    return Sweep(outline, profile, samples);
}

// Points must run from bottom to top, and at least two must remain after the poles are taken off,
// since RingStack adds nothing for fewer than two rings.
Mesh Lathe(const std::vector<glm::vec2>& radiusHeight, int slices, bool creaseEveryRing) {
    SweepCaps caps;
    std::vector<ProfilePoint> profile;
    const float kPoleRadius = 1e-5f;
    size_t first = 0, last = radiusHeight.size();
    // A pole level with its neighbour is a flat face: it gets a hard edge.
    auto flatEnd = [&](size_t pole, size_t next) {
        return std::fabs(radiusHeight[pole].y - radiusHeight[next].y) < 1e-4f;
    };
    // A pole becomes a cap instead of a ring, whose points would all coincide. An apex joins the
    // side's own vertices and keeps the shading smooth; a fan makes new vertices with their own
    // smooth group, which gives the hard edge.
    if (radiusHeight.front().x <= kPoleRadius) {
        caps.bottom = flatEnd(0, 1) ? RingStack::CapStyle::Fan : RingStack::CapStyle::Apex;
        caps.bottomApexY = radiusHeight.front().y;
        first = 1;
    }
    if (radiusHeight.back().x <= kPoleRadius) {
        caps.top = flatEnd(radiusHeight.size() - 1, radiusHeight.size() - 2) ? RingStack::CapStyle::Fan
                                                                             : RingStack::CapStyle::Apex;
        caps.topApexY = radiusHeight.back().y;
        last -= 1;
    }
    for (size_t k = first; k < last; ++k)
        profile.push_back({radiusHeight[k].x - 1.0f, radiusHeight[k].y, creaseEveryRing});
    return Sweep(Outline::CircleHull({{{0, 0}, 1.0f}}), profile, slices, caps);
}

// Lathes a unit sphere from south to north pole and then stretches it. Both poles are dropped as
// rings, so stacks must be at least 3 to leave two.
Mesh Ellipsoid(const glm::vec3& radii, int slices, int stacks) {
    std::vector<glm::vec2> profile;
    for (int k = 0; k <= stacks; ++k) {
        const float a = kPi * static_cast<float>(k) / static_cast<float>(stacks);
        profile.emplace_back(k == 0 || k == stacks ? 0.0f : std::sin(a), -std::cos(a));
    }
    Mesh mesh = Lathe(profile, slices);
    mesh.Transform(glm::scale(glm::mat4(1), radii));
    return mesh;
}

Mesh Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
    Mesh mesh;
    mesh.EnsureSubMesh(0);
    std::map<std::pair<int, int>, int> groups;
    std::vector<std::vector<uint32_t>> ids(static_cast<size_t>(majorSegments) + 1,
                                           std::vector<uint32_t>(static_cast<size_t>(minorSegments) + 1));
    for (int i = 0; i <= majorSegments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(majorSegments);
        for (int j = 0; j <= minorSegments; ++j) {
            const float b = kTwoPi * static_cast<float>(j) / static_cast<float>(minorSegments);
            const float r = majorRadius + minorRadius * std::cos(b);
            const glm::vec3 p(r * std::cos(a), minorRadius * std::sin(b), r * std::sin(a));
            // The wrapped key gives the duplicate vertices on both seams one smooth group. With 16
            // major segments, i = 16 shares the group of i = 0 although their u values are 4 and
            // 0, so the texture splits but the shading does not.
            const auto key = std::make_pair(i % majorSegments, j % minorSegments);
            auto g = groups.find(key);
            if (g == groups.end()) g = groups.emplace(key, mesh.NewSmoothGroup()).first;
            ids[static_cast<size_t>(i)][static_cast<size_t>(j)] =
                mesh.AddVertex(p,
                               {static_cast<float>(i) / static_cast<float>(majorSegments) * 4.0f,
                                static_cast<float>(j) / static_cast<float>(minorSegments)},
                               g->second);
        }
    }
    for (int i = 0; i < majorSegments; ++i) {
        const float a = kTwoPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(majorSegments);
        for (int j = 0; j < minorSegments; ++j) {
            const float b = kTwoPi * (static_cast<float>(j) + 0.5f) / static_cast<float>(minorSegments);
            // Surface direction at the middle of the quad, half a step on in both angles; it tells
            // AddTriangleFacing which side is out.
            const glm::vec3 outward(std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a));
            const uint32_t p00 = ids[static_cast<size_t>(i)][static_cast<size_t>(j)],
                           p10 = ids[static_cast<size_t>(i + 1)][static_cast<size_t>(j)];
            const uint32_t p01 = ids[static_cast<size_t>(i)][static_cast<size_t>(j + 1)],
                           p11 = ids[static_cast<size_t>(i + 1)][static_cast<size_t>(j + 1)];
            mesh.AddTriangleFacing(0, p00, p10, p11, outward);
            mesh.AddTriangleFacing(0, p00, p11, p01, outward);
        }
    }
    mesh.Finish();
    return mesh;
}

// The path lies in the xy plane, so z serves as a fixed binormal and the rings cannot twist. It
// needs at least two points, and the neighbours used for a tangent must differ, or normalizing a
// zero vector spoils the ring.
Mesh Tube(const std::vector<glm::vec2>& path, float radius, int sides) {
    RingStack stack;
    const glm::vec3 binormal(0, 0, 1);
    auto tangentAt = [&](size_t k) {
        // Inner points take the direction from the previous to the next point, which tilts the
        // ring halfway into a bend; the ends use their single segment.
        const glm::vec2 a = path[k == 0 ? 0 : k - 1], b = path[std::min(k + 1, path.size() - 1)];
        return glm::normalize(glm::vec3(b - a, 0.0f));
    };
    float length = 0;
    for (size_t k = 0; k < path.size(); ++k) {
        if (k > 0) length += glm::length(path[k] - path[k - 1]);
        const glm::vec3 t = tangentAt(k);
        // (normal, tangent, binormal) turn like (x, y, z) for a tube running up y.
        const glm::vec3 n = glm::cross(t, binormal);
        RingStack::Ring ring;
        // With no u values set, RingStack runs u once from 0 to 1 round the tube, so dividing by
        // the circumference gives v the same scale.
        ring.v = length / (kTwoPi * radius);
        for (int i = 0; i < sides; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
            ring.points.push_back(glm::vec3(path[k], 0.0f) +
                                  radius * (std::cos(a) * n + std::sin(a) * binormal));
        }
        stack.rings.push_back(std::move(ring));
    }
    stack.startCap = RingStack::CapStyle::Fan;
    stack.endCap = RingStack::CapStyle::Fan;
    stack.startCapNormal = -tangentAt(0);
    stack.endCapNormal = tangentAt(path.size() - 1);
    Mesh mesh;
    mesh.EnsureSubMesh(0);
    stack.AddTo(mesh);
    mesh.Finish();
    return mesh;
}

// Returns segments + 1 points including both end points, evenly spaced in t but not in distance.
// The count must be positive, since zero would divide by zero.
std::vector<glm::vec2> Bezier(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& p2,
                              const glm::vec2& p3, int segments) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments), s = 1 - t;
        pts.push_back(s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3);
    }
    return pts;
}

// The profile climbs the outside from the underside at -floorThickness, crosses the rim and
// descends the inside to the cavity floor at y 0. Offsets count outward from the cavity outline,
// so the inner wall stands gap away from it.
Mesh Container(const Outline& cavity, float gap, float depth, float wallThickness, float floorThickness,
               int samples) {
    const float outer = gap + wallThickness;
    const float bevel = std::min(wallThickness, floorThickness) * 0.5f;
    std::vector<ProfilePoint> profile;
    // Rounded outer bottom edge.
    for (int j = 0; j <= 2; ++j) {
        const float a = -0.5f * kPi + 0.25f * kPi * static_cast<float>(j);
        profile.push_back({outer - bevel * (1 - std::cos(a)), -floorThickness + bevel * (1 + std::sin(a))});
    }
    profile.push_back({outer, depth});
    // Half-round rim from the outside over to the inside.
    const int rimSegments = 6;
    const float half = wallThickness * 0.5f;
    // Angles 0 and 180 degrees are skipped because the wall points at depth already stand there,
    // and repeating them would make zero-height quads. The rim's crest rises half a wall thickness
    // above depth.
    for (int j = 1; j < rimSegments; ++j) {
        const float a = kPi * static_cast<float>(j) / static_cast<float>(rimSegments);
        profile.push_back({gap + half + half * std::cos(a), depth + half * std::sin(a)});
    }
    profile.push_back({gap, depth});
    profile.push_back({gap, 0.0f, true});
    SweepCaps caps;
    caps.topFacesUp = true;
    return Sweep(cavity, profile, samples, caps);
}

Mesh LoftPolygon(const std::vector<glm::vec2>& givenCorners, const std::vector<LoftLevel>& levels,
                 float textureWorldSize, bool smooth) {
    // The ring stack faces outward only for counter-clockwise rings.
    std::vector<glm::vec2> corners = givenCorners;
    // Twice the signed area; only its sign matters. Corners (0,0), (0,1), (1,0) sum to -1, run
    // clockwise and get reversed.
    float area = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const glm::vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(corners.begin(), corners.end());
    RingStack stack;
    const size_t n = corners.size();
    stack.hardCorners.assign(n, !smooth);
    stack.u.resize(n + 1);
    float length = 0;
    for (size_t i = 0; i <= n; ++i) {
        if (i > 0) length += glm::length(corners[i % n] - corners[i - 1]);
        // Unlike in Sweep, u is not rounded to whole repeats: a perimeter of 5 with texture size 2
        // ends at 2.5, so the pattern may jump at the first corner. Lengths are those of the
        // unscaled polygon.
        stack.u[i] = length / textureWorldSize;
    }
    float v = 0;
    for (size_t k = 0; k < levels.size(); ++k) {
        // Only height counts here, so levels at the same y share one v even when their scales
        // differ.
        if (k > 0) v += std::fabs(levels[k].y - levels[k - 1].y) / textureWorldSize;
        RingStack::Ring ring;
        ring.v = v;
        ring.crease = !smooth;
        for (const glm::vec2& c : corners)
            ring.points.emplace_back(c.x * levels[k].scale, levels[k].y, c.y * levels[k].scale);
        stack.rings.push_back(std::move(ring));
    }
    stack.capUvScale = 1.0f / textureWorldSize;
    Mesh mesh;
    mesh.EnsureSubMesh(0);
    stack.AddTo(mesh);
    mesh.Finish();
    return mesh;
}

// Tips and notches alternate counter-clockwise from a tip straight up. Five points give ten
// corners, 36 degrees apart, with even indices on the outer radius.
std::vector<glm::vec2> StarCorners(int points, float outerRadius, float innerRadius) {
    std::vector<glm::vec2> corners;
    for (int i = 0; i < 2 * points; ++i) {
        const float a = 0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? outerRadius : innerRadius;
        corners.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return corners;
}

// The part is taken by value, so transforming it leaves the caller's mesh alone. Every submesh of
// the part maps to the one target index.
void AddPart(Mesh& target, Mesh part, const glm::mat4& transform, int subMesh) {
    part.Transform(transform);
    std::vector<int> map(part.subMeshes.size(), subMesh);
    target.Append(part, map);
}

glm::mat4 Place(const glm::vec3& position, const glm::vec3& eulerDegrees, const glm::vec3& scale) {
    // The game's order: z, then x, then y.
    glm::mat4 m = glm::translate(glm::mat4(1), position);
    m = glm::rotate(m, glm::radians(eulerDegrees.y), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(eulerDegrees.x), glm::vec3(1, 0, 0));
    m = glm::rotate(m, glm::radians(eulerDegrees.z), glm::vec3(0, 0, 1));
    return glm::scale(m, scale);
}

}  // namespace lather::contentgen::shapes
