#include "ContentFixture.h"
#include "engine/content/ScenePreloader.h"
#include "engine/content/ScenePreloading.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"

using namespace engine;
using engine::test::ContentTest;
using engine::test::PngBytes;

namespace {

std::vector<unsigned char> Png1x1() {
    const unsigned char pixel[4] = {255, 128, 0, 255};
    return PngBytes(1, 1, pixel);
}

// One triangle, its buffer inside the file.
const char* kTriangle =
    R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]})";

class ScenePreloaderTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        WriteBytes("textures/badge.png", Png1x1());
        Write("meshes/tri.gltf", kTriangle);
        Write("materials/soap.material.json", R"({"shader": "Soap", "_MainTex": "textures/badge.png"})");
        // The level reaches its mesh through a template, and its material through the mesh renderer.
        Write("templates/Block.json",
              R"({"name": "Block", "components": [{"type": "MeshFilter", "sharedMesh": "meshes/tri.gltf"},
                                                  {"type": "MeshRenderer", "materials": ["materials/soap.material.json"]}]})");
        Write("scenes/Menu.json", R"({"objects": [{"name": "Title"}]})");
        Write("scenes/Level.json", R"({"objects": [{"template": "templates/Block.json"},
                                                   {"name": "Badge", "components": [{"type": "Probe", "label": "not/a/file.png"}]}]})");
        Install({"Menu", "Coded", "Level"});
        runtime().RegisterScene("Coded", [] { CreateObject("Built in code"); });
        ASSERT_TRUE(runtime().LoadSceneNow("Menu"));
    }

    // Steps until the preloader is done; the number of frames it took.
    int Preload() {
        ScenePreloader& preloader = ScenePreloader::Of(runtime());
        preloader.Start();
        int frames = 0;
        while (preloader.Busy() && frames < 100) {
            harness_.Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(ScenePreloaderTest, ALevelPreparedDuringTheMenuEntersWithoutReadingAFile) {
    LogCapture log;
    ASSERT_LT(Preload(), 100);
    // Everything the level needs is in memory: its files may go.
    std::filesystem::remove_all(dir() / "textures");
    std::filesystem::remove_all(dir() / "meshes");
    std::filesystem::remove_all(dir() / "materials");
    std::filesystem::remove_all(dir() / "templates");
    std::filesystem::remove_all(dir() / "scenes");
    ASSERT_TRUE(runtime().LoadSceneNow("Level")) << ProblemTexts();
    GameObject* block = Find("Block");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetComponent<MeshFilter>()->sharedMesh->vertexCount(), 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0)
        << "the scene built in code and the text that only looks like a file are let be";
    EXPECT_TRUE(runtime().LoadSceneNow("Coded"));
}

TEST_F(ScenePreloaderTest, WorksAFewMillisecondsAFrameAndStartingAgainAddsNothing) {
    ScenePreloader& preloader = ScenePreloader::Of(runtime());
    preloader.frameBudgetMs = 0;  // one file a frame
    // The mesh, the material's picture, the material and the level itself: four frames, one file each.
    EXPECT_EQ(Preload(), 4);
    EXPECT_EQ(Preload(), 0);
}

// A material's picture is decoded in a frame of its own, also when another scene queued it after
// the material: with one file a frame, no frame loads more than one asset.
TEST_F(ScenePreloaderTest, AMaterialsPictureIsAFileOfItsOwnEvenWhenQueuedAfterIt) {
    Write(
        "scenes/Gallery.json",
        R"({"objects": [{"name": "Frame", "components": [{"type": "Probe", "label": "textures/badge.png"}]}]})");
    runtime().SetBuildList({"Menu", "Coded", "Level", "Gallery"});
    ScenePreloader& preloader = ScenePreloader::Of(runtime());
    preloader.frameBudgetMs = 0;
    preloader.Start();
    const AssetDatabase& assets = library().assets();
    std::size_t loaded = assets.LoadedCount();
    for (int frames = 0; preloader.Busy() && frames < 100; ++frames) {
        harness_.Step();
        EXPECT_LE(assets.LoadedCount(), loaded + 1) << "frame " << frames + 1;
        loaded = assets.LoadedCount();
    }
    EXPECT_FALSE(preloader.Busy());
    EXPECT_EQ(loaded, 3u) << "the mesh, the picture and the material";
}

// What a kind of file costs is only known once one is done: however large the budget, a file of a
// kind not met yet waits for a frame of its own rather than risk a long frame. Once each kind has
// been met, files whose expected cost fits share a frame.
TEST_F(ScenePreloaderTest, AFileOfAKindNotMetYetStartsAFrame) {
    ScenePreloader& preloader = ScenePreloader::Of(runtime());
    preloader.frameBudgetMs = 1e9;
    EXPECT_EQ(Preload(), 4);
    WriteBytes("textures/star.png", Png1x1());
    Write("meshes/tri2.gltf", kTriangle);
    Write("materials/star.material.json", R"({"shader": "Soap", "_MainTex": "textures/star.png"})");
    Write("templates/Star.json",
          R"({"name": "Star", "components": [{"type": "MeshFilter", "sharedMesh": "meshes/tri2.gltf"},
                                             {"type": "MeshRenderer", "materials": ["materials/star.material.json"]}]})");
    Write("scenes/Stars.json", R"({"objects": [{"template": "templates/Star.json"}]})");
    runtime().SetBuildList({"Menu", "Coded", "Level", "Stars"});
    EXPECT_EQ(Preload(), 1);
    ASSERT_TRUE(runtime().LoadSceneNow("Stars")) << ProblemTexts();
    EXPECT_EQ(Find("Star")->GetComponent<MeshRenderer>()->sharedMaterials.at(0)->mainTexture()->width, 1);
}

