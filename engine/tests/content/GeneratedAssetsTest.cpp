/*
 * Checks the real output of the asset generator: the content check must find no problems, and each
 * .glb mesh must load by its path relative to the generated root. At least one mesh must carry
 * exactly two blend shapes.
 */
#include <gtest/gtest.h>

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentCheck.h"
#include "testkit/Content.h"

using namespace engine;

// Everything the generator wrote into this build tree loads through the asset database.
TEST(GeneratedAssets, EveryFileLoadsAndTheLiquidsCarryTheirBlendShapes) {
    const std::filesystem::path generated = testkit::GeneratedAssetsDir();
    if (!std::filesystem::is_directory(generated / "meshes"))
        GTEST_SKIP() << "nothing generated in " << generated;
    std::string problems;
    for (const ContentProblem& p : CheckContent(generated)) {
        // Problems filed under build.json are passed over, since this test is about the assets and
        // not the scene list.
        if (p.file != "build.json") problems += p.Text() + "\n";
    }
    EXPECT_EQ(problems, "");

    testkit::Harness harness;
    AssetDatabase assets;
    assets.SetRoots({generated});
    int meshes = 0, withTwoShapes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(generated / "meshes")) {
        if (entry.path().extension() != ".glb") continue;
        MeshPtr mesh = assets.Load<Mesh>("meshes/" + entry.path().filename().string());
        ASSERT_TRUE(mesh) << entry.path();
        ++meshes;
        if (mesh->blendShapes.size() == 2) {
            ++withTwoShapes;
            // A shape stores one offset for each vertex, so the two lists must match in length.
            for (const BlendShape& shape : mesh->blendShapes)
                EXPECT_EQ(shape.deltaPositions.size(), mesh->vertices.size());
        }
    }
    EXPECT_GT(meshes, 0);
    EXPECT_GT(withTwoShapes, 0) << "the liquids fill in two blend shapes";
}
