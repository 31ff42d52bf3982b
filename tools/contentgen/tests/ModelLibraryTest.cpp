/*
 * Checks the finished models against the conventions their users depend on: closed meshes, stable
 * bytes, origins, sizes, blend shapes and the extra metadata. The set is built once for the suite
 * and shared, so tests read it and copy a mesh before changing it. Many tests select models by
 * category and then compare geometry with numbers in the extra fields or with a related model
 * found by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "contentgen/MeshValidator.h"
#include "contentgen/ModelLibrary.h"

namespace lather::contentgen {
namespace {

// BuildModels runs once before the first test, since the models are needed by all of them. Get
// falls back to the first model after recording a failure, so its reference stays usable even for
// a wrong name.
class ModelLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(BuildModels(models_, error)) << error;
    }
    static const ModelAsset& Get(const std::string& name) {
        for (const ModelAsset& m : models_) {
            if (m.name == name) return m;
        }
        ADD_FAILURE() << "no model " << name;
        return models_.front();
    }
    static std::vector<ModelAsset> models_;
};

// A static member that is not inline needs this one definition outside the class.
std::vector<ModelAsset> ModelLibraryTest::models_;

// The mesh's highest point with the blend shapes at the given weights (0 to 1).
float TopAt(const Mesh& mesh, const std::vector<float>& weights) {
    float top = -1e30f;
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        glm::vec3 p = mesh.positions[i];
        // Deltas add up independently, so several shapes can act on a vertex at once. There must
        // be no more weights than blend shapes; shapes without a weight stay at zero.
        for (size_t t = 0; t < weights.size(); ++t) p += weights[t] * mesh.morphTargets[t].positionDeltas[i];
        top = std::max(top, p.y);
    }
    return top;
}

TEST_F(ModelLibraryTest, EveryMeshIsClosedFiniteAndHasAMaterialPerSubMesh) {
    std::set<std::string> names;
    for (const ModelAsset& m : models_) {
        SCOPED_TRACE(m.name);
        // insert reports false for a name already present, and models are looked up by name, so a
        // repeat would hide one of them.
        EXPECT_TRUE(names.insert(m.name).second) << "two meshes named " << m.name;
        const std::vector<std::string> faults = MeshValidator::Validate(m.mesh);
        // The streamed text is evaluated only on failure, so front() is never called on an empty
        // list.
        EXPECT_TRUE(faults.empty()) << faults.front();
        EXPECT_EQ(m.materials.size(), m.mesh.subMeshes.size());
        for (const SubMesh& s : m.mesh.subMeshes) EXPECT_FALSE(s.name.empty());
    }
}

TEST_F(ModelLibraryTest, BuildsTheSameBytesEveryTime) {
    // The build rewrites only changed files, so a second run must change nothing.
    std::vector<ModelAsset> again;
    std::string error;
    ASSERT_TRUE(BuildModels(again, error)) << error;
    ASSERT_EQ(again.size(), models_.size());
    for (size_t i = 0; i < again.size(); ++i) {
        // Compares the written bytes instead of the meshes, which also covers names, materials and
        // the writer's own output order.
        EXPECT_EQ(GltfWriter::Write(again[i].name, again[i].mesh, again[i].materials),
                  GltfWriter::Write(models_[i].name, models_[i].mesh, models_[i].materials))
            << models_[i].name;
    }
}

TEST_F(ModelLibraryTest, TheGameFindsEveryKindOfProp) {
    std::set<std::string> categories;
    for (const ModelAsset& m : models_) categories.insert(m.category);
    for (const char* c : {"soap", "bonus_soap", "menu_soap", "knife", "item", "coin", "mold", "seed_mold",
                          "cap", "liquid", "jug", "peel"}) {
        EXPECT_EQ(categories.count(c), 1u) << c;
    }
}

TEST_F(ModelLibraryTest, KnivesCutAlongXAtTheirOrigin) {
    for (const ModelAsset& m : models_) {
        if (m.category != "knife") continue;
        SCOPED_TRACE(m.name);
        float lowest = 1e30f, minX = 1e30f, maxX = -1e30f;
        // Sub-mesh 0 is the blade; the handle is left out here so that only the blade decides
        // where the edge and the tip lie.
        for (uint32_t i : m.mesh.subMeshes[0].indices) {
            const glm::vec3& p = m.mesh.positions[i];
            lowest = std::min(lowest, p.y);
            if (p.x > -1.5f) maxX = std::max(maxX, p.x);
        }
        for (const glm::vec3& p : m.mesh.positions) minX = std::min(minX, p.x);
        EXPECT_NEAR(lowest, 0.0f, 1e-4f);  // the edge
        // The blade is centred on the origin along x. A length of 4 would put the tip at 2 and
        // require the handle to reach beyond -3.
        EXPECT_NEAR(maxX, m.extra["bladeLength"].get<float>() * 0.5f, 1e-3f);
        EXPECT_LT(minX, -m.extra["bladeLength"].get<float>() * 0.5f - 1.0f);  // handle toward -x
    }
}

TEST_F(ModelLibraryTest, ItemsStandOnTheFloorAroundTheAxis) {
    for (const ModelAsset& m : models_) {
        if (m.category != "item") continue;
        SCOPED_TRACE(m.name);
        const Bounds b = m.mesh.ComputeBounds();
        EXPECT_NEAR(b.min.y, 0.0f, 1e-5f);
        EXPECT_NEAR(b.Centre().x, 0.0f, 1e-5f);
        EXPECT_NEAR(b.Centre().z, 0.0f, 1e-5f);
        // Items are scaled so that their longest side is 1, whichever axis that is; a caller can
        // therefore size them with one factor.
        EXPECT_NEAR(std::max({b.Size().x, b.Size().y, b.Size().z}), 1.0f, 1e-4f);
    }
}

TEST_F(ModelLibraryTest, ItemsFitInsideEveryCuttingSoap) {
    for (const ModelAsset& soap : models_) {
        if (soap.category != "soap" && soap.category != "bonus_soap") continue;
        const glm::vec3 room = soap.mesh.ComputeBounds().Size();
        for (const ModelAsset& item : models_) {
            if (item.category != "item") continue;
            const glm::vec3 size = item.mesh.ComputeBounds().Size();
            // The comparison is per axis and leaves a fifth of the soap's size free: a soap 1.8
            // high admits items below 1.44. Positions play no part, only extents.
            EXPECT_TRUE(glm::all(glm::lessThan(size, room * 0.8f))) << item.name << " in " << soap.name;
        }
    }
}

// Each weight set pairs with the expected top at the same index and holds one weight per shape.
struct FillCase {
    const char* liquid;
    std::vector<std::string> shapes;  // in the order the game indexes them
    std::vector<std::vector<float>> weights;
    std::vector<float> tops;  // expected highest point for each weight set
};

TEST_F(ModelLibraryTest, LiquidBlendShapesFillInStages) {
    // Height of the liquid's surface before it is filled: a base at 0.004 plus a layer of 0.02, so
    // 0.024.
    const float film = 0.004f + 0.02f;
    const float boxHeight = 1.8f;  // soap_rounded_box
    // For the box, stage one raises the top from 0.024 to 0.004 + 1.796 / 2 = 0.902, and stage two
    // adds the rest up to 1.8, so both weights must be 1 when full. Half of stage one gives the
    // mean of 0.024 and 0.902, 0.463. The jug works the other way: it starts full at 1.0 and its
    // shape lowers the top to 0.104.
    const FillCase cases[] = {
        {"mold_liquid_rounded_box",
         {"FillStage1", "FillStage2"},
         {{0, 0}, {1, 0}, {1, 1}, {0.5f, 0}},
         {film, 0.004f + (boxHeight - 0.004f) / 2, boxHeight,
          0.5f * (film + 0.004f + (boxHeight - 0.004f) / 2)}},
        {"seed_liquid_round", {"Fill"}, {{0}, {1}}, {film, 0.3f * 0.85f}},
        {"jug_liquid", {"Empty"}, {{0}, {1}}, {1.0f, 0.08f + 0.004f + 0.02f}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.liquid);
        const Mesh& mesh = Get(c.liquid).mesh;
        // Fatal because TopAt indexes the blend shapes by weight without checking.
        ASSERT_EQ(mesh.morphTargets.size(), c.shapes.size());
        for (size_t t = 0; t < c.shapes.size(); ++t) EXPECT_EQ(mesh.morphTargets[t].name, c.shapes[t]);
        for (size_t w = 0; w < c.weights.size(); ++w)
            EXPECT_NEAR(TopAt(mesh, c.weights[w]), c.tops[w], 1e-4f) << "weights set " << w;
    }
}

TEST_F(ModelLibraryTest, MoldLiquidsStayInsideTheirMold) {
    for (const ModelAsset& m : models_) {
        if (m.category != "mold") continue;
        SCOPED_TRACE(m.name);
        // Drops the five characters of "mold_", so mold_rounded_box leads to
        // mold_liquid_rounded_box.
        const ModelAsset& liquid = Get("mold_liquid_" + m.name.substr(5));
        const Bounds mold = m.mesh.ComputeBounds();
        // Bounds with every blend shape at full weight, computed on a copy because the models are
        // shared between tests.
        const Bounds full = [&] {
            Mesh filled = liquid.mesh;
            for (size_t i = 0; i < filled.positions.size(); ++i) {
                for (const MorphTarget& t : filled.morphTargets) filled.positions[i] += t.positionDeltas[i];
            }
            return filled.ComputeBounds();
        }();
        // The walls are 0.18 thick and the liquid sits inside them, above the floor, under the rim.
        EXPECT_LT(full.max.x, mold.max.x - 0.17f);
        // Asking for 0.17 against walls of 0.18 leaves 0.01 for rounding at the corners and in the
        // floats.
        EXPECT_GT(full.min.z, mold.min.z + 0.17f);
        EXPECT_GT(full.min.y, 0.0f);
        EXPECT_LT(full.max.y, mold.max.y);
        // And it holds the soap made in it: the soap's footprint fits inside the full liquid.
        const ModelAsset& soap = Get(m.extra["soap"].get<std::string>());
        const Bounds s = soap.mesh.ComputeBounds();
        EXPECT_GT(full.max.x, s.max.x);
        // The soap's height is compared, not its top, because the mold's liquid is measured from
        // the mold's own floor and the soap may sit elsewhere along y.
        EXPECT_NEAR(full.max.y, s.Size().y, 1e-4f);
    }
}

TEST_F(ModelLibraryTest, EveryPeelingSoapHasAtLeastThreeLayersThatRollUpFromTheFarEnd) {
    int soaps = 0;
    for (const ModelAsset& body : models_) {
        // Soap bodies and their layers share the category; only a body carries the list of its
        // layers.
        if (body.category != "peel" || !body.extra.contains("layers")) continue;
        SCOPED_TRACE(body.name);
        ++soaps;
        ASSERT_GE(body.extra["layers"].size(), 3u);
        const Bounds soap = body.mesh.ComputeBounds();
        for (const auto& layerName : body.extra["layers"]) {
            SCOPED_TRACE(layerName.get<std::string>());
            const ModelAsset& layer = Get(layerName.get<std::string>());
            const Mesh& mesh = layer.mesh;
            // Layers cover both the top and the bottom. This sign lets one set of checks serve
            // both, since lifting off means downward for the lower ones.
            const float up = layer.extra["outerY"].get<float>() > 0 ? 1.0f : -1.0f;
            // The z of the row where the peel ends, beyond which the sheet stays attached.
            const float lastRow = layer.extra["frontZ"][1].get<float>();
            // The layer lies on the body's outline, above its top or below its bottom.
            const Bounds flat = mesh.ComputeBounds();
            EXPECT_NEAR(flat.min.x, soap.min.x, 0.01f);
            EXPECT_NEAR(flat.max.z, soap.max.z, 0.01f);
            EXPECT_TRUE(up > 0 ? flat.min.y >= soap.max.y - 1e-4f : flat.max.y <= soap.min.y + 1e-4f);
            // Fatal, since shapes 0 and 5 are read below. Shape 0 is the complete peel and shape 5
            // the half-way stage.
            ASSERT_EQ(mesh.morphTargets.size(), 10u);
            EXPECT_EQ(mesh.morphTargets[0].name, "Peel");
            EXPECT_EQ(mesh.morphTargets[5].name, "PeelStage5");
            for (size_t i = 0; i < mesh.positions.size(); ++i) {
                const glm::vec3& p = mesh.positions[i];
                const glm::vec3& whole = mesh.morphTargets[0].positionDeltas[i];
                const glm::vec3& half = mesh.morphTargets[5].positionDeltas[i];
                // The sheet rolls up along z, so no vertex may move sideways.
                EXPECT_FLOAT_EQ(whole.x, 0.0f);
                // The edge the peel ends at stays; everything else lifts off the soap, never into it.
                if (p.z >= lastRow - 1e-5f) {
                    EXPECT_LT(glm::length(whole), 0.02f);
                }
                if (p.z < 0.0f) {
                    // The peel starts at the negative z end, so by the finish that whole half must
                    // have moved clearly, not just loosened.
                    EXPECT_GT(glm::length(whole), 0.5f);
                }
                EXPECT_GE(up * whole.y, -1e-5f);
                EXPECT_GE(up * half.y, -1e-5f);
                // Half way, the far half of the layer still lies where it was.
                if (p.z > 0.05f) {
                    // Exact equality is intended: vertices the roll has not reached must have a
                    // zero delta, not a small one.
                    EXPECT_EQ(half, glm::vec3(0));
                }
            }
        }
    }
    // Without this the test would pass even if no model matched the filter above.
    EXPECT_GE(soaps, 4);
}

}  // namespace
}  // namespace lather::contentgen
