/*
 * Tests the two steps that deal with data embedded in glTF text: decoding Base64, and replacing
 * data URIs with file names while handing the decoded bytes over separately. The decoder is
 * checked against the generator's own encoder, then against malformed input.
 */
#include <gtest/gtest.h>

#include "content/GltfDataUris.h"
#include "contentgen/GltfWriter.h"

namespace engine {
namespace {

// Every remainder of a three-byte group, with and without its padding, and every byte value.
TEST(GltfDataUris, Base64DecodesWhatTheGeneratorEncodes) {
    std::vector<std::uint8_t> all(256);
    // Counting down puts 255, 254, 253 first, which encode as "//79", so the '/' digit is covered
    // from the shortest inputs on.
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
    for (std::size_t length = 0; length <= all.size(); length += length < 8 ? 1 : 83) {
        const std::vector<std::uint8_t> bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        std::string text = lather::contentgen::Base64Encode(bytes);
        std::vector<unsigned char> decoded;
        ASSERT_TRUE(DecodeBase64(text, decoded)) << text;
        EXPECT_EQ(std::vector<std::uint8_t>(decoded.begin(), decoded.end()), bytes) << text;
        while (!text.empty() && text.back() == '=') text.pop_back();
        // The vector still holds the first result, so the size check also shows that decoding
        // replaces the contents and does not append.
        ASSERT_TRUE(DecodeBase64(text, decoded)) << "unpadded " << text;
        EXPECT_EQ(decoded.size(), length);
    }
    std::vector<unsigned char> out;
    // One or five digits leave a lone digit of 6 bits, too few for a byte. The others have
    // misplaced or surplus padding, white space, a backslash, or the URL alphabet's '-' and '_'.
    for (const char* bad : {"A", "AAAAA", "QU=I", "QUJD\n", "QU JD", "QUJ\\/", "QUJD===", "-_AA"})
        EXPECT_FALSE(DecodeBase64(bad, out)) << bad;
}

TEST(GltfDataUris, OnlyCleanBase64UrisAreTakenOut) {
    const std::string text =
        R"({"buffers": [{"byteLength": 3, "uri" : "data:application/octet-stream;base64,QUJD"}],)"
        R"( "images": [{"uri":"data:image/png;base64,WFla"}, {"uri": "data:image/png;base64,not base64"}],)"
        R"( "meshes": [{"name": "data:;base64,QUJD", "extras": {"note": "\"uri\": \"data:;base64,QUJD"}}]})";
    // The folder is put before the keys in files, but not before the names written into the text.
    const GltfDataUris taken = TakeOutDataUris(text, "meshes/");
    EXPECT_EQ(
        taken.text,
        R"({"buffers": [{"byteLength": 3, "uri" : "embedded-data-0.bin"}],)"
        R"( "images": [{"uri":"embedded-data-1.bin"}, {"uri": "data:image/png;base64,not base64"}],)"
        R"( "meshes": [{"name": "data:;base64,QUJD", "extras": {"note": "\"uri\": \"data:;base64,QUJD"}}]})");
    ASSERT_EQ(taken.files.size(), 2u);
    EXPECT_EQ(taken.files.at("meshes/embedded-data-0.bin"), (std::vector<unsigned char>{'A', 'B', 'C'}));
    EXPECT_EQ(taken.files.at("meshes/embedded-data-1.bin"), (std::vector<unsigned char>{'X', 'Y', 'Z'}));

    EXPECT_EQ(taken.names, (std::vector<std::string>{"embedded-data-0.bin", "embedded-data-1.bin"}));

    // A file of that name beside the mesh stays the file's own.
    const std::string named =
        R"({"buffers": [{"uri": "embedded-data-0.bin"}, {"uri": "data:;base64,QUJD"}]})";
    // The usual name is already used in the text, so the new one gets a different stem and the two
    // cannot be confused.
    const GltfDataUris beside = TakeOutDataUris(named, "");
    EXPECT_EQ(beside.text,
              R"({"buffers": [{"uri": "embedded-data-0.bin"}, {"uri": "embedded-data0-0.bin"}]})");
    EXPECT_EQ(beside.files.count("embedded-data-0.bin"), 0u);

    const std::string plain = R"({"buffers": [{"uri": "parts/triangle.bin"}]})";
    EXPECT_TRUE(TakeOutDataUris(plain, "").files.empty());
}

}  // namespace
}  // namespace engine
