#pragma once

// Runs a job on `count` workers at once: the caller's thread takes worker 0, std::threads started
// for this call take the others, and the call returns once all are done. A job decides its share
// from its worker number, so the result never depends on timing.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "WorkerPool.h"

namespace Kerfline::detail {

template <class Job>
void ParallelFor(std::size_t count, const Job& job) {
    if (count <= 1) {
        job(std::size_t{0});
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(count - 1);
    for (std::size_t w = 1; w < count; ++w) {
        workers.emplace_back([&job, w] { job(w); });
    }
    job(std::size_t{0});
    for (std::thread& worker : workers) {
        worker.join();
    }
}

// Runs job(0) .. job(chunks − 1) on `threads` threads, each taking the next chunk nobody has taken:
// a thread that the system holds back (other programs on a busy machine) leaves its chunks to the
// others instead of keeping them all waiting. What a chunk does depends on its number alone. The
// threads are the process's worker pool, so nothing is started or allocated per call.
template <class Job>
void ParallelChunks(std::size_t threads, std::size_t chunks, const Job& job) {
    if (threads <= 1 || chunks <= 1) {
        for (std::size_t c = 0; c < chunks; ++c) {
            job(c);
        }
        return;
    }
    RunOnPool(
        std::min(threads, chunks), chunks,
        [](const void* context, std::size_t c) { (*static_cast<const Job*>(context))(c); }, &job);
}

// [begin, end) of worker w's share of n items split into count nearly equal parts.
inline std::size_t ShareBegin(std::size_t n, std::size_t count, std::size_t w) {
    return n * w / count;
}

}  // namespace Kerfline::detail
