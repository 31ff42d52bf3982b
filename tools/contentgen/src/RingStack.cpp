#include "contentgen/RingStack.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace lather::contentgen {

void RingStack::AddTo(Mesh& mesh) const {
    if (rings.size() < 2) return;
    const int n = static_cast<int>(rings[0].points.size());
    mesh.EnsureSubMesh(sideSubMesh);
    // Vertex per (ring, side of a crease, outline point, side of a corner or seam).
    std::map<std::tuple<int, int, int, int>, uint32_t> cache;
    std::map<std::tuple<int, int, int, int>, int> groups;
    auto vertex = [&](int k, bool above, int i, bool after) {
        const bool creased = rings[static_cast<size_t>(k)].crease && k > 0 && k + 1 < static_cast<int>(rings.size());
        const int ringSide = creased && above ? 1 : 0;
        const int point = i % n;
        const bool hard = hardCorners.size() == static_cast<size_t>(n) && hardCorners[static_cast<size_t>(point)];
        // The seam at point 0 splits the UVs; a hard corner also splits the normal.
        const int copy = (i == n) ? 1 : (i == 0 ? 0 : (hard && after ? 1 : 0));
        const int copyForGroup = hard ? (after ? 1 : 0) : 0;
        const Ring& ring = rings[static_cast<size_t>(k)];
        // The first planar ring above an outline-mapped one: the quads below it keep the outline
        // mapping, so no quad stretches between the two mappings (which squeezes the whole texture
        // into one band). Its two copies share the smooth group, so the normals stay smooth.
        const bool mappingJoin = ring.planarUv && k > 0 && !rings[static_cast<size_t>(k - 1)].planarUv;
        const bool planar = ring.planarUv && !(mappingJoin && !above);
        const auto key = std::make_tuple(k, ringSide, point, copy + (planar != ring.planarUv ? 2 : 0));
        const auto found = cache.find(key);
        if (found != cache.end()) return found->second;
        const auto groupKey = std::make_tuple(k, ringSide, point, copyForGroup);
        auto g = groups.find(groupKey);
        if (g == groups.end()) g = groups.emplace(groupKey, mesh.NewSmoothGroup()).first;
        const glm::vec3& p = ring.points[static_cast<size_t>(point)];
        const float uu = u.size() > static_cast<size_t>(i) ? u[static_cast<size_t>(i)] : static_cast<float>(i) / n;
        // The up-facing cap's planar axes: u along x, v along -z.
        const glm::vec2 uv = planar ? glm::vec2(p.x, -p.z) * capUvScale + 0.5f : glm::vec2(uu, ring.v);
        const uint32_t id = mesh.AddVertex(p, uv, g->second);
        cache.emplace(key, id);
        return id;
    };
    for (size_t k = 0; k + 1 < rings.size(); ++k) {
        const int lower = static_cast<int>(k), upper = static_cast<int>(k + 1);
        for (int i = 0; i < n; ++i) {
            // a, b on the lower ring; c, d above them. (a, c, b) faces outward for the profile
            // orientation documented in the header.
            const uint32_t a = vertex(lower, true, i, true);
            const uint32_t b = vertex(lower, true, i + 1, false);
            const uint32_t c = vertex(upper, false, i, true);
            const uint32_t d = vertex(upper, false, i + 1, false);
            // Split the quad along the diagonal that keeps it bulging outward: a quad whose rings were
            // sampled at slightly different places twists, and the other split would fold inward.
            const glm::vec3& pa = mesh.positions[a];
            const glm::vec3 outward = glm::cross(mesh.positions[c] - pa, mesh.positions[b] - pa);
            if (glm::dot(mesh.positions[d] - pa, outward) <= 0.0f) {
                mesh.AddTriangle(sideSubMesh, a, c, b);
                mesh.AddTriangle(sideSubMesh, b, c, d);
            } else {
                mesh.AddTriangle(sideSubMesh, a, c, d);
                mesh.AddTriangle(sideSubMesh, a, d, b);
            }
        }
    }
    const int last = static_cast<int>(rings.size()) - 1;
    if (startCap == CapStyle::Apex) AddApex(mesh, 0, startApex, startCapNormal, startCapSubMesh, [&](int i) { return vertex(0, true, i, true); });
    else AddCap(mesh, rings.front(), startCap, startCapNormal, startCapSubMesh);
    if (endCap == CapStyle::Apex) AddApex(mesh, last, endApex, endCapNormal, endCapSubMesh, [&](int i) { return vertex(last, false, i, false); });
    else AddCap(mesh, rings.back(), endCap, endCapNormal, endCapSubMesh);
}

template <typename VertexOf>
void RingStack::AddApex(Mesh& mesh, int ring, const glm::vec3& apex, const glm::vec3& normal, int subMesh, VertexOf vertexOf) const {
    const int n = static_cast<int>(rings[static_cast<size_t>(ring)].points.size());
    const float poleV = rings[static_cast<size_t>(ring)].v + (ring == 0 ? -0.05f : 0.05f);
    const int group = mesh.NewSmoothGroup();
    for (int i = 0; i < n; ++i) {
        // One pole vertex per wedge keeps the UVs from twisting; they share one smoothed normal.
        const float uu = u.size() > static_cast<size_t>(i + 1) ? 0.5f * (u[static_cast<size_t>(i)] + u[static_cast<size_t>(i + 1)]) : (i + 0.5f) / n;
        const uint32_t pole = mesh.AddVertex(apex, {uu, poleV}, group);
        mesh.AddTriangleFacing(subMesh, pole, vertexOf(i), vertexOf(i + 1), normal);
    }
}

