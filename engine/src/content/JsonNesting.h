#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// How deep the arrays and objects of a JSON text nest (0 for a bare value), counted without parsing it
// so that a parser that recurses (tinygltf's) is only given texts it can take. Brackets inside strings
// do not count; the text need not be valid JSON. Stops counting past `enough`.
std::size_t JsonNestingDepth(std::string_view text, std::size_t enough);

// The JSON part of a binary glTF (.glb) file: the first chunk, when the header and the chunk say it is
// JSON; empty otherwise.
std::string_view GlbJsonChunk(std::string_view bytes);

}  // namespace engine
