/*
 * Checks a generated mesh and describes the faults it finds as text. Validate runs the attribute
 * check first, because the later ones index and normalise without testing, then the closed-surface
 * check, and tests the facing just for a surface that passed it. Each check stops at its first
 * fault. Closedness and facing work on welded vertices, since vertices split at seams would look
 * like open edges. The convexity test and the signed volume are separate entry points that
 * Validate does not call.
 */
#include "contentgen/MeshValidator.h"

#include <cmath>
#include <map>
#include <numeric>
#include <unordered_map>

namespace lather::contentgen {

namespace {

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Maps every vertex to the first vertex at (nearly) the same position.
std::vector<uint32_t> Weld(const Mesh& mesh, float tolerance) {
    // Each position is rounded to a grid cell as wide as the tolerance, which must be above zero.
    // With 0.01, x values 1.001 and 1.004 both round to cell 100 and meet if y and z agree as
    // well.
    std::map<std::tuple<long, long, long>, uint32_t> cells;
    std::vector<uint32_t> welded(mesh.positions.size());
    const float inv = 1.0f / tolerance;
    for (uint32_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3& p = mesh.positions[i];
        const auto key =
            std::make_tuple(std::lround(p.x * inv), std::lround(p.y * inv), std::lround(p.z * inv));
        // emplace leaves an existing entry alone, so a cell keeps its lowest vertex index and a
        // first vertex maps to itself.
        welded[i] = cells.emplace(key, i).first->second;
    }
    return welded;
}

std::string Str(float v) {
    return std::to_string(v);
}

}  // namespace

std::vector<std::string> MeshValidator::Validate(const Mesh& mesh, const Options& options) {
    std::vector<std::string> faults;
    if (std::string f = CheckAttributes(mesh); !f.empty()) {
        faults.push_back(f);
        return faults;  // the other checks index the attributes
    }
    if (options.requireClosed) {
        // Volume is meaningful only for a closed surface, so the facing test waits until this one
        // finds nothing.
        if (std::string f = CheckClosed(mesh, options.weldTolerance); !f.empty())
            faults.push_back(f);
        else if (std::string g = CheckOutward(mesh, options.weldTolerance); !g.empty())
            faults.push_back(g);
    }
    return faults;
}

std::string MeshValidator::CheckAttributes(const Mesh& mesh) {
    const size_t n = mesh.positions.size();
    if (n == 0) return "mesh has no vertices";
    if (mesh.normals.size() != n || mesh.tangents.size() != n || mesh.uvs.size() != n) {
        return "attribute counts differ from the vertex count " + std::to_string(n);
    }
    if (mesh.subMeshes.empty()) return "mesh has no sub-mesh";
    for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
        const auto& idx = mesh.subMeshes[s].indices;
        if (idx.empty()) return "sub-mesh " + std::to_string(s) + " is empty";
        if (idx.size() % 3 != 0)
            return "sub-mesh " + std::to_string(s) + " index count is not a multiple of 3";
        for (uint32_t i : idx) {
            if (i >= n)
                return "sub-mesh " + std::to_string(s) + " index " + std::to_string(i) + " out of range";
        }
        for (size_t t = 0; t < idx.size(); t += 3) {
            const glm::vec3 c = glm::cross(mesh.positions[idx[t + 1]] - mesh.positions[idx[t]],
                                           mesh.positions[idx[t + 2]] - mesh.positions[idx[t]]);
            // The cross product's length is twice the triangle's area. A NaN length passes here,
            // and the vertex loop below reports the non-finite position.
            if (glm::length(c) < 1e-10f)
                return "sub-mesh " + std::to_string(s) + " triangle " + std::to_string(t / 3) +
                       " is degenerate";
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (!Finite(mesh.positions[i]) || !Finite(mesh.normals[i]) || !Finite(glm::vec3(mesh.tangents[i])) ||
            !std::isfinite(mesh.uvs[i].x) || !std::isfinite(mesh.uvs[i].y)) {
            return "vertex " + std::to_string(i) + " has a non-finite attribute";
        }
        if (std::fabs(glm::length(mesh.normals[i]) - 1.0f) > 1e-3f)
            return "vertex " + std::to_string(i) + " normal is not unit length";
        if (std::fabs(glm::length(glm::vec3(mesh.tangents[i])) - 1.0f) > 1e-3f)
            return "vertex " + std::to_string(i) + " tangent is not unit length";
        if (std::fabs(std::fabs(mesh.tangents[i].w) - 1.0f) > 1e-6f)
            return "vertex " + std::to_string(i) + " tangent w is not +-1";
        // For unit vectors this is the cosine of the angle, so about 0.6 degrees off square is
        // accepted.
        if (std::fabs(glm::dot(mesh.normals[i], glm::vec3(mesh.tangents[i]))) > 1e-2f)
            return "vertex " + std::to_string(i) + " tangent is not perpendicular to its normal";
    }
    for (const MorphTarget& t : mesh.morphTargets) {
        if (t.positionDeltas.size() != n || t.normalDeltas.size() != n)
            return "blend shape " + t.name + " has the wrong vertex count";
        for (size_t i = 0; i < n; ++i) {
            if (!Finite(t.positionDeltas[i]) || !Finite(t.normalDeltas[i]))
                return "blend shape " + t.name + " has a non-finite delta";
        }
    }
    return "";
}

std::string MeshValidator::CheckClosed(const Mesh& mesh, float weldTolerance) {
    const std::vector<uint32_t> w = Weld(mesh, weldTolerance);
    // Directed edge counts: a closed, consistently wound surface runs each edge once each way.
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (const SubMesh& s : mesh.subMeshes) {
        for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                // Triangles 0 1 2 and 0 2 3 run the diagonal as 2 to 0 and 0 to 2, which pair up,
                // while 0 to 1 has no partner and marks an open border.
                const uint32_t a = w[s.indices[t + k]], b = w[s.indices[t + (k + 1) % 3]];
                if (a == b) return "a triangle collapses when coincident vertices are welded";
                ++directed[{a, b}];
            }
        }
    }
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        const int backCount = back == directed.end() ? 0 : back->second;
        const glm::vec3& p = mesh.positions[edge.first];
        const std::string where = " at (" + Str(p.x) + ", " + Str(p.y) + ", " + Str(p.z) + ")";
        if (count > 1)
            return "an edge is used twice in the same direction (inconsistent winding or non-manifold)" +
                   where;
        if (backCount != 1) return "an edge has no opposite edge: the surface is open" + where;
    }
    return "";
}

