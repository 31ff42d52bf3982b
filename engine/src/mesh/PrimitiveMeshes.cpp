#include "engine/mesh/PrimitiveMeshes.h"

#include <cmath>

namespace engine {
namespace {

// One face: corners from bottom-left counter-clockwise as seen from outside, where `right` is the
// seen right and `up` the seen up. Seen from outside a front face winds clockwise, so the
// triangles go bottom-left, top-right, bottom-right (then bottom-left, top-left, top-right).
void AddFace(Mesh& mesh, const Vector3& centre, const Vector3& normal, const Vector3& right,
             const Vector3& up) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const Vector3 corners[4] = {centre - right - up, centre + right - up, centre + right + up,
                                centre - right + up};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        mesh.vertices.push_back(corners[i]);
        mesh.normals.push_back(normal);
        mesh.uv.push_back(uvs[i]);
    }
    auto& indices = mesh.subMeshes[0];
    for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) indices.push_back(base + i);
}

}  // namespace

MeshPtr CreateCube(const Vector3& size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Cube";
    mesh->subMeshes.resize(1);
    const Vector3 h = size * 0.5f;
    struct Side {
        Vector3 normal, up;
    };
    const Side sides[6] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                           {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
    for (const Side& s : sides) {
        // In a left-handed world the seen right of a face is normal x up.
        const Vector3 right = glm::cross(s.normal, s.up);
        AddFace(*mesh, s.normal * h, s.normal, right * h, s.up * h);
    }
    mesh->RecalculateBounds();
    return mesh;
}

MeshPtr CreateQuad(float width, float height) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Quad";
    mesh->subMeshes.resize(1);
    AddFace(*mesh, Vector3(0), Vector3(0, 0, -1), Vector3(width * 0.5f, 0, 0), Vector3(0, height * 0.5f, 0));
    mesh->RecalculateBounds();
    return mesh;
}

MeshPtr CreateSphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sphere";
    mesh->subMeshes.resize(1);
    constexpr float kPi = 3.14159265358979f;
    for (int i = 0; i <= rings; ++i) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                            std::sin(theta) * std::sin(phi));
            mesh->vertices.push_back(n * radius);
            mesh->normals.push_back(n);
            mesh->uv.push_back({static_cast<float>(j) / static_cast<float>(segments),
                                1.0f - static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    auto& indices = mesh->subMeshes[0];
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t a = i * row + j, b = (i + 1) * row + j, c = b + 1, d = a + 1;
            // Going down a ring and along increasing angle, (a, d, b) faces outward.
            if (i != 0) indices.insert(indices.end(), {a, d, b});
            if (i + 1 != static_cast<std::uint32_t>(rings)) indices.insert(indices.end(), {d, c, b});
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace engine
