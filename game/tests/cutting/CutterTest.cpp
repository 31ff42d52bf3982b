#include "CuttingFixture.h"
#include "game/cutting/CutterOLD.h"
#include "game/cutting/yStage.h"

namespace lather {
namespace {

class CutterTest : public CuttingTest {
protected:
    void SetUp() override { EnterScene("GridTest"); }
};

// Records the material every hull creation is handed, with the layer in play and the piece cut.
class RecordingCutter : public Cutter {
public:
    struct Call {
        int stage;
        std::string piece;
        std::string material;
    };
    std::vector<Call> calls;

protected:
    engine::GameObject* CreateHull(const Kerfline::Scene::SlicedHull& hull, HullSide side,
                                   const engine::GameObject& piece,
                                   const engine::MaterialPtr& material) override {
        calls.push_back({currentStageIndex(), piece.name(), material ? material->name : "none"});
        return Cutter::CreateHull(hull, side, piece, material);
    }
};

TEST_F(CutterTest, PlanesSpanTheRenderedBoundsAroundTheBlockOriginAlongWorldAxes) {
    // Mesh shifted up by 1 in its own space: the grid is laid from the origin, not the bounds' centre.
    engine::MeshPtr mesh = BoxSoapMesh({3, 4, 5});
    for (auto& v : mesh->vertices) v.y += 1;
    mesh->RecalculateBounds();
    Cutter* cutter = MakeBlock(mesh, 3, 4, 5, {1, 2, 3});
    h.Step();

    ASSERT_EQ(cutter->columnPlanes().size(), 2u);
    ASSERT_EQ(cutter->layerPlanes().size(), 3u);
    ASSERT_EQ(cutter->rowPlanes().size(), 4u);
    // Origin x 1 - half width 1.5 + i.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(cutter->columnPlanes()[i].position.x, 0.5f + static_cast<float>(i), 1e-4f);
        EXPECT_EQ(cutter->columnPlanes()[i].normal, engine::Vector3(1, 0, 0));
    }
    // Layers from the top down: origin y 2 + half height 2 - i.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(cutter->layerPlanes()[i].position.y, 3.0f - static_cast<float>(i), 1e-4f);
        EXPECT_EQ(cutter->layerPlanes()[i].normal, engine::Vector3(0, -1, 0));
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(cutter->rowPlanes()[i].position.z, 3.0f - 2.5f + static_cast<float>(i + 1), 1e-4f);
        EXPECT_EQ(cutter->rowPlanes()[i].normal, engine::Vector3(0, 0, 1));
    }
}

TEST_F(CutterTest, ColumnsInOneFrameThenOneStripOfRowsAFrame) {
    MakeKnife();
    Cutter* cutter = MakeBlock(BoxSoapMesh({3, 2, 3}), 3, 2, 3);
    h.Step();  // start: the top layer is split off
    EXPECT_EQ(strips->childCount(), 0);
    h.Step();  // the column pass
    EXPECT_EQ(strips->childCount(), 3);
    EXPECT_EQ(cells->childCount(), 0);
    for (int strip = 1; strip <= 3; ++strip) {
        h.Step();
        EXPECT_EQ(cells->childCount(), 3 * strip) << "after strip " << strip;
        EXPECT_FALSE(cutter->layerInPlay());
    }
    h.Step();  // N + 2 frames after the split: the strips go, the cells become knockable
    EXPECT_TRUE(cutter->layerInPlay());
    EXPECT_EQ(strips->childCount(), 0);
    ASSERT_EQ(cells->childCount(), 9);
    for (engine::GameObject* cell : Cells()) {
        ASSERT_NE(cell->GetComponent<engine::BoxCollider>(), nullptr);
        ASSERT_NE(cell->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_TRUE(cell->GetComponent<engine::Rigidbody>()->isKinematic);
        // Each cell is a ninth of the slab above the layer plane.
        const engine::Vector3 size = cell->GetComponent<engine::MeshRenderer>()->bounds().size();
        EXPECT_NEAR(size.x, 1.0f, 1e-3f);
        EXPECT_NEAR(size.y, 1.0f, 1e-3f);
        EXPECT_NEAR(size.z, 1.0f, 1e-3f);
    }
    EXPECT_TRUE(h.log().Contains("One Time"));
    EXPECT_TRUE(h.log().Contains("Second TIme"));
}

struct ThresholdCase {
    int stage;      // 0: the top layer, 1: the bottom one (ySlices 2)
    int cellsLeft;  // of the 16
    bool finished;
};

// Test names show the case, not its bytes.
void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << "Stage" << c.stage << "With" << c.cellsLeft << "CellsLeft";
}

