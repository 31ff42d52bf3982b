// A short, repeatable run of a libFuzzer target without libFuzzer: every seed input as it is, then a
// fixed number of inputs mutated from them by a seeded random source, each passed to
// LLVMFuzzerTestOneInput in a buffer of its own size (so that a sanitizer sees a read past its end).
// It builds with any compiler and needs nothing but the standard library. Without coverage feedback
// it finds less than libFuzzer does; its job is to keep the targets building and the shallow paths
// sound in every test run.
//
// usage: TARGET [--runs N] [--seed N] [--max-len BYTES] [--dict FILE] [SEED_FILE_OR_FOLDER]...
// An input that stops the process (abort, crash) is written to TARGET-crash-input in the working folder.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<std::uint8_t>;

// The input being run, for the crash handler.
const std::uint8_t* gCurrent = nullptr;
std::size_t gCurrentSize = 0;
char gCrashPath[4096] = "fuzz-crash-input";

void WriteCurrentInput(int number) {
    const int fd = open(gCrashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        std::size_t written = 0;
        while (gCurrent && written < gCurrentSize) {
            const ssize_t n = write(fd, gCurrent + written, gCurrentSize - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        close(fd);
    }
    const char note[] = "fuzz run: the input that stopped the target is in ";
    (void)!write(2, note, sizeof note - 1);
    (void)!write(2, gCrashPath, std::strlen(gCrashPath));
    (void)!write(2, "\n", 1);
    signal(number, SIG_DFL);
    raise(number);
}

Bytes ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// libFuzzer's dictionary lines: name="text" with \\, \" and \xHH escapes; other lines are skipped.
std::vector<Bytes> ReadDictionary(const std::filesystem::path& file) {
    std::vector<Bytes> tokens;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t open = line.find('"');
        const std::size_t close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
        Bytes token;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close) {
                ++i;
                if (line[i] == 'x' && i + 2 < close) {
                    token.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(i + 1, 2), nullptr, 16)));
                    i += 2;
                    continue;
                }
            }
            token.push_back(static_cast<std::uint8_t>(line[i]));
        }
        tokens.push_back(token);
    }
    return tokens;
}

class Mutator {
public:
    Mutator(std::uint64_t seed, std::size_t maxLen, std::vector<Bytes> dictionary)
        : random_(seed), maxLen_(maxLen), dictionary_(std::move(dictionary)) {}

    // A copy of `base` changed by one to five edits, some drawing on `other`.
    Bytes Mutate(const Bytes& base, const Bytes& other) {
        Bytes out = base;
        const int edits = 1 + Below(5);
        for (int i = 0; i < edits; ++i) Edit(out, other);
        if (out.size() > maxLen_) out.resize(maxLen_);
        return out;
    }

    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }

private:
    void Edit(Bytes& b, const Bytes& other) {
        switch (Below(9)) {
            case 0:  // flip a bit
                if (!b.empty()) b[Below(b.size())] ^= static_cast<std::uint8_t>(1u << Below(8));
                break;
            case 1:  // any byte
                if (!b.empty()) b[Below(b.size())] = static_cast<std::uint8_t>(random_());
                break;
            case 2: {  // insert a few bytes
                const std::size_t at = Below(b.size() + 1);
                const std::size_t n = 1 + Below(8);
                for (std::size_t k = 0; k < n; ++k)
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at),
                             static_cast<std::uint8_t>(random_()));
                break;
            }
            case 3: {  // erase a stretch
                if (b.empty()) break;
                const std::size_t at = Below(b.size());
                const std::size_t n = 1 + Below(std::min<std::size_t>(b.size() - at, 64));
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                        b.begin() + static_cast<std::ptrdiff_t>(at + n));
                break;
            }
            case 4: {  // repeat a stretch
                if (b.empty()) break;
                const std::size_t at = Below(b.size());
                const std::size_t n = 1 + Below(std::min<std::size_t>(b.size() - at, 64));
                const Bytes piece(b.begin() + static_cast<std::ptrdiff_t>(at),
                                  b.begin() + static_cast<std::ptrdiff_t>(at + n));
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(Below(b.size() + 1)), piece.begin(),
                         piece.end());
                break;
            }
            case 5: {  // an edge value of 1, 2, 4 or 8 bytes
                static const std::uint64_t kEdges[] = {0,          1,          0x7f,       0x80,
                                                       0xff,       0x7fff,     0x8000,     0xffff,
                                                       0x7fffffff, 0x80000000, 0xffffffff, ~0ull};
                const std::uint64_t v = kEdges[Below(std::size(kEdges))];
                const std::size_t width = std::size_t{1} << Below(4);
                if (b.size() < width) break;
                const std::size_t at = Below(b.size() - width + 1);
                for (std::size_t k = 0; k < width; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
                break;
            }
            case 6: {  // a stretch of another input, in place of one of this
                if (other.empty()) break;
                const std::size_t from = Below(other.size());
                const std::size_t n = 1 + Below(std::min<std::size_t>(other.size() - from, 128));
                const std::size_t at = Below(b.size() + 1);
                const std::size_t cut = std::min(b.size() - at, Below(n + 1));
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                        b.begin() + static_cast<std::ptrdiff_t>(at + cut));
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at),
                         other.begin() + static_cast<std::ptrdiff_t>(from),
                         other.begin() + static_cast<std::ptrdiff_t>(from + n));
                break;
            }
            case 7: {  // a dictionary token, inserted or written over
                if (dictionary_.empty()) break;
                const Bytes& token = dictionary_[Below(dictionary_.size())];
                const std::size_t at = Below(b.size() + 1);
                if (Below(2) == 0 || at + token.size() > b.size())
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), token.begin(), token.end());
                else
                    std::copy(token.begin(), token.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            }
            default:  // cut the end off
                if (!b.empty()) b.resize(Below(b.size()));
                break;
        }
    }

    std::mt19937_64 random_;
    std::size_t maxLen_;
    std::vector<Bytes> dictionary_;
};

