#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentro::sdk {

// One row of the per-level-range interstitial spacing: inside startlevel..endLevel (both inclusive)
// a counted interstitial request needs deltal4Show counted requests since the last one shown.
// Text form: "start,end,spacing". An entry that did not parse, or whose start is not below its end,
// keeps deltal4Show at kInvalid and is never put in a configuration's list.
class IntervalLevelShowfull {
public:
    static constexpr int kInvalid = -1;

    IntervalLevelShowfull() = default;
    IntervalLevelShowfull(int start, int end, int spacing) : startlevel(start), endLevel(end), deltal4Show(spacing) {}
    explicit IntervalLevelShowfull(std::string_view data) { fromStringData(data); }

    // Fields are parsed in order; a field that fails stops there, so the ones before it keep what
    // they parsed while deltal4Show stays kInvalid.
    void fromStringData(std::string_view data);
    std::string toString() const;
    bool isValid() const { return deltal4Show >= 0; }

    // The integer rule of every pacing text: a decimal 32-bit value with an optional sign, white
    // space around it ignored; letters, fractions and values outside 32 bits give nothing.
    static std::optional<int> parseNumber(std::string_view text);

    bool operator==(const IntervalLevelShowfull&) const = default;

    int startlevel = 0;
    int endLevel = 0;
    int deltal4Show = kInvalid;
};

}  // namespace zentro::sdk