// Compares every vertex with the plane of each triangle, so the cost grows with their product. n
// is unit length, which makes ahead and tolerance distances in mesh units. Triangles must be
// non-degenerate and wound outward, or the rest of the mesh counts as lying in front.
std::string MeshValidator::CheckConvex(const Mesh& mesh, float tolerance) {
    for (const SubMesh& s : mesh.subMeshes) {
        for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
            const glm::vec3 a = mesh.positions[s.indices[t]];
            const glm::vec3 n = glm::normalize(
                glm::cross(mesh.positions[s.indices[t + 1]] - a, mesh.positions[s.indices[t + 2]] - a));
            for (size_t v = 0; v < mesh.positions.size(); ++v) {
                const float ahead = glm::dot(mesh.positions[v] - a, n);
                if (ahead > tolerance) {
                    const glm::vec3& p = mesh.positions[v];
                    return "not convex: vertex " + std::to_string(v) + " at (" + Str(p.x) + ", " + Str(p.y) +
                           ", " + Str(p.z) + ") lies " + Str(ahead) + " in front of triangle " +
                           std::to_string(t / 3);
                }
            }
        }
    }
    return "";
}

// Adds the signed tetrahedra between the origin and each triangle: corners (1,0,0), (0,1,0),
// (0,0,1) give 1/6, and swapping two gives -1/6. For a closed mesh the origin's place cancels out.
// The positions come separately, so a deformed copy can be measured with the same indices; it
// needs an entry for each index used.
double MeshValidator::SignedVolume(const Mesh& mesh, const std::vector<glm::vec3>& positions) {
    double volume = 0.0;
    for (const SubMesh& s : mesh.subMeshes) {
        for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
            const glm::dvec3 a(positions[s.indices[t]]), b(positions[s.indices[t + 1]]),
                c(positions[s.indices[t + 2]]);
            volume += glm::dot(a, glm::cross(b, c)) / 6.0;
        }
    }
    return volume;
}

std::string MeshValidator::CheckOutward(const Mesh& mesh, float weldTolerance) {
    const std::vector<uint32_t> w = Weld(mesh, weldTolerance);
    // Connected pieces over welded vertices.
    std::vector<uint32_t> parent(mesh.positions.size());
    std::iota(parent.begin(), parent.end(), 0u);
    // Walks to the piece's root, the vertex that is its own parent, halving the path on the way to
    // keep later searches short.
    auto find = [&](uint32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    for (const SubMesh& s : mesh.subMeshes) {
        for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
            const uint32_t a = find(w[s.indices[t]]);
            // a is a root and stays one, so both other corners' pieces are hung directly below it.
            parent[find(w[s.indices[t + 1]])] = a;
            parent[find(w[s.indices[t + 2]])] = a;
        }
    }
    std::unordered_map<uint32_t, double> volumes;
    for (const SubMesh& s : mesh.subMeshes) {
        for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
            const uint32_t ia = s.indices[t], ib = s.indices[t + 1], ic = s.indices[t + 2];
            const glm::dvec3 a(mesh.positions[ia]), b(mesh.positions[ib]), c(mesh.positions[ic]);
            // All unions are done by now, so the root is a stable key for the piece. A shell wound
            // toward an inner hollow forms its own piece and sums negative, so it is rejected.
            volumes[find(w[ia])] += glm::dot(a, glm::cross(b, c)) / 6.0;
            const glm::vec3 face = glm::normalize(
                glm::cross(mesh.positions[ib] - mesh.positions[ia], mesh.positions[ic] - mesh.positions[ia]));
            // The threshold of -0.05 corresponds to about 93 degrees. Normals are read by the
            // original index, because welded vertices may carry different ones.
            for (uint32_t v : {ia, ib, ic}) {
                // A smoothed normal may lean up to just under 90 degrees from a face at a sharp but
                // smoothed corner; pointing against it means it was flipped.
                if (glm::dot(face, mesh.normals[v]) < -0.05f) {
                    return "vertex " + std::to_string(v) + " normal points into the surface";
                }
            }
        }
    }
    for (const auto& [piece, volume] : volumes) {
        // Zero fails too: a triangle and its reversed copy pass as closed but enclose nothing.
        if (volume <= 0.0) return "a piece encloses a non-positive volume: its faces point inward";
    }
    return "";
}

}  // namespace lather::contentgen
