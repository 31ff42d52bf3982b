/*
 * Answers two questions about raw bytes before a real JSON parser sees them: how deep the brackets
 * nest, and which part of a .glb holds the JSON.
 */
#include "content/JsonNesting.h"

#include <cstdint>

namespace engine {

std::size_t JsonNestingDepth(std::string_view text, std::size_t enough) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    // The scan ends once the depth passes the limit, so with enough = 2 the text "[[[[[" gives 3,
    // not 5.
    for (std::size_t i = 0; i < text.size() && deepest <= enough; ++i) {
        const char c = text[i];
        if (inString) {
            // An escape takes the next character with it, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

namespace {

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

}  // namespace

std::string_view GlbJsonChunk(std::string_view bytes) {
    // 12 bytes of header ("glTF", version, length), then the chunk's length and type ("JSON").
    if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF" || bytes.substr(16, 4) != "JSON") return {};
    const std::uint32_t length = LittleEndian32(bytes, 12);
    // The size is at least 20 here, so the subtraction cannot wrap.
    if (length > bytes.size() - 20) return {};
    return bytes.substr(20, length);
}

}  // namespace engine
