#pragma once

#include "ads/AdsDisabled.h"

namespace zentro::sdk {

// The Vungle slot (adapter key 5), disabled.
class AdsVungle final : public AdsDisabled {
public:
    explicit AdsVungle(const Settings& settings = {}) : AdsDisabled(settings) {}
    std::string getname() const override;
};

}  // namespace zentro::sdk
