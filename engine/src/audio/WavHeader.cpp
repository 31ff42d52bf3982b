/*
 * Walks the chunks of a RIFF/WAVE file and reports two kinds of trouble as text: format numbers
 * that contradict each other, and sound data that claims more bytes than the file holds. The walk
 * ends at the first bad format chunk or at the data chunk, whichever comes first. A file that is
 * not RIFF/WAVE yields two empty texts.
 */
#include "engine/audio/WavHeader.h"

#include <cstdint>
#include <fstream>

namespace engine {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

// Builds the number lowest byte first: 0x44 0xAC becomes 0xAC44, or 44100. `bytes` may be 4 at
// most, as a larger shift would overrun the 32 bits.
std::uint32_t Little(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

// What is wrong with a "fmt " chunk's numbers; empty when they fit together.
std::string FormatProblem(const unsigned char* fmt, std::uint32_t size) {
    if (size < 16) return "its format chunk is " + std::to_string(size) + " bytes, not at least 16";
    std::uint16_t format = static_cast<std::uint16_t>(Little(fmt, 2));
    const std::uint32_t channels = Little(fmt + 2, 2);
    const std::uint32_t blockAlign = Little(fmt + 12, 2);
    const std::uint32_t bits = Little(fmt + 14, 2);
    // An extensible chunk keeps its real format code in the first two bytes of the sub-format at
    // offset 24, so 26 bytes are needed. A shorter one keeps its code and passes the checks below.
    if (format == kExtensible && size >= 26) format = static_cast<std::uint16_t>(Little(fmt + 24, 2));
    if (format == kPcm && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "it claims " + std::to_string(bits) + " bits a sample (PCM sound has 8, 16, 24 or 32)";
    if (format == kFloat && bits != 32 && bits != 64)
        return "it claims " + std::to_string(bits) + " bits a float sample (32 or 64)";
    if ((format == kPcm || format == kFloat) && blockAlign != channels * (bits / 8))
        return "its block size of " + std::to_string(blockAlign) + " bytes does not match " +
               std::to_string(channels) + " channels of " + std::to_string(bits) + " bits";
    return {};
}

}  // namespace

WavHeaderCheck CheckWavHeader(const std::filesystem::path& file) {
    WavHeaderCheck check;
    std::error_code ec;
    const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    unsigned char riff[12];
    if (ec || !in.read(reinterpret_cast<char*>(riff), sizeof riff) ||
        std::string(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE")
        return check;
    std::uintmax_t at = 12;
    unsigned char chunk[8];
    // The first test also keeps `held` below from wrapping under zero.
    while (at + 8 <= fileSize && in.seekg(static_cast<std::streamoff>(at)) &&
           in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
        const std::string id(reinterpret_cast<char*>(chunk), 4);
        const std::uint32_t size = Little(chunk + 4, 4);
        const std::uintmax_t held = fileSize - at - 8;
        if (id == "fmt ") {
            unsigned char fmt[40] = {};
            in.read(reinterpret_cast<char*>(fmt),
                    static_cast<std::streamsize>(std::min<std::uint32_t>(size, 40)));
            check.damaged = FormatProblem(fmt, size);
            if (!check.damaged.empty()) return check;
        } else if (id == "data") {
            if (size > held)
                check.cutShort = "its sound data is cut short: the header claims " + std::to_string(size) +
                                 " bytes, the file holds " + std::to_string(held);
            return check;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: size 5 moves on
        // by 8 + 5 + 1 = 14. The widening keeps a size near 4 GiB from wrapping.
        at += 8 + static_cast<std::uintmax_t>(size) + (size & 1u);
    }
    return check;
}

}  // namespace engine