class CutterThresholdTest : public CutterTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(CutterThresholdTest, LayerEndsAtSixCellsLeftAndTheBottomOneAtEleven) {
    const ThresholdCase c = GetParam();
    MakeKnife();
    Cutter* cutter = MakeBlock(BoxSoapMesh({4, 2, 4}), 4, 2, 4);
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    if (c.stage == 1) {
        DestroyCells(10);
        h.Step(2);
        ASSERT_EQ(cutter->currentStageIndex(), 1);
        ASSERT_TRUE(StepUntilLayerReady(cutter));
        ASSERT_EQ(cells->childCount(), 16);
    }
    DestroyCells(16 - c.cellsLeft);
    h.Step();  // the destroyed cells are gone at the end of this frame
    h.Step();  // the check sees the count
    EXPECT_EQ(cutter->currentStageIndex() > c.stage, c.finished);
    if (c.finished) {
        // The leftovers are detached and destroyed at once.
        EXPECT_EQ(cells->childCount(), 0);
    } else {
        EXPECT_EQ(cells->childCount(), c.cellsLeft);
        EXPECT_TRUE(cutter->layerInPlay());
    }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, CutterThresholdTest,
                         ::testing::Values(ThresholdCase{0, 7, false}, ThresholdCase{0, 6, true},
                                           ThresholdCase{1, 12, false}, ThresholdCase{1, 11, true}));

TEST_F(CutterTest, WithTwoLayersTheBottomLayerIsTheBlockItselfWithoutCollider) {
    MakeKnife();
    Cutter* cutter = MakeBlock(BoxSoapMesh({3, 2, 3}), 3, 2, 3);
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    auto* blockRenderer = cutter->GetComponent<engine::MeshRenderer>();
    // The block kept only what lies below the layer plane.
    EXPECT_NEAR(blockRenderer->bounds().max().y, 0.0f, 1e-3f);
    EXPECT_TRUE(blockRenderer->enabled());
    DestroyCells(3);
    h.Step(2);
    ASSERT_EQ(cutter->currentStageIndex(), 1);
    EXPECT_FALSE(blockRenderer->enabled());
    EXPECT_FALSE(cutter->GetComponent<engine::MeshCollider>()->enabled());
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    // Nine cells of the bottom layer, all from the block's own mesh, below the plane.
    ASSERT_EQ(cells->childCount(), 9);
    for (engine::GameObject* cell : Cells()) {
        EXPECT_LT(cell->GetComponent<engine::MeshRenderer>()->bounds().max().y, 1e-3f);
    }
}

TEST_F(CutterTest, AKnockedLooseCellStillCountsUntilItIsDestroyed) {
    MakeKnife();
    Cutter* cutter = MakeBlock(BoxSoapMesh({3, 2, 3}), 3, 2, 3);
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    for (engine::GameObject* cell : Cells()) {
        auto* body = cell->GetComponent<engine::Rigidbody>();
        body->isKinematic = false;
        body->velocity = {0, 10, 0};
    }
    h.Step(30);
    EXPECT_EQ(cutter->currentStageIndex(), 0);
    EXPECT_EQ(cells->childCount(), 9);
    DestroyCells(3);
    h.Step(2);
    EXPECT_EQ(cutter->currentStageIndex(), 1);
}

