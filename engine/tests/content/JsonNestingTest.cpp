#include <gtest/gtest.h>

#include <string>

#include "content/JsonNesting.h"

namespace engine {
namespace {

TEST(JsonNestingDepth, CountsBracketsOutsideStringsOnly) {
    struct Case {
        const char* text;
        std::size_t depth;
    };
    const Case cases[] = {
        {"3", 0},
        {R"({"a": [1, {"b": []}]})", 4},
        {R"(["[[[[", "{{"])", 1},       // brackets inside a string
        {R"(["a \"[[[[", ["x"]])", 2},  // an escaped quote does not end the string
        {R"(["a \\", [["x"]]])", 3},    // an escaped backslash does
        {"]]]][[", 2},                  // closers before any opener are not negative depth
        {"[[[", 3},                     // cut off
    };
    for (const Case& c : cases) EXPECT_EQ(JsonNestingDepth(c.text, 100), c.depth) << c.text;
    EXPECT_EQ(JsonNestingDepth(std::string(100000, '['), 64), 65u) << "stops counting past enough";
}

TEST(GlbJsonChunk, IsTheFirstChunkWhenItIsJson) {
    auto glb = [](const std::string& type, std::uint32_t length, const std::string& body) {
        std::string bytes = "glTF";
        for (const std::uint32_t word : {2u, 0u, length})
            for (int i = 0; i < 4; ++i) bytes += static_cast<char>((word >> (8 * i)) & 0xff);
        return bytes + type + body;
    };
    EXPECT_EQ(GlbJsonChunk(glb("JSON", 2, "{}BIN")), "{}");
    EXPECT_EQ(GlbJsonChunk(glb("BIN", 2, "{}")), "");
    EXPECT_EQ(GlbJsonChunk(glb("JSON", 99, "{}")), "") << "a chunk longer than the file";
    EXPECT_EQ(GlbJsonChunk("glTF"), "");
}

}  // namespace
}  // namespace engine
