#pragma once

#include "ads/IntervalLevelShowfull.h"

#include <string>
#include <string_view>
#include <vector>

namespace zentro::sdk {

// One region's ad pacing rules: daily quotas, spacing of interstitials and rewarded videos, and the
// waterfalls (lists of adapter keys: 0 AdMob, 10 second AdMob slot, 3 ironSource) tried per format.
// Plain data and its text formats; the ad facade decides with it.
//
// Exactly one configuration is persisted, under fixed "cf_" keys. Construction always starts from
// that persisted one, so a configuration built from a remote entry inherits whatever the entry
// leaves out.
//
// Text formats (integers as parseNumber reads them):
//   step string    "cir:3,0#re:0"   rotation and fallback lists; a segment absent keeps its list
//   key list       "0,10"           natives
//   interval list  "1,5,3;6,20,2"   start level, end level, spacing
//   compact        "to:200&lv:2&ov:1,5,3&del:30&typestart:1&step:cir:3" (del in seconds)
// Bad items are skipped with a log line; nothing here throws.
class ObjectAdsCf {
public:
    // Loads every field from the store, then takes `code` as the region.
    explicit ObjectAdsCf(std::string code);

    void loadFromSettings();
    // Whether the store holds a configuration an earlier launch saved, rather than none, which
    // reads as the built-in defaults.
    static bool isStored();
    void saveAllConfig() const;
    void saveBNConfig() const;
    void saveFullConfig() const;
    void saveGiftConfig() const;

    // An empty step changes nothing.
    void parSerStepBN(std::string_view step);
    void parSerStepFull(std::string_view step);
    void parSerStepGift(std::string_view step);
    void parSerStepNative(std::string_view step);
    // Always clears the list first, even for empty data.
    void parserIntervalnumoverfull(std::string_view data);
    std::string listIntervaltoString() const;
    // Parts are applied in order; a number that does not parse, or a delay whose milliseconds do
    // not fit 32 bits, stops the call there and returns false with earlier parts kept.
    bool parConfigFull(std::string_view config);
    bool parConfigGift(std::string_view config);

    // The formats as pure functions. parseStep only touches a list whose segment occurs.
    static void parseStep(std::string_view step, std::vector<int>& circle, std::vector<int>& re);
    // "" when both lists are empty: the caller then writes nothing.
    static std::string formatStep(const std::vector<int>& circle, const std::vector<int>& re);
    // Every item that parses, in order; empty and unreadable items are dropped.
    static std::vector<int> parseKeyList(std::string_view text);
    // The valid entries in text order.
    static std::vector<IntervalLevelShowfull> parseIntervals(std::string_view data);
    static std::string formatIntervals(const std::vector<IntervalLevelShowfull>& list);

    // What a format list falls back to when a load leaves both of its lists empty, so that every
    // format always has an adapter to try.
    static constexpr std::string_view kBuiltInStep = "cir:3";

    std::string countrycode = "default";
    int countWaitSplash = 6;
    int typeBanner = 0;
    std::vector<int> bnStepShowCircle;
    std::vector<int> bnStepShowRe;
    std::vector<int> nativeStepShow;
    int fullTotalOfday = 200;
    int fullLevelStart = 2;
    int fullDeltatime = 30000;  // milliseconds
    int fullDefaultNumover = 1;
    std::vector<IntervalLevelShowfull> listIntervalShow;
    std::vector<int> fullStepShowCircle;
    std::vector<int> fullStepShowRe;
    int giftTotalOfday = 200;
    int giftDeltatime = 30000;  // milliseconds
    std::vector<int> giftStepShowCircle;
    std::vector<int> giftStepShowRe;
    int typeLoadStart = 1;
};

}  // namespace zentro::sdk