TEST_F(CutterTest, ARowRemainderThatTheNextPlaneMissesIsACellAtOnce) {
    // A wedge: the triangle z <= -x in the x-z plane, 2 high. Its strip at x > 1/3 ends before the
    // row plane at z = 0, so its remainder after the first row cut is final.
    const std::vector<engine::Vector3> corners = {{-1, -1, -1}, {1, -1, -1}, {-1, -1, 1},
                                                  {-1, 1, -1},  {1, 1, -1},  {-1, 1, 1}};
    engine::MeshPtr wedge =
        ConvexSoapMesh(corners, {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {0, 2, 5, 3}});
    MakeKnife();
    Cutter* cutter = MakeBlock(wedge, 3, 2, 4);
    h.Step(2);
    ASSERT_EQ(strips->childCount(), 3);
    h.Step();
    EXPECT_EQ(cells->childCount(), 4);  // the full-depth strip: four cells
    h.Step();
    EXPECT_EQ(cells->childCount(), 7);  // the middle strip: three
    h.Step();
    EXPECT_EQ(cells->childCount(), 9);  // the narrow strip: two, its remainder among them
    std::vector<engine::Ref<engine::GameObject>> made;
    for (engine::GameObject* cell : Cells()) made.emplace_back(cell);
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    h.Step();
    EXPECT_EQ(cells->childCount(), 9);
    for (const auto& cell : made) EXPECT_TRUE(cell) << "a final cell was destroyed";
}

TEST_F(CutterTest, FirstLayerCutsGetTheInnerMaterialAndEverythingElseTheCutFace) {
    MakeKnife();
    RecordingCutter* cutter = MakeBlock<RecordingCutter>(BoxSoapMesh({3, 3, 3}), 3, 3, 3);
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    DestroyCells(3);
    h.Step(2);
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    DestroyCells(3);
    h.Step(2);
    ASSERT_TRUE(StepUntilLayerReady(cutter));

    int inner = 0, cross = 0;
    for (const auto& call : cutter->calls) {
        // The layer splits cut the block itself; the layer in play's cuts cut pieces.
        const bool firstLayerCut = call.stage == 0 && call.piece != "Soap";
        EXPECT_EQ(call.material, firstLayerCut ? "SoapInsideFirst" : "SoapInside")
            << "stage " << call.stage << " piece " << call.piece;
        (firstLayerCut ? inner : cross) += 1;
    }
    // Per layer 2 column cuts and 3 strips x 2 row cuts, two hulls each; two layer splits.
    EXPECT_EQ(inner, 2 * (2 + 6));
    EXPECT_EQ(cross, 2 * (2 + 2 * (2 + 6)));
}

TEST_F(CutterTest, WithOneRowTheStripsAreTheKnockablePiecesAndTheLayerEndsAtOnce) {
    MakeKnife();
    Cutter* cutter = MakeBlock(BoxSoapMesh({3, 3, 3}), 3, 3, 1);
    h.Step(2);  // start, then the column pass, which is also where the layer becomes ready
    ASSERT_EQ(strips->childCount(), 3);
    for (engine::Transform* strip : strips->children()) {
        auto* body = strip->gameObject().GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
    }
    EXPECT_EQ(cells->childCount(), 0);
    EXPECT_TRUE(cutter->layerInPlay());
    h.Step();
    EXPECT_EQ(cutter->currentStageIndex(), 1);
    // The next layer's strips join the old ones, which keep their one body each.
    h.Step(2);
    EXPECT_EQ(strips->childCount(), 6);
    for (engine::Transform* strip : strips->children()) {
        EXPECT_EQ(strip->gameObject().GetComponents<engine::Rigidbody>().size(), 1u);
    }
}

