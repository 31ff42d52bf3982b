// A fixed pool of threads sleeping on a condition variable, woken per task; the parts of a task are
// claimed by compare-and-swap on one counter that carries the task's number, so a worker woken for a
// task that has ended can never claim a part of the next.
#include "WorkerPool.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Kerfline::detail {
namespace {

class WorkerPool {
public:
    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& worker : m_workers) {
            worker.join();
        }
    }

    void Run(std::size_t threads, std::size_t chunks, void (*call)(const void*, std::size_t),
             const void* job) {
        std::unique_lock<std::mutex> busy(m_runMutex, std::try_to_lock);
        if (!busy.owns_lock()) {
            for (std::size_t c = 0; c < chunks; ++c) {
                call(job, c);
            }
            return;
        }
        std::uint32_t task = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (m_workers.size() + 1 < threads) {
                m_workers.emplace_back([this] { Serve(); });
            }
            task = ++m_task;
            m_call = call;
            m_job = job;
            m_chunks = chunks;
            m_helpers = threads - 1;
            m_finished.store(0, std::memory_order_relaxed);
            m_next.store(static_cast<std::uint64_t>(task) << 32, std::memory_order_release);
        }
        m_wake.notify_all();
        Work(task, call, job, chunks);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_finished.load(std::memory_order_acquire) == chunks; });
    }

private:
    // Claims and runs parts of `task` until none is left; false once the counter belongs to another.
    void Work(std::uint32_t task, void (*call)(const void*, std::size_t), const void* job,
              std::size_t chunks) {
        for (;;) {
            std::uint64_t next = m_next.load(std::memory_order_acquire);
            do {
                if (static_cast<std::uint32_t>(next >> 32) != task || (next & 0xffffffffu) >= chunks) {
                    return;
                }
            } while (!m_next.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel));
            call(job, static_cast<std::size_t>(next & 0xffffffffu));
            if (m_finished.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_done.notify_all();
            }
        }
    }

    void Serve() {
        std::uint32_t seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || (m_task != seen && m_helpers > 0); });
            if (m_stopping) {
                return;
            }
            seen = m_task;
            --m_helpers;
            void (*const call)(const void*, std::size_t) = m_call;
            const void* const job = m_job;
            const std::size_t chunks = m_chunks;
            lock.unlock();
            Work(seen, call, job, chunks);
            lock.lock();
        }
    }

    std::mutex m_runMutex;  // one task at a time
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_workers;
    std::uint32_t m_task = 0;
    void (*m_call)(const void*, std::size_t) = nullptr;
    const void* m_job = nullptr;
    std::size_t m_chunks = 0;
    std::size_t m_helpers = 0;
    std::atomic<std::uint64_t> m_next{0};
    std::atomic<std::size_t> m_finished{0};
    bool m_stopping = false;
};

}  // namespace

void RunOnPool(std::size_t threads, std::size_t chunks, void (*call)(const void*, std::size_t),
               const void* job) {
    static WorkerPool pool;
    pool.Run(threads, chunks, call, job);
}

}  // namespace Kerfline::detail