void RingStack::AddCap(Mesh& mesh, const Ring& ring, CapStyle style, const glm::vec3& normal, int subMesh) const {
    if (style == CapStyle::None || style == CapStyle::Apex) return;
    const int n = static_cast<int>(ring.points.size());
    const int group = mesh.NewSmoothGroup();
    // Planar mapping in the cap's own plane.
    const glm::vec3 axisU = std::abs(normal.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::normalize(glm::cross(glm::vec3(0, 1, 0), normal));
    const glm::vec3 axisV = glm::cross(normal, axisU);
    auto uvOf = [&](const glm::vec3& p) { return glm::vec2(glm::dot(p, axisU), glm::dot(p, axisV)) * capUvScale + 0.5f; };
    std::vector<uint32_t> ids(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) ids[static_cast<size_t>(i)] = mesh.AddVertex(ring.points[static_cast<size_t>(i)], uvOf(ring.points[static_cast<size_t>(i)]), group);
    if (style == CapStyle::Fan) {
        glm::vec3 centre(0);
        for (const glm::vec3& p : ring.points) centre += p;
        centre /= static_cast<float>(n);
        const uint32_t c = mesh.AddVertex(centre, uvOf(centre), group);
        for (int i = 0; i < n; ++i) mesh.AddTriangleFacing(subMesh, c, ids[static_cast<size_t>(i)], ids[static_cast<size_t>((i + 1) % n)], normal);
        return;
    }
    // Ear clipping with no vertex inside the cap: the best-shaped valid ear first. Straight runs of
    // points (flat sides of an outline) are never clipped into zero-area triangles.
    std::vector<glm::vec2> flat(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) flat[static_cast<size_t>(i)] = {glm::dot(ring.points[static_cast<size_t>(i)], axisU), glm::dot(ring.points[static_cast<size_t>(i)], axisV)};
    auto cross2 = [](glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; };
    float area = 0;
    for (int i = 0; i < n; ++i) area += cross2(flat[static_cast<size_t>(i)], flat[static_cast<size_t>((i + 1) % n)]);
    const float orientation = area >= 0 ? 1.0f : -1.0f;
    std::vector<int> left(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) left[static_cast<size_t>(i)] = i;
    auto at = [&](int slot) { return flat[static_cast<size_t>(left[static_cast<size_t>(slot)])]; };
    auto allCollinearWithout = [&](int skip) {
        const int m = static_cast<int>(left.size());
        const int i0 = (skip + 1) % m, i1 = (skip + 2) % m;
        for (int k = 0; k < m; ++k) {
            if (k == skip || k == i0 || k == i1) continue;
            const glm::vec2 a = at(i1) - at(i0), b = at(k) - at(i0);
            if (std::fabs(cross2(a, b)) > 1e-5f * glm::length(a) * glm::length(b)) return false;
        }
        return true;
    };
    while (left.size() >= 3) {
        const int m = static_cast<int>(left.size());
        int best = -1;
        float bestQuality = -1;
        for (int k = 0; k < m; ++k) {
            const glm::vec2 p = at((k + m - 1) % m), c = at(k), q = at((k + 1) % m);
            const float turn = cross2(c - p, q - c) * orientation;
            // Straight or reflex corners are no ears; the sine test ignores float noise on straight runs.
            if (turn <= 1e-5f * glm::length(c - p) * glm::length(q - c)) continue;
            bool empty = true;
            for (int j = 0; j < m && empty; ++j) {
                if (j == k || j == (k + m - 1) % m || j == (k + 1) % m) continue;
                const glm::vec2 x = at(j);
                const float d1 = cross2(c - p, x - p) * orientation, d2 = cross2(q - c, x - c) * orientation, d3 = cross2(p - q, x - q) * orientation;
                if (d1 > 1e-9f && d2 > 1e-9f && d3 > 1e-9f) empty = false;
            }
            if (!empty) continue;
            if (m > 3 && allCollinearWithout(k)) continue;
            auto angle = [](glm::vec2 u, glm::vec2 w) { return std::acos(std::clamp(glm::dot(glm::normalize(u), glm::normalize(w)), -1.0f, 1.0f)); };
            const float quality = std::min({angle(p - c, q - c), angle(c - p, q - p), angle(p - q, c - q)});
            if (quality > bestQuality) {
                bestQuality = quality;
                best = k;
            }
        }
        if (best < 0) break;  // cannot happen for a simple polygon; leave the cap open for the validator
        mesh.AddTriangleFacing(subMesh, ids[static_cast<size_t>(left[static_cast<size_t>((best + m - 1) % m)])], ids[static_cast<size_t>(left[static_cast<size_t>(best)])],
                               ids[static_cast<size_t>(left[static_cast<size_t>((best + 1) % m)])], normal);
        left.erase(left.begin() + best);
    }
}

}  // namespace lather::contentgen
