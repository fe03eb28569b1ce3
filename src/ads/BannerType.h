#pragma once

#include <cstdint>
#include <string>

namespace zentro::sdk {

// State of one banner slot of one adapter.
struct BannerType {
    bool isBNLoading = false;
    bool isBNloaded = false;
    bool isBNShow = false;  // the caller wants it visible
    bool isBNHide = false;
    bool isBNHasLoaded = false;
    int posBanner = 0;         // 0 top, anything else bottom
    std::uint64_t banner = 0;  // the network's banner view; 0 when none
    int typeSize = 0;
    bool isShowing = false;
    // Why the last load of this slot failed; cleared once one loads.
    std::string lastError;
};

}  // namespace zentro::sdk