TEST_F(CutterTest, WithOneColumnTheLayerYieldsNoCells) {
    KnifeControl* knife = MakeKnife();
    Cutter* cutter = MakeBlock(BoxSoapMesh({3, 3, 3}), 1, 3, 3);
    h.Step(4);
    EXPECT_EQ(strips->childCount(), 0);
    EXPECT_EQ(cells->childCount(), 0);
    EXPECT_TRUE(knife->isActive());
    EXPECT_GE(cutter->currentStageIndex(), 1);
}

TEST_F(CutterTest, WithOneLayerNothingIsCutAndTheKnifeIsNeverPlaced) {
    KnifeControl* knife = MakeKnife();
    Cutter* cutter = MakeBlock(BoxSoapMesh({3, 3, 3}), 3, 1, 3);
    const std::size_t objectsBefore = h.runtime().Objects().size();
    h.Step(10);
    EXPECT_EQ(h.runtime().Objects().size(), objectsBefore);
    EXPECT_FALSE(knife->isActive());
    EXPECT_FALSE(cutter->layerInPlay());
    EXPECT_TRUE(cutter->GetComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(CutterTest, KnifeStartsAtTheRemainingBlocksLayerHeightThenFollowsTheStartBounds) {
    KnifeControl* knife = MakeKnife({0, 5, -3});
    // 3 high, origin at y 1: layer planes at 1.5 and 0.5.
    Cutter* cutter = MakeBlock(BoxSoapMesh({3, 3, 3}), 3, 3, 3, {0, 1, 0});
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    h.Step();
    ASSERT_TRUE(knife->isActive());
    // Plane 0 plus half of (the remaining 2 units / 3 layers), not half of (3 / 3).
    EXPECT_NEAR(knife->transform().position().y, 1.5f + (2.0f / 3.0f) * 0.5f, 1e-4f);
    EXPECT_NEAR(knife->targetY, 1.5f + (2.0f / 3.0f) * 0.5f, 1e-4f);
    EXPECT_EQ(knife->transform().position().x, 0.0f);
    EXPECT_EQ(knife->transform().position().z, -3.0f);

    DestroyCells(3);
    h.Step(2);
    ASSERT_EQ(cutter->currentStageIndex(), 1);
    // The middle of layer 1 by the start bounds: 1.5 - 1 + 0.5.
    EXPECT_NEAR(knife->targetY, 1.0f, 1e-4f);
    // The new height waits for the finger to lift.
    EXPECT_NEAR(knife->transform().position().y, 1.5f + 1.0f / 3.0f, 1e-4f);
}

struct LevelEndCase {
    const char* scene;
    bool itemFound;
    bool revealMoves;
};

// Test names show the case, not its bytes.
void PrintTo(const LevelEndCase& c, std::ostream* os) {
    *os << c.scene;
}

class CutterLevelEndTest : public CuttingTest, public ::testing::WithParamInterface<LevelEndCase> {};

TEST_P(CutterLevelEndTest, AfterTheBottomLayerTheKnifeGoesHomeAndTheSceneDecidesTheReveal) {
    const LevelEndCase c = GetParam();
    EnterScene(c.scene);
    KnifeControl* knife = MakeKnife({0, 5, -3});
    engine::GameObject* item = engine::CreateObject("Gift");
    engine::GameObject* camera = engine::CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 0, -20});
    Cutter* cutter = MakeBlock(BoxSoapMesh({3, 2, 3}), 3, 2, 3);
    cutter->toReveal = item;
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    DestroyCells(3);
    h.Step(2);
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    sound->efxSource->clip = nullptr;
    h.Step();
    EXPECT_EQ(cutter->currentStageIndex(), 2);
    EXPECT_FALSE(knife->isActive());
    EXPECT_EQ(knife->transform().position(), engine::Vector3(0, 5, -3));
    EXPECT_EQ(sound->efxSource->clip == sound->itemfound, c.itemFound);
    h.Step(30);
    EXPECT_EQ(glm::length(item->transform().position()) > 0.5f, c.revealMoves);
}

