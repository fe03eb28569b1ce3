#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// The cost of ticks in microseconds, kept in the same few kilobytes however long the run: counts
// in log-spaced buckets, kBucketsPerDecade to each power of ten from kLowestMicros to
// kHighestMicros. Count, mean and max are exact. A quantile reads as the geometric middle of its
// bucket, within kRelativeError of the exact value; costs outside the covered range count in the
// end buckets, and no quantile reads outside the smallest and largest cost seen.
class TickHistogram {
public:
    static constexpr double kLowestMicros = 0.01;
    static constexpr int kDecades = 10;  // up to 100 s: a stalled tick, not a slow one
    static constexpr int kBucketsPerDecade = 100;
    // Half a bucket's width: 10^(1 / 200) - 1, rounded up.
    static constexpr double kRelativeError = 0.0116;

    // Costs below zero (and NaN) count as zero.
    void add(double micros);

    std::uint64_t count() const { return count_; }
    // The rest read 0 while nothing was added.
    double mean() const;
    double max() const { return max_; }
    // The nearest-rank quantile: q = 0.5 the median, 0.99 the 99th percentile; q is kept to [0, 1].
    double quantile(double q) const;

private:
    static constexpr std::size_t kBuckets = static_cast<std::size_t>(kDecades) * kBucketsPerDecade;

    static std::size_t bucketOf(double micros);
    static double middleOf(std::size_t bucket);

    std::array<std::uint64_t, kBuckets> counts_{};
    std::uint64_t count_ = 0;
    double sum_ = 0.0;
    double min_ = 0.0;
    double max_ = 0.0;
};

}  // namespace engine
