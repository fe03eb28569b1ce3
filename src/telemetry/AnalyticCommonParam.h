#pragma once

#include "save/PrefsUtil.h"

namespace zentro::sdk {

// The stored ad counters that ride along with every attribution event. The ad facade raises them
// as ads start; they persist across runs and only grow.
struct AnalyticCommonParam {
    static inline const IntPref& countShowAdsFull = PrefsUtil::countShowAdsFull;
    static inline const IntPref& countShowAdsGift = PrefsUtil::countShowAdsGift;
};

}  // namespace zentro::sdk
