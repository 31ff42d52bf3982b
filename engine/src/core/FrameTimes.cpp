/*
 * Collects frame times in a histogram of fixed size, so memory does not grow with the number of
 * frames. Add puts a time into the bucket BucketOf picks, Append merges another histogram, and
 * Quantile walks the buckets from short to long. Buckets are of equal width at the bottom and
 * widen with each doubling, which keeps the relative error small.
 */
#include "engine/core/FrameTimes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kUnitMs = 0.00025;           // 0.25 µs, the finest bucket
constexpr std::size_t kLinearBuckets = 8192;  // 0 to 2.048 ms in steps of one unit
constexpr std::size_t kBucketsPerDoubling = 4096;
constexpr int kDoublings = 20;  // up to 2.048 ms * 2^20, about 36 minutes; longer frames share the last
// 8192 + 4096 * 20 = 90112 buckets.
constexpr std::size_t kBucketCount = kLinearBuckets + kBucketsPerDoubling * kDoublings;

}  // namespace

// Bucket i < kLinearBuckets holds [i, i + 1) units; above, doubling d (from 0) splits
// [kLinearBuckets << d, kLinearBuckets << (d + 1)) units into kBucketsPerDoubling equal steps.
std::size_t FrameTimes::BucketOf(double milliseconds) {
    const double units = std::max(0.0, milliseconds) / kUnitMs;
    const double linear = static_cast<double>(kLinearBuckets);
    // Has to come before the doubling loop, which would otherwise run past the last bucket.
    if (!(units < std::ldexp(linear, kDoublings))) return kBucketCount - 1;
    if (units < linear) return static_cast<std::size_t>(units);
    int doubling = 0;
    while (units >= std::ldexp(linear, doubling + 1)) ++doubling;
    // Example: 16.61 ms is 66440 units, in doubling 3, which starts at 65536 with steps of 16.
    // That gives step 56 and bucket 8192 + 3 * 4096 + 56 = 20536.
    const double start = std::ldexp(linear, doubling);
    const double step = start / static_cast<double>(kBucketsPerDoubling);
    const auto within = std::min(static_cast<std::size_t>((units - start) / step), kBucketsPerDoubling - 1);
    return kLinearBuckets + static_cast<std::size_t>(doubling) * kBucketsPerDoubling + within;
}

// Gives the width of the bucket for a time, by a logarithm where BucketOf loops: at 16.61 ms it is
// 16 units, or 0.004 ms.
double FrameTimes::Resolution(double milliseconds) {
    const double units = std::max(0.0, milliseconds) / kUnitMs;
    if (units < static_cast<double>(kLinearBuckets)) return kUnitMs;
    const double doublings = std::floor(std::log2(units / static_cast<double>(kLinearBuckets)));
    return kUnitMs * static_cast<double>(kLinearBuckets) * std::exp2(doublings) /
           static_cast<double>(kBucketsPerDoubling);
}

void FrameTimes::Add(double milliseconds) {
    // The buckets are allocated with the first frame, so an unused object stays small.
    if (buckets_.empty()) buckets_.resize(kBucketCount);
    Bucket& bucket = buckets_[BucketOf(milliseconds)];
    ++bucket.count;
    bucket.sum += milliseconds;
    ++count_;
    // Frames are numbered from 1, and a tie keeps the earlier frame.
    if (count_ == 1 || milliseconds > worst_) {
        worst_ = milliseconds;
        worstFrame_ = static_cast<std::int64_t>(count_);
    }
}

void FrameTimes::Append(const FrameTimes& other) {
    if (other.count_ == 0) return;
    if (buckets_.empty()) buckets_.resize(kBucketCount);
    for (std::size_t i = 0; i < kBucketCount; ++i) {
        buckets_[i].count += other.buckets_[i].count;
        buckets_[i].sum += other.buckets_[i].sum;
    }
    if (count_ == 0 || other.worst_ > worst_) {
        worst_ = other.worst_;
        // Counts the other's frames as following these: with 100 frames here, its frame 7 becomes
        // 107. This needs count_ before it is raised below.
        worstFrame_ = static_cast<std::int64_t>(count_) + other.worstFrame_;
    }
    count_ += other.count_;
}

double FrameTimes::Quantile(double q) const {
    if (count_ == 0) return 0;
    const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(count_));
    // The rank runs from 1 to count_: the median of 5 frames is the third, and q = 0 gives the
    // first.
    const std::uint64_t wanted = std::clamp<std::uint64_t>(static_cast<std::uint64_t>(rank), 1, count_);
    std::uint64_t seen = 0;
    for (const Bucket& bucket : buckets_) {
        seen += bucket.count;
        // The bucket's mean is closer than its edge. Its count cannot be zero, as only a filled
        // bucket can bring seen up to wanted.
        if (seen >= wanted) return bucket.sum / static_cast<double>(bucket.count);
    }
    return worst_;
}

std::string FrameTimes::Summary() const {
    return fmt::format("{} frames: p50 {:.3f} ms, p99 {:.3f} ms, worst {:.3f} ms (frame {})", count(),
                       Quantile(0.5), Quantile(0.99), Worst(), WorstFrame());
}

}  // namespace engine
