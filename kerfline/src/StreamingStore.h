#pragma once

// Non-temporal stores (Intel's optimization manual, "Streaming stores"): a hull is written once,
// far larger than the cache, and read by the caller long after, so its lines are written straight
// to memory instead of being read in first. Elsewhere than x86 the bytes are copied plainly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(KERFLINE_PLAIN_STORES)
#include <emmintrin.h>
#endif

namespace Kerfline::detail {

// Copies `bytes` from src to dst, the 16-byte aligned middle of dst with streaming stores.
inline void StreamBytes(void* dst, const void* src, std::size_t bytes) {
#if defined(__SSE2__) && !defined(KERFLINE_PLAIN_STORES)
    auto* to = static_cast<unsigned char*>(dst);
    const auto* from = static_cast<const unsigned char*>(src);
    const std::size_t head =
        std::min<std::size_t>(bytes, (16 - (reinterpret_cast<std::uintptr_t>(to) & 15)) & 15);
    std::memcpy(to, from, head);
    to += head;
    from += head;
    bytes -= head;
    for (; bytes >= 16; bytes -= 16, to += 16, from += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(to),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    }
    std::memcpy(to, from, bytes);
#else
    std::memcpy(dst, src, bytes);
#endif
}

// Orders the streaming stores before whatever the thread writes next (and before it is joined).
inline void StreamFence() {
#if defined(__SSE2__) && !defined(KERFLINE_PLAIN_STORES)
    _mm_sfence();
#endif
}

// Gathers values in a small buffer and streams them to out a buffer at a time.
template <class T>
class StreamingWriter {
public:
    explicit StreamingWriter(T* out) : out_(out) {}
    StreamingWriter(const StreamingWriter&) = delete;
    StreamingWriter& operator=(const StreamingWriter&) = delete;
    ~StreamingWriter() {
        Flush();
        StreamFence();
    }

    void Push(const T& value) {
        buffer_[count_++] = value;
        if (count_ == kCount) {
            Flush();
        }
    }

private:
    // 3 KiB or so: well inside the first-level cache, long enough that the unaligned ends are rare.
    static constexpr std::size_t kCount = 3072 / sizeof(T);

    void Flush() {
        StreamBytes(out_, buffer_, count_ * sizeof(T));
        out_ += count_;
        count_ = 0;
    }

    T* out_;
    std::size_t count_ = 0;
    T buffer_[kCount];
};

}  // namespace Kerfline::detail