void Run(const Bytes& input) {
    // A buffer of exactly the input's size: reading one byte past it is a sanitizer's finding.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[input.size() + (input.empty() ? 1 : 0)]);
    std::copy(input.begin(), input.end(), copy.get());
    gCurrent = copy.get();
    gCurrentSize = input.size();
    LLVMFuzzerTestOneInput(copy.get(), input.size());
    gCurrent = nullptr;
}

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "fuzz run: %s\nusage: TARGET [--runs N] [--seed N] [--max-len BYTES] [--dict FILE] "
                 "[SEED_FILE_OR_FOLDER]...\n",
                 why);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    long long runs = 10000;
    std::uint64_t seed = 1;
    std::size_t maxLen = 4096;
    std::vector<Bytes> dictionary;
    std::vector<std::filesystem::path> seedPaths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage((a + " needs a value").c_str());
            return argv[++i];
        };
        if (a == "--runs")
            runs = std::stoll(value());
        else if (a == "--seed")
            seed = std::stoull(value());
        else if (a == "--max-len")
            maxLen = std::stoull(value());
        else if (a == "--dict")
            dictionary = ReadDictionary(value());
        else if (a.rfind("--", 0) == 0)
            Usage(("unknown option " + a).c_str());
        else
            seedPaths.emplace_back(a);
    }
    const std::string name = std::filesystem::path(argv[0]).filename().string();
    std::snprintf(gCrashPath, sizeof gCrashPath, "%s-crash-input", name.c_str());
    for (const int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) signal(s, WriteCurrentInput);
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

    std::vector<Bytes> pool;
    for (const auto& path : seedPaths) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());  // the same order on every machine
            for (const auto& file : files) pool.push_back(ReadAll(file));
        } else if (std::filesystem::is_regular_file(path, ec)) {
            pool.push_back(ReadAll(path));
        } else {
            Usage(("no seed file or folder " + path.string()).c_str());
        }
    }
    const std::size_t seeds = pool.size();
    pool.push_back({});
    for (const Bytes& input : pool) Run(input);

    // Some mutants join the pool, so that edits pile up over the run; the pool stays bounded.
    constexpr std::size_t kPoolLimit = 512;
    Mutator mutator(seed, maxLen, std::move(dictionary));
    for (long long r = 0; r < runs; ++r) {
        const Bytes& base = pool[mutator.Below(pool.size())];
        const Bytes& other = pool[mutator.Below(pool.size())];
        Bytes input = mutator.Mutate(base, other);
        Run(input);
        if (mutator.Below(8) == 0) {
            if (pool.size() < kPoolLimit)
                pool.push_back(std::move(input));
            else
                pool[seeds + mutator.Below(kPoolLimit - seeds)] = std::move(input);
        }
    }
    std::printf("fuzz run: %s passed %zu seed inputs and %lld mutated ones (seed %llu)\n", name.c_str(),
                seeds, runs, static_cast<unsigned long long>(seed));
    return 0;
}
