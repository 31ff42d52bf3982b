/*
 * Pins down how the writer treats files on disk: what it rewrites, lists, refuses and deletes. The
 * fixture gives each test an empty root, and tests that need a history simulate two runs by
 * building a second writer on the same folder. Counters and duplicate detection belong to one
 * writer, while the files carry over between them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "contentgen/ContentWriter.h"

namespace lather::contentgen {
namespace {

namespace fs = std::filesystem;

// Process id and test name together give each test its own folder. It is cleared before as well as
// after, because a crashed run never reaches TearDown.
class ContentWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("contentgen_writer_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    static std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
    fs::path root_;
};

TEST_F(ContentWriterTest, RewritesOnlyFilesWhoseBytesChanged) {
    std::string error;
    {
        ContentWriter writer(root_);
        ASSERT_TRUE(writer.Write("meshes/a.gltf", "mesh", Bytes("one"), {{"name", "a"}}, error)) << error;
        ASSERT_TRUE(writer.Write("sounds/b.wav", "sound", Bytes("two"), {}, error)) << error;
        EXPECT_EQ(writer.FilesWritten(), 2);
    }
    // Taken after the first run and compared at the end: an equal time shows that the unchanged
    // file was not touched, which the counters alone would not prove.
    const auto stamp = fs::last_write_time(root_ / "meshes/a.gltf");
    ContentWriter again(root_);
    // The metadata differs from the first run but the bytes do not, so this must count as
    // unchanged.
    ASSERT_TRUE(again.Write("meshes/a.gltf", "mesh", Bytes("one"), {}, error));
    ASSERT_TRUE(again.Write("sounds/b.wav", "sound", Bytes("changed"), {}, error));
    EXPECT_EQ(again.FilesUnchanged(), 1);
    EXPECT_EQ(again.FilesWritten(), 1);
    EXPECT_EQ(fs::last_write_time(root_ / "meshes/a.gltf"), stamp);
    std::ifstream in(root_ / "sounds/b.wav");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "changed");
    // No temporary file may stay beside the finished one.
    EXPECT_FALSE(fs::exists(root_ / "sounds/b.wav.tmp"));
}

TEST_F(ContentWriterTest, ManifestListsEveryFileInOrder) {
    ContentWriter writer(root_);
    std::string error;
    ASSERT_TRUE(writer.Write("meshes/a.gltf", "mesh", Bytes("1"), {{"name", "a"}}, error));
    ASSERT_TRUE(writer.Write("sprites/b.png", "sprite", Bytes("2"), {{"width", 4}}, error));
    ASSERT_TRUE(writer.WriteManifest(error)) << error;
    std::ifstream in(root_ / "manifest.json");
    const nlohmann::json manifest = nlohmann::json::parse(in);
    // Fatal on purpose: indexing a const json array past its end is undefined, so the lines below
    // need both entries.
    ASSERT_EQ(manifest["files"].size(), 2u);
    EXPECT_EQ(manifest["files"][0]["path"], "meshes/a.gltf");
    EXPECT_EQ(manifest["files"][0]["kind"], "mesh");
    // Metadata passed to Write sits directly in the file's entry, next to path and kind.
    EXPECT_EQ(manifest["files"][0]["name"], "a");
    EXPECT_EQ(manifest["files"][1]["width"], 4);
}

TEST_F(ContentWriterTest, RefusesTwoAssetsInOneFile) {
    ContentWriter writer(root_);
    std::string error;
    ASSERT_TRUE(writer.Write("sprites/icon_coin.png", "sprite", Bytes("drawn"), {}, error));
    // Different bytes under a path this writer has already taken are an error, not an update. A
    // new writer may write the same path again, as the rewrite test relies on.
    EXPECT_FALSE(writer.Write("sprites/icon_coin.png", "sprite", Bytes("rendered"), {}, error));
    EXPECT_NE(error.find("sprites/icon_coin.png is generated twice"), std::string::npos) << error;
}

// The second run leaves out one mesh of the first. Only that file may go; files the writer never
// made must survive, both in a folder of their own and directly in the root. WriteManifest is not
// called in this test, so pruning has to work without that call.
TEST_F(ContentWriterTest, PrunesOnlyStaleGeneratedFiles) {
    std::string error;
    {
        ContentWriter first(root_);
        ASSERT_TRUE(first.Write("meshes/old.gltf", "mesh", Bytes("x"), {}, error));
        ASSERT_TRUE(first.Write("meshes/kept.gltf", "mesh", Bytes("y"), {}, error));
    }
    fs::create_directories(root_ / "notes");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before pruning starts.
    std::ofstream(root_ / "notes/readme.txt") << "mine";
    std::ofstream(root_ / "local.json") << "{}";
    ContentWriter second(root_);
    ASSERT_TRUE(second.Write("meshes/kept.gltf", "mesh", Bytes("y"), {}, error));
    EXPECT_EQ(second.PruneStale(error), 1) << error;
    EXPECT_FALSE(fs::exists(root_ / "meshes/old.gltf"));
    EXPECT_TRUE(fs::exists(root_ / "meshes/kept.gltf"));
    EXPECT_TRUE(fs::exists(root_ / "notes/readme.txt"));
    EXPECT_TRUE(fs::exists(root_ / "local.json"));
}

TEST_F(ContentWriterTest, ReportsAFolderItCannotCreate) {
    // SetUp leaves no root behind, and an ofstream does not create parent folders, so the blocking
    // file needs this first.
    fs::create_directories(root_);
    std::ofstream(root_ / "meshes") << "a file where the folder should be";
    ContentWriter writer(root_);
    std::string error;
    EXPECT_FALSE(writer.Write("meshes/a.gltf", "mesh", Bytes("1"), {}, error));
    EXPECT_NE(error.find("meshes"), std::string::npos) << error;
}

}  // namespace
}  // namespace lather::contentgen
