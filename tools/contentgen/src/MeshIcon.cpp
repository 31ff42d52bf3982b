/*
 * Draws a mesh as a small shaded picture with an outline, using a software rasteriser. Vertices
 * are turned, measured and then scaled to fit, so the fit follows the rotated shape. Triangles go
 * through a depth buffer into an image enlarged by kSupersample, which is then reduced and laid
 * over a dark band grown from its alpha. The projection is orthographic, so depth and normals
 * interpolate linearly across a triangle.
 */
#include "contentgen/MeshIcon.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace lather::contentgen {

namespace {

constexpr int kSupersample = 3;
const glm::vec4 kOutline{0.29f, 0.17f, 0.27f, 1.0f};

// Twice the signed area of a, b, p. Its sign tells the side of line ab that p lies on, and the
// ratio of two such areas gives a barycentric weight.
float Edge(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

}  // namespace

Image RenderMeshIcon(const Mesh& mesh, const std::vector<MaterialSlot>& materials,
                     const MeshIconOptions& options) {
    // Matrix products apply right to left: a vertex is yawed first, then pitched, then rolled in
    // the picture plane.
    glm::mat4 view = glm::rotate(glm::mat4(1), glm::radians(options.rollDegrees), glm::vec3(0, 0, 1));
    view = glm::rotate(view, glm::radians(-options.pitchDegrees), glm::vec3(1, 0, 0));
    view = glm::rotate(view, glm::radians(options.yawDegrees), glm::vec3(0, 1, 0));
    const glm::mat3 turn(view);
    std::vector<glm::vec3> p(mesh.positions.size()), n(mesh.positions.size());
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (size_t i = 0; i < p.size(); ++i) {
        p[i] = turn * mesh.positions[i];
        n[i] = i < mesh.normals.size() ? glm::normalize(turn * mesh.normals[i]) : glm::vec3(0, 0, -1);
        lo = glm::min(lo, p[i]);
        hi = glm::max(hi, p[i]);
    }
    const int size = options.size * kSupersample;
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    // Fits the longer side to the fill share of the canvas. With size 256 and fill 0.9 the canvas
    // is 768 wide, so an extent of 2 gives a scale of 345.6. A zero extent, or an empty mesh,
    // falls back to 1 and avoids the division.
    const float scale = extent > 0 ? options.fill * static_cast<float>(size) / extent : 1.0f;
    const glm::vec2 centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    // Screen: x right, y down; depth: smaller z is nearer the camera, which looks along +z.
    auto screen = [&](const glm::vec3& q) {
        return glm::vec2((q.x - centre.x) * scale + static_cast<float>(size) * 0.5f,
                         -(q.y - centre.y) * scale + static_cast<float>(size) * 0.5f);
    };
    Image big(size, size);
    std::vector<float> depth(static_cast<size_t>(size) * static_cast<size_t>(size),
                             std::numeric_limits<float>::max());
    const glm::vec3 light = glm::normalize(glm::vec3(-0.45f, 0.75f, -0.5f));
    const glm::vec3 half = glm::normalize(light + glm::vec3(0, 0, -1));
    for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
        const MaterialSlot material = s < materials.size() ? materials[s] : MaterialSlot{};
        const glm::vec3 base(material.color);
        const auto& idx = mesh.subMeshes[s].indices;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const uint32_t ia = idx[t], ib = idx[t + 1], ic = idx[t + 2];
            const glm::vec2 a = screen(p[ia]), b = screen(p[ib]), c = screen(p[ic]);
            const float area = Edge(a, b, c);
            // An edge-on triangle has no area to divide the weights by.
            if (std::fabs(area) < 1e-8f) continue;
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
            const int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
            const int y1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const glm::vec2 q(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    // Dividing by the signed area makes the weights positive inside for either
                    // winding, so back faces are drawn too and only depth decides visibility.
                    const float w0 = Edge(b, c, q) / area, w1 = Edge(c, a, q) / area,
                                w2 = Edge(a, b, q) / area;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    const float z = w0 * p[ia].z + w1 * p[ib].z + w2 * p[ic].z;
                    float& zb =
                        depth[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)];
                    if (z >= zb) continue;
                    zb = z;
                    glm::vec3 normal = glm::normalize(w0 * n[ia] + w1 * n[ib] + w2 * n[ic]);
                    if (normal.z > 0) normal = -normal;  // inside faces seen through openings
                    const float diffuse = std::max(0.0f, glm::dot(normal, light));
                    const float specular = std::pow(std::max(0.0f, glm::dot(normal, half)), 40.0f) *
                                           (1.0f - material.roughness) * 0.8f;
                    // The highlight is white at metallic 0 and takes the base colour at 1.
                    const glm::vec3 specColor = glm::mix(glm::vec3(1), base, material.metallic);
                    const glm::vec3 rgb = base * (0.42f + 0.58f * diffuse) + specColor * specular;
                    big.At(x, y) = glm::vec4(glm::clamp(rgb, 0.0f, 1.0f), 1.0f);
                }
            }
        }
    }
    Image icon = big.Downsampled(kSupersample);
    // The icons' outline: a band around the silhouette, behind the mesh.
    Image framed(icon.Width(), icon.Height());
    // Size 256 gives a band of 4 pixels; anything below 192 gets the minimum of 2.
    const int radius = std::max(2, options.size / 64);
    for (int y = 0; y < icon.Height(); ++y) {
        for (int x = 0; x < icon.Width(); ++x) {
            // The band's opacity is the highest alpha within the disc, which carries soft
            // silhouette edges over into it; full cover ends the search early.
            float cover = icon.At(x, y).a;
            for (int j = -radius; j <= radius && cover < 1.0f; ++j) {
                for (int i = -radius; i <= radius && cover < 1.0f; ++i) {
                    const int sx = x + i, sy = y + j;
                    if (i * i + j * j > radius * radius || sx < 0 || sy < 0 || sx >= icon.Width() ||
                        sy >= icon.Height())
                        continue;
                    cover = std::max(cover, icon.At(sx, sy).a);
                }
            }
            // The outline goes down first, so the mesh covers it and the band shows just where the
            // icon is transparent.
            framed.Blend(x, y, kOutline, cover);
            framed.Blend(x, y, icon.At(x, y));
        }
    }
    return framed;
}

}  // namespace lather::contentgen
