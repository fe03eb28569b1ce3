/*
 * Each cost raises one log-spaced counter and the running totals, so mean and extremes come from
 * the totals while a quantile walks the counters up to its rank.
 */
#include "engine/time/TickHistogram.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::size_t TickHistogram::bucketOf(double micros) {
    if (!(micros > kLowestMicros)) return 0;
    // A cost of 1 microsecond is two decades above 0.01, so it lands in bucket 200, whose middle
    // reads about 1.012.
    const double position = std::log10(micros / kLowestMicros) * kBucketsPerDecade;
    // A cost at or past the top of the range would index beyond the array without this cap.
    return std::min(static_cast<std::size_t>(position), kBuckets - 1);
}

double TickHistogram::middleOf(std::size_t bucket) {
    return kLowestMicros * std::pow(10.0, (static_cast<double>(bucket) + 0.5) / kBucketsPerDecade);
}

void TickHistogram::add(double micros) {
    const double cost = micros > 0.0 ? micros : 0.0;
    ++counts_[bucketOf(cost)];
    min_ = count_ == 0 ? cost : std::min(min_, cost);
    max_ = count_ == 0 ? cost : std::max(max_, cost);
    sum_ += cost;
    ++count_;
}

double TickHistogram::mean() const { return count_ == 0 ? 0.0 : sum_ / static_cast<double>(count_); }

double TickHistogram::quantile(double q) const {
    if (count_ == 0) return 0.0;
    const double clamped = q > 0.0 ? std::min(q, 1.0) : 0.0;
    // The rank the sorted list of every cost would be read at.
    const auto rank = static_cast<std::uint64_t>(clamped * static_cast<double>(count_ - 1) + 0.5);
    std::uint64_t below = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
        below += counts_[b];
        // The clamp matters when few costs were added: with a single cost of 1, the bucket middle
        // 1.012 is pulled back to 1.
        if (below > rank) return std::clamp(middleOf(b), min_, max_);
    }
    return max_;
}

}  // namespace engine
