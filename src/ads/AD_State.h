#pragma once

#include <functional>

namespace zentro::sdk {

enum class AD_State {
    AD_NONE = 0,
    AD_LOAD_FAIL = 1,
    AD_LOAD_OK = 2,
    AD_SHOW_FAIL = 3,
    AD_SHOW = 4,
    AD_REWARD_FAIL = 5,
    AD_REWARD_OK = 6,
    AD_CLOSE = 7,
};

// Passing an empty callback is allowed everywhere one is taken.
using AdCallBack = std::function<void(AD_State)>;

}  // namespace zentro::sdk
