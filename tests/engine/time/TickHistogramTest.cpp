/*
 * Feeds the same tick costs to a histogram and to a plain list, and compares what the two report.
 * The first test checks count, mean, maximum and four quantiles for several shapes of cost, with
 * exactQuantile as the reference. The second checks a histogram with no costs and one fed a
 * negative cost and a NaN.
 */
#include "engine/time/TickHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// The nearest-rank quantile of every value kept and sorted: what the histogram stands in for.
double exactQuantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    // Adding 0.5 before truncating rounds the rank to the nearest index. For the rare slow tick,
    // 0.99 * 999 + 0.5 = 989.51 gives index 989, the last of the 990 cheap costs, so the answer is
    // 10 and not 5000. An empty list would wrap size() - 1, so callers must pass at least one
    // value.
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

TEST(TickHistogram, ReadsQuantilesWithinItsRelativeErrorAndMeanAndMaxExactly) {
    struct Case {
        const char* name;
        std::function<std::vector<double>()> costs;
    };
    const Case cases[] = {
        {"one cost", [] { return std::vector<double>{7.5}; }},
        {"the same cost every tick", [] { return std::vector<double>(1000, 12.25); }},
        {"an even spread",
         [] {
             std::vector<double> v(1000);
             std::iota(v.begin(), v.end(), 1.0);
             return v;
         }},
        {"a rare slow tick",
         [] {
             std::vector<double> v(990, 10.0);
             v.insert(v.end(), 10, 5000.0);
             return v;
         }},
        {"a wide tail",
         [] {
             std::vector<double> v;
             for (int i = 0; i < 5000; ++i) v.push_back(0.5 * std::pow(1.003, i));
             return v;
         }},
        {"beyond both ends of the buckets",
         [] {
             return std::vector<double>{0.0, 0.001, 3.0, 2e8, 5e9};
         }},
    };
    for (const Case& c : cases) {
        const std::vector<double> costs = c.costs();
        engine::TickHistogram h;
        for (double cost : costs) h.add(cost);
        EXPECT_EQ(h.count(), costs.size()) << c.name;
        EXPECT_DOUBLE_EQ(h.mean(), std::accumulate(costs.begin(), costs.end(), 0.0) / static_cast<double>(costs.size()))
            << c.name;
        EXPECT_EQ(h.max(), *std::max_element(costs.begin(), costs.end())) << c.name;
        for (double q : {0.0, 0.5, 0.99, 1.0}) {
            const double exact = exactQuantile(costs, q);
            // The relative error is checked only inside this range. A quantile such as 5e9 still
            // has to pass the minimum and maximum bounds below.
            const bool covered = exact >= engine::TickHistogram::kLowestMicros && exact < 1e8;
            if (covered) {
                EXPECT_NEAR(h.quantile(q), exact, exact * engine::TickHistogram::kRelativeError) << c.name << " q " << q;
            }
            EXPECT_GE(h.quantile(q), *std::min_element(costs.begin(), costs.end())) << c.name << " q " << q;
            EXPECT_LE(h.quantile(q), h.max()) << c.name << " q " << q;
        }
    }
}

TEST(TickHistogram, ReadsZeroWhenEmptyAndCountsOddCostsAsZero) {
    engine::TickHistogram h;
    EXPECT_EQ(h.count(), 0U);
    EXPECT_EQ(h.mean(), 0.0);
    EXPECT_EQ(h.max(), 0.0);
    EXPECT_EQ(h.quantile(0.5), 0.0);
    // Both odd costs count as ticks but add nothing; a NaN let into the sum would turn the mean
    // into NaN.
    h.add(-3.0);
    h.add(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(h.count(), 2U);
    EXPECT_EQ(h.mean(), 0.0);
    EXPECT_EQ(h.quantile(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(h.quantile(7.0), 0.0);
}

}  // namespace
