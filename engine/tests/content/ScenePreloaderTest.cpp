#include "ContentFixture.h"
#include "engine/content/ScenePreloader.h"
#include "engine/content/ScenePreloading.h"
#include "engine/mesh/MeshFilter.h"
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
    // The mesh, the material (with its picture) and the level itself: three frames, one file each.
    EXPECT_EQ(Preload(), 3);
    EXPECT_EQ(Preload(), 0);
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
    EXPECT_EQ(frames, 3) << "the mesh, the material and the level, once they are there";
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
