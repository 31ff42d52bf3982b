#include "contentgen/SoapBuilder.h"

#include <cmath>

#include "contentgen/RingStack.h"

namespace lather::contentgen {

namespace {

constexpr float kHalfPi = 1.57079632679f;
// Below this a vertex is too close to a plane for any layout to be accepted (world units).
constexpr float kMinimumClearance = 0.006f;

float Clearance(float value, const std::vector<float>& planes) {
    float best = 1e30f;
    for (float p : planes) best = std::min(best, std::fabs(value - p));
    return best;
}

// Tries offsets 0, +s, -s, +2s, ... up to `limit`: the first whose clearance reaches `margin`, else the
// one with the most clearance. False when even that stays under `minimum`.
template <typename ClearanceOf>
bool FindOffset(float step, float limit, float margin, float minimum, ClearanceOf clearanceOf, float& offset) {
    float bestClearance = -1;
    for (int k = 0; k * step <= limit; ++k) {
        for (float sign : {1.0f, -1.0f}) {
            const float o = sign * k * step;
            const float c = clearanceOf(o);
            if (c >= margin) {
                offset = o;
                return true;
            }
            if (c > bestClearance) {
                bestClearance = c;
                offset = o;
            }
            if (k == 0) break;
        }
    }
    return bestClearance >= minimum;
}

struct ProfilePoint {
    float inset;
    float y;
};

}  // namespace

bool SoapBuilder::Build(const SoapDesign& design, Mesh& mesh, std::string& error) {
    const Outline outline = design.outline.Centred();
    const float hx = outline.Max().x, hz = outline.Max().y, hy = design.height * 0.5f;
    const glm::vec3 size(2 * hx, 2 * hy, 2 * hz);
    const std::vector<float> xPlanes = design.grid.Planes(0, glm::vec3(0), size);
    const std::vector<float> yPlanes = design.grid.Planes(1, glm::vec3(0), size);
    const std::vector<float> zPlanes = design.grid.Planes(2, glm::vec3(0), size);
    const float margin = design.planeMargin;
    const float bevel = std::min(design.bevel, hy * 0.92f);
    if (bevel >= outline.MinCurvatureRadius() * 0.95f) {
        error = design.name + ": the edge rounding is as large as the outline's tightest curve; the faces would fold";
        return false;
    }
    const int segs = std::max(1, design.bevelSegments);
    const float angleStep = kHalfPi / segs;

    // Profile: quarter circles at the bottom and top edges; the angle of each ring is nudged so that
    // its height clears every layer plane. The flat faces at +-hy are the bounds themselves.
    std::vector<ProfilePoint> profile;
    std::vector<bool> topBevel;  // the upper half of the top edge's rounding, seen from above
    for (int part = 0; part < 2; ++part) {
        for (int j = 0; j <= segs; ++j) {
            const float a0 = part == 0 ? -kHalfPi + j * angleStep : j * angleStep;
            const bool extreme = (part == 0 && j == 0) || (part == 1 && j == segs);
            auto at = [&](float a) {
                const float inset = bevel * (1 - std::cos(a));
                const float y = part == 0 ? -hy + bevel * (1 + std::sin(a)) : hy - bevel + bevel * std::sin(a);
                return ProfilePoint{inset, y};
            };
            float offset = 0;
            if (!extreme && !FindOffset(angleStep * 0.02f, angleStep * 0.45f, margin, kMinimumClearance,
                                        [&](float o) { return Clearance(at(a0 + o).y, yPlanes); }, offset)) {
                error = design.name + ": no ring height clears the layer planes near y=" + std::to_string(at(a0).y);
                return false;
            }
            profile.push_back(at(a0 + offset));
            topBevel.push_back(part == 1 && 2 * j >= segs);
        }
    }

    const int n = design.outlineSamples;
    const float repeats = std::max(1.0f, std::round(outline.Perimeter() / design.textureWorldSize));
    RingStack stack;
    stack.u.resize(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) stack.u[static_cast<size_t>(i)] = repeats * i / n;
    float v = 0;
    for (size_t k = 0; k < profile.size(); ++k) {
        if (k > 0) v += std::hypot(profile[k].inset - profile[k - 1].inset, profile[k].y - profile[k - 1].y) / design.textureWorldSize;
        RingStack::Ring ring;
        ring.v = v;
        ring.planarUv = topBevel[k];
        for (int i = 0; i < n; ++i) {
            const float t0 = (i + 0.5f) / n;
            // Where a rounded edge runs almost along a plane, sliding along the outline is not enough:
            // such a point may also sink a little deeper into the edge. Only rounded rings may, since
            // the outline itself sets the bounds the grid is laid over.
            const float extraInsets[] = {0.0f, 0.006f, 0.012f, 0.02f, 0.03f};
            const int insetTries = profile[k].inset > 0.02f ? 5 : 1;
            float offset = 0, extra = 0;
            bool found = false;
            for (int tryIndex = 0; tryIndex < insetTries && !found; ++tryIndex) {
                extra = extraInsets[tryIndex];
                auto at = [&](float t) {
                    const Outline::Sample s = outline.At(t);
                    return s.point - (profile[k].inset + extra) * s.normal;
                };
                found = FindOffset(0.01f / n, 0.48f / n, margin, kMinimumClearance, [&](float o) {
                    const glm::vec2 p = at(t0 + o);
                    return std::min(Clearance(p.x, xPlanes), Clearance(p.y, zPlanes));
                }, offset);
            }
            if (!found) {
                error = design.name + ": no outline point clears the column and row planes near t=" + std::to_string(t0);
                return false;
            }
            const Outline::Sample sample = outline.At(t0 + offset);
            const glm::vec2 p = sample.point - (profile[k].inset + extra) * sample.normal;
            ring.points.emplace_back(p.x, profile[k].y, p.y);
        }
        stack.rings.push_back(std::move(ring));
    }
    stack.sideSubMesh = 0;
    stack.endCapSubMesh = 0;
    stack.startCapSubMesh = 1;
    stack.capUvScale = 1.0f / design.textureWorldSize;

    mesh = Mesh();
    mesh.EnsureSubMesh(0, "surface");
    mesh.EnsureSubMesh(1, "inner");
    stack.AddTo(mesh);
    // Sampling may miss an outline's extreme by a hair: centre the real bounds on the origin.
    const glm::vec3 centre = mesh.ComputeBounds().Centre();
    for (glm::vec3& p : mesh.positions) p -= centre;
    mesh.Finish();
    return true;
}

}  // namespace lather::contentgen
