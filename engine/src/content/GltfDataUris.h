#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The base64 data URIs of a glTF text's buffers and images, decoded ahead of the glTF parser: it
// decodes base64 a character at a time inside a text it parses whole, about 10 ms for a mesh with
// blend shapes. Each URI is replaced by a short file name that `files` holds the bytes of.
struct GltfDataUris {
    std::string text;
    // By the path the parser asks for: the file's folder prefix joined to the replacement name.
    std::map<std::string, std::vector<unsigned char>> files;
    // The replacement names in the text's order; none of them occurs in the original text.
    std::vector<std::string> names;
};

// `folderPrefix` is the folder as the parser joins it to a URI (empty, or ending in '/'). URIs that
// are not clean base64 are left for the parser to judge.
GltfDataUris TakeOutDataUris(const std::string& text, const std::string& folderPrefix);

// Standard base64 with optional '=' padding; false for any other character or a cut-off group.
bool DecodeBase64(std::string_view text, std::vector<unsigned char>& out);

}  // namespace engine