// A browser streams the later scenes' files: a scene whose files are still coming is left alone
// (building it would miss them) and prepared in the frames after they arrive.
TEST_F(ScenePreloaderTest, AScenesWhoseFilesAreStillComingIsPreparedOnceTheyAre) {
    LogCapture log;
    bool arrived = false;
    ScenePreloader& preloader = ScenePreloader::Of(runtime());
    runtime().SetSceneFilesCheck(
        [&arrived](const std::string& scene) { return scene != "Level" || arrived; });
    preloader.frameBudgetMs = 0;  // one file a frame
    EXPECT_EQ(Preload(), 0);
    harness_.Step();
    EXPECT_FALSE(preloader.Busy()) << "nothing is read while the level's files are on their way";
    arrived = true;
    int frames = 0;
    do {
        harness_.Step();
        ++frames;
    } while (preloader.Busy() && frames < 100);
    EXPECT_EQ(frames, 4) << "the mesh, the picture, its material and the level, once they are there";
    std::filesystem::remove_all(dir() / "meshes");
    std::filesystem::remove_all(dir() / "materials");
    std::filesystem::remove_all(dir() / "templates");
    std::filesystem::remove_all(dir() / "scenes");
    ASSERT_TRUE(runtime().LoadSceneNow("Level")) << ProblemTexts();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A splash scene set in content starts the preloading itself; the menu after it then enters built.
TEST_F(ContentTest, ASplashWithScenePreloadingPreparesTheScenesAfterIt) {
    Write("scenes/Splash.json",
          R"({"objects": [{"name": "Logo", "components": [{"type": "ScenePreloading"}]}]})");
    Write("scenes/Menu.json", R"({"objects": [{"name": "Title"}]})");
    Install({"Splash", "Menu"});
    ASSERT_TRUE(runtime().LoadSceneNow("Splash")) << ProblemTexts();
    ScenePreloader& preloader = ScenePreloader::Of(runtime());
    EXPECT_TRUE(preloader.Busy());
    for (int frames = 0; preloader.Busy() && frames < 100; ++frames) harness_.Step();
    EXPECT_FALSE(preloader.Busy());
    std::filesystem::remove_all(dir() / "scenes");
    EXPECT_TRUE(runtime().LoadSceneNow("Menu")) << ProblemTexts();
    EXPECT_TRUE(Find("Title"));
}

}  // namespace
