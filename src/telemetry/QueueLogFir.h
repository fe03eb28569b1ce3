#pragma once

#include <string>

namespace zentro::sdk {

// One analytics event logged before the analytics service was ready.
struct QueueLogFir {
    // In vaInt: the event has no integer value.
    static constexpr int kNoInt = -1000000;

    std::string nameevent;
    // Empty for an event without parameter.
    std::string paramName;
    int vaInt = kNoInt;
    std::string vaString;
};

}  // namespace zentro::sdk