INSTANTIATE_TEST_SUITE_P(Scenes, CutterLevelEndTest,
                         ::testing::Values(LevelEndCase{"SoapMakingCut", false, false},
                                           LevelEndCase{"SoapFillingCut", true, true},
                                           LevelEndCase{"Bonuslevel", true, true}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_F(CutterTest, FillingRevealFliesFourUnitsTowardTheCameraWhileSpinning) {
    h.runtime().RegisterScene("SoapFillingCut", [] {});
    h.runtime().SetBuildList({"GridTest", "SoapFillingCut"});
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapFillingCut"));
    MakeManagers();
    engine::GameObject* camera = engine::CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 0, -20});
    KnifeControl* knife = MakeKnife();
    (void)knife;
    engine::GameObject* item = engine::CreateObject("Gift");
    item->transform().SetPosition({0, 0, 0});
    Cutter* cutter = MakeBlock(BoxSoapMesh({3, 2, 3}), 3, 2, 3);
    cutter->toReveal = item;
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    DestroyCells(3);
    h.Step(2);
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    h.Step(120);
    EXPECT_NEAR(item->transform().position().z, -4.0f, 1e-3f);
    EXPECT_NEAR(item->transform().position().x, 0.0f, 1e-4f);
    // Spinning about its own up axis: after 2 s it has turned 180 degrees away from where it started.
    EXPECT_LT(glm::dot(item->transform().forward(), engine::Vector3(0, 0, 1)), 0.0f);
}

TEST_F(CutterTest, OlderCutterAlwaysRevealsTowardTheCameraAtEightAndEndsTheCuttingLevel) {
    KnifeControl* knife = MakeKnife();
    (void)knife;
    engine::GameObject* camera = engine::CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 0, -20});
    engine::GameObject* item = engine::CreateObject("Gift");
    auto* cutter = MakeBlock<CutterOLD>(BoxSoapMesh({3, 2, 3}), 3, 2, 3);
    cutter->firstLayerMaterial = innerMat;
    cutter->toReveal = item;
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    DestroyCells(3);
    h.Step(2);
    ASSERT_TRUE(StepUntilLayerReady(cutter));
    h.Step(120);
    EXPECT_NEAR(item->transform().position().z, -8.0f, 1e-3f);
    EXPECT_FALSE(h.log().Contains("One Time"));
    // There is no cutting controller here: the missing one is named.
    EXPECT_TRUE(h.log().Contains("there is no SoapCuttingController"));
}

TEST_F(CutterTest, ABlockWithoutItsMeshPartsIsAClearErrorNotACrash) {
    MakePieceParents();
    engine::GameObject* block = engine::CreateObject("Soap");
    block->AddComponent<Cutter>();
    h.Step(3);
    EXPECT_TRUE(h.log().Contains("the block needs a MeshRenderer, a MeshFilter and a MeshCollider"));
}

// A layer's record counts the cells still in the scene: a knocked-off cell stops counting once its
// destruction takes effect at the end of the frame, and the entry stays in the list.
TEST(yStageTest, CurrentActiveCountsOnlyLivingCells) {
    testkit::Harness h;
    yStage stage;
    EXPECT_EQ(stage.GetCurrentActive(), 0);
    engine::GameObject* knocked = engine::CreateObject("Cell1");
    stage.Add(engine::CreateObject("Cell0"));
    stage.Add(knocked);
    stage.Add(engine::CreateObject("Cell2"));
    EXPECT_EQ(stage.GetCurrentActive(), 3);
    engine::Destroy(knocked);
    h.Step();
    EXPECT_EQ(stage.GetCurrentActive(), 2);
    EXPECT_EQ(stage.cells.size(), 3u);
}

}  // namespace
}  // namespace lather
