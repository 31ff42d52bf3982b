// libFuzzer target for the glTF data URI scanner: any text, read as a glTF file's, comes out with
// every taken URI's bytes held under its replacement name and nothing else of the text changed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/GltfDataUris.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::GltfDataUris taken = engine::TakeOutDataUris(text, "meshes/");
    if (taken.files.empty()) {
        if (!taken.text.empty()) std::abort();
        return 0;
    }
    // Each replacement name stands where a "data:...;base64,..." text stood, and the text around
    // them is the input's own: put the URIs back by decoding them again from the input.
    std::size_t inInput = 0, inTaken = 0;
    if (taken.names.size() != taken.files.size()) std::abort();
    for (std::size_t n = 0; n < taken.names.size(); ++n) {
        if (text.find(taken.names[n]) != std::string::npos) std::abort();
        const std::string name = '"' + taken.names[n] + '"';
        const std::size_t at = taken.text.find(name, inTaken);
        if (at == std::string::npos) std::abort();
        const std::size_t kept = at - inTaken;
        if (text.compare(inInput, kept, taken.text, inTaken, kept) != 0) std::abort();
        const std::size_t open = inInput + kept;
        const std::size_t close = text.find('"', open + 1);
        const std::size_t comma = text.find(";base64,", open);
        if (text.compare(open, 6, "\"data:") != 0 || close == std::string::npos || comma > close)
            std::abort();
        std::vector<unsigned char> again;
        if (!engine::DecodeBase64(std::string_view(text).substr(comma + 8, close - comma - 8), again))
            std::abort();
        if (again != taken.files.at("meshes/" + taken.names[n])) std::abort();
        inInput = close + 1;
        inTaken = at + name.size();
    }
    if (text.compare(inInput, std::string::npos, taken.text, inTaken, std::string::npos) != 0) std::abort();
    return 0;
}
