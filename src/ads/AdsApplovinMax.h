#pragma once

#include "ads/AdsDisabled.h"

namespace zentro::sdk {

// The AppLovin MAX slot (adapter key 6), disabled.
class AdsApplovinMax final : public AdsDisabled {
public:
    explicit AdsApplovinMax(const Settings& settings = {}) : AdsDisabled(settings) {}
    std::string getname() const override;
};

}  // namespace zentro::sdk
