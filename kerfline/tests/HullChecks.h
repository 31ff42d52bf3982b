#pragma once

// What a closed cut must be, checked on a hull: its triangles, the volume they enclose, whether every
// edge is run once each way, and the area of its cap.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <glm/geometric.hpp>
#include <map>
#include <vector>

#include "kerfline/HullMesh.h"

namespace KerflineTest {

using Kerfline::HullMesh;

using Tri = std::array<glm::vec3, 3>;

inline std::vector<Tri> TrianglesOf(const std::vector<glm::vec3>& positions,
                                    const std::vector<std::vector<std::uint32_t>>& lists) {
    std::vector<Tri> out;
    for (const auto& idx : lists) {
        for (std::size_t j = 0; j + 2 < idx.size(); j += 3) {
            out.push_back({positions[idx[j]], positions[idx[j + 1]], positions[idx[j + 2]]});
        }
    }
    return out;
}

inline double Volume(const std::vector<Tri>& tris, glm::dvec3 origin) {
    double v = 0.0;
    for (const Tri& t : tris) {
        v += glm::dot(glm::dvec3(t[0]) - origin,
                      glm::cross(glm::dvec3(t[1]) - origin, glm::dvec3(t[2]) - origin));
    }
    return v / 6.0;
}

// Closed, oriented and manifold: with equal positions taken as one vertex, every edge is run once
// each way. Triangles with two corners at one place are left out (they have no edges of their own).
inline ::testing::AssertionResult ClosedAndOriented(const HullMesh& mesh) {
    std::map<std::array<float, 3>, int> ids;
    auto id = [&](glm::vec3 p) {
        return ids.emplace(std::array<float, 3>{p.x, p.y, p.z}, static_cast<int>(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> directed;
    for (const Tri& t : TrianglesOf(mesh.positions, mesh.submeshes)) {
        const int v[3] = {id(t[0]), id(t[1]), id(t[2])};
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            ++directed[{v[k], v[(k + 1) % 3]}];
        }
    }
    for (const auto& [edge, count] : directed) {
        const auto reverse = directed.find({edge.second, edge.first});
        if (count != 1 || reverse == directed.end() || reverse->second != 1) {
            return ::testing::AssertionFailure()
                   << "edge " << edge.first << "-" << edge.second << " runs " << count
                   << " times, its reverse " << (reverse == directed.end() ? 0 : reverse->second);
        }
    }
    return ::testing::AssertionSuccess();
}

inline double CapArea(const HullMesh& lower, glm::vec3 normal) {
    const glm::dvec3 n = glm::normalize(glm::dvec3(normal));
    const std::size_t capStart = lower.positions.size() - lower.capVertexCount;
    double area = 0.0;
    for (const auto& idx : lower.submeshes) {
        for (std::size_t j = 0; j + 2 < idx.size(); j += 3) {
            if (idx[j] >= capStart) {
                const glm::dvec3 a(lower.positions[idx[j]]);
                area += 0.5 * glm::dot(glm::cross(glm::dvec3(lower.positions[idx[j + 1]]) - a,
                                                  glm::dvec3(lower.positions[idx[j + 2]]) - a),
                                       n);
            }
        }
    }
    return area;
}

}  // namespace KerflineTest
