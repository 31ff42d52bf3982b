#pragma once

// A pool of worker threads kept for the life of the process, so that a threaded cut hands out its
// parts without starting threads: the caller works the parts too and never waits for a worker that
// the system has not yet scheduled (on a busy machine a new or woken thread may wait milliseconds).
#include <cstddef>

namespace Kerfline::detail {

// Runs call(job, 0) .. call(job, chunks − 1) on the calling thread and up to threads − 1 workers, each
// taking the next part nobody has taken, and returns once every part is done. Calls from several
// threads at once take turns with the pool; one that finds it busy works all its parts itself.
void RunOnPool(std::size_t threads, std::size_t chunks, void (*call)(const void* job, std::size_t chunk),
               const void* job);

}  // namespace Kerfline::detail
