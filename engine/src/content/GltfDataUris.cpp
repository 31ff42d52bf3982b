/*
 * Replaces the base64 data URIs in a glTF text with short file names and keeps the decoded bytes
 * under those names. TakeOutDataUris makes one pass over the text, copying what lies between the
 * URIs and swapping those that belong to a "uri" key and decode fully. The rest stay as they were.
 * The parser can then ask for each name as if it were a file.
 */
#include "content/GltfDataUris.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

// The opening quote is part of the pattern, so "data:" in the middle of a string does not match.
constexpr std::string_view kDataStart = "\"data:";
constexpr std::string_view kBase64Mark = ";base64,";
constexpr std::string_view kUriKey = "\"uri\"";

constexpr std::array<std::int8_t, 256> DecodingTable() {
    std::array<std::int8_t, 256> table{};
    // -1 marks bytes outside the alphabet; real values run from 0 to 63.
    for (auto& entry : table) entry = -1;
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether the string starting at `quote` is the value of a "uri" key.
bool IsUriValue(const std::string& text, std::size_t quote) {
    std::size_t at = quote;
    while (at > 0 && IsJsonSpace(text[at - 1])) --at;
    if (at == 0 || text[at - 1] != ':') return false;
    --at;
    while (at > 0 && IsJsonSpace(text[at - 1])) --at;
    return at >= kUriKey.size() && text.compare(at - kUriKey.size(), kUriKey.size(), kUriKey) == 0;
}

}  // namespace

bool DecodeBase64(std::string_view text, std::vector<unsigned char>& out) {
    static constexpr std::array<std::int8_t, 256> kTable = DecodingTable();
    std::size_t length = text.size();
    // Strips at most two '=': "TQ==" shrinks from 4 to 3 to 2 characters, "TWE=" to 3. A remainder
    // of 1 is refused, as 6 bits cannot fill a byte.
    if (length % 4 == 0 && length > 0 && text[length - 1] == '=') --length;
    if (length % 4 == 3 && text[length - 1] == '=') --length;
    if (length % 4 == 1) return false;
    out.clear();
    out.reserve(length / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int held = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const int value = kTable[static_cast<unsigned char>(text[i])];
        if (value < 0) return false;
        // Only the low `held` bits still count; older ones drop off the top. For "TW" that is 19 *
        // 64 + 22 = 1238 with 12 bits held, and 1238 >> 4 gives 77, the letter M.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<unsigned char>(bits >> held));
        }
    }
    return true;
}

GltfDataUris TakeOutDataUris(const std::string& text, const std::string& folderPrefix) {
    GltfDataUris result;
    // A name the file cannot already use for a real buffer or image.
    std::string namePrefix = "embedded-data-";
    for (int k = 0; text.find(namePrefix) != std::string::npos; ++k)
        namePrefix = "embedded-data" + std::to_string(k) + "-";
    // Everything before this offset is already in the result.
    std::size_t copied = 0;
    for (std::size_t at = text.find(kDataStart); at != std::string::npos; at = text.find(kDataStart, at)) {
        const std::size_t close = text.find('"', at + 1);
        if (close == std::string::npos) break;
        const std::size_t mark = std::string_view(text).substr(at, close - at).find(kBase64Mark);
        std::vector<unsigned char> bytes;
        const std::size_t payload = at + mark + kBase64Mark.size();
        // A missing mark is tested first, because the payload offset means nothing without it.
        if (mark != std::string_view::npos && IsUriValue(text, at) &&
            DecodeBase64(std::string_view(text).substr(payload, close - payload), bytes)) {
            const std::string name = namePrefix + std::to_string(result.names.size()) + ".bin";
            result.files[folderPrefix + name] = std::move(bytes);
            result.names.push_back(name);
            result.text.append(text, copied, at - copied);
            result.text += '"' + name + '"';
            copied = close + 1;
        }
        at = close + 1;
    }
    // Nothing was replaced: the empty result tells the caller to parse the original text.
    if (copied == 0) return {};
    result.text.append(text, copied, std::string::npos);
    return result;
}

}  // namespace engine
