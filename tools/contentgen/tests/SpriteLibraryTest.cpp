/*
 * Judges generated sprites and rendered mesh icons mostly by their alpha: how much of the picture
 * is covered, and whether its outermost pixels are clear, which shows that nothing was cut off.
 * Recolouring and depth order are checked on a tiny image and a mesh built in the test, where the
 * right colours are known in advance.
 */
#include <gtest/gtest.h>

#include <set>

#include "contentgen/MeshIcon.h"
#include "contentgen/ModelLibrary.h"
#include "contentgen/TextureLibrary.h"

namespace lather::contentgen {
namespace {

// The mean alpha from 0 to 1, so a half-transparent pixel counts as half. The image must not be
// empty, since the sum is divided by the pixel count.
float Coverage(const Image& img) {
    double sum = 0;
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) sum += img.At(x, y).a;
    }
    return static_cast<float>(sum / (img.Width() * img.Height()));
}

bool EdgeIsClear(const Image& img) {
    for (int i = 0; i < img.Width(); ++i) {
        // Alpha up to 0.02, about 5 of 255, still counts as clear, so a faint antialiased fringe
        // passes.
        if (img.At(i, 0).a > 0.02f || img.At(i, img.Height() - 1).a > 0.02f) return false;
    }
    for (int i = 0; i < img.Height(); ++i) {
        if (img.At(0, i).a > 0.02f || img.At(img.Width() - 1, i).a > 0.02f) return false;
    }
    return true;
}

TEST(Sprites, SlicedSpritesKeepACentreToStretch) {
    std::set<std::string> names;
    for (const ImageAsset& s : BuildSprites()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(names.insert(s.name).second);
        EXPECT_GT(Coverage(s.image), 0.005f);
        if (!s.extra.contains("border")) continue;
        const auto& b = s.extra["border"];
        ASSERT_EQ(b.size(), 4u);
        // Entries 0 and 2 are taken from the width, 1 and 3 from the height. The strict comparison
        // leaves at least one pixel to stretch: 20 + 20 fits a width of 41 but not 40.
        EXPECT_LT(b[0].get<int>() + b[2].get<int>(), s.image.Width());
        EXPECT_LT(b[1].get<int>() + b[3].get<int>(), s.image.Height());
    }
}

TEST(Sprites, IconsSitInsideTheirSquare) {
    for (const ImageAsset& s : BuildSprites()) {
        if (s.category != "icon" && s.category != "hint") continue;
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.image.Width(), s.image.Height());
        EXPECT_TRUE(EdgeIsClear(s.image));  // nothing cut off at the border
    }
}

TEST(Sprites, DerivedPicturesKeepTheShape) {
    Image img(4, 1);
    img.At(1, 0) = glm::vec4(1, 0, 0, 1);
    img.At(2, 0) = glm::vec4(0, 0, 1, 0.5f);
    const Image flat = Silhouette(img, glm::vec4(0.2f, 0.3f, 0.4f, 0.8f));
    EXPECT_EQ(flat.At(0, 0).a, 0.0f);
    EXPECT_EQ(flat.At(1, 0), glm::vec4(0.2f, 0.3f, 0.4f, 0.8f));
    // The silhouette's alpha is the colour's times the source's: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(flat.At(2, 0).a, 0.4f);
    const Image grey = Greyed(img);
    EXPECT_EQ(grey.At(1, 0).r, grey.At(1, 0).g);
    EXPECT_EQ(grey.At(1, 0).g, grey.At(1, 0).b);
    EXPECT_EQ(grey.At(2, 0).a, 0.5f);
}

// A render that misses the mesh (a wrong turn, a flipped depth test) gives an empty or clipped icon.
TEST(MeshIcons, ShowTheWholeMeshLarge) {
    std::vector<ModelAsset> models;
    std::string error;
    ASSERT_TRUE(BuildModels(models, error)) << error;
    for (const ModelAsset& m : models) {
        if (m.category != "item" && m.category != "soap" && m.category != "mold") continue;
        SCOPED_TRACE(m.name);
        MeshIconOptions options;
        options.size = 96;
        const Image icon = RenderMeshIcon(m.mesh, m.materials, options);
        EXPECT_GT(Coverage(icon), 0.2f);
        EXPECT_TRUE(EdgeIsClear(icon));
    }
}

TEST(MeshIcons, NearerFacesHideFartherOnes) {
    // A red box in front of (at smaller z than) a blue one, seen straight along +z: red wins the middle.
    Mesh mesh;
    // Adds a square of two triangles sharing the diagonal a-c, both facing -z towards the viewer.
    // It has its own four vertices, so the squares share none.
    auto quad = [&](float z, int subMesh) {
        const uint32_t a = mesh.AddVertex({-1, -1, z}, {0, 0}), b = mesh.AddVertex({1, -1, z}, {1, 0});
        const uint32_t c = mesh.AddVertex({1, 1, z}, {1, 1}), d = mesh.AddVertex({-1, 1, z}, {0, 1});
        mesh.AddTriangleFacing(subMesh, a, b, c, {0, 0, -1});
        mesh.AddTriangleFacing(subMesh, a, c, d, {0, 0, -1});
    };
    // The near square is drawn between two farther ones, so neither "first drawn wins" nor "last
    // drawn wins" can pass; both would leave blue in the middle.
    quad(1.0f, 1);   // blue, far, drawn first
    quad(-1.0f, 0);  // red, near
    quad(2.0f, 1);   // blue again, drawn last, still behind
    mesh.Finish();
    MeshIconOptions options;
    options.size = 32;
    options.yawDegrees = 0;
    options.pitchDegrees = 0;
    const Image icon =
        RenderMeshIcon(mesh, {{"Red", {1, 0, 0, 1}, 1.0f, 0}, {"Blue", {0, 0, 1, 1}, 1.0f, 0}}, options);
    const glm::vec4 middle = icon.At(16, 16);
    // Red only has to pass 0.3 because shading may darken it; blue must be exactly 0, so nothing
    // behind may blend through.
    EXPECT_GT(middle.r, 0.3f);
    EXPECT_EQ(middle.b, 0.0f);
}

}  // namespace
}  // namespace lather::contentgen
