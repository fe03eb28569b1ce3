#pragma once

#include "ads/AdsDisabled.h"

namespace zentro::sdk {

// The adapter slot of key 2, disabled.
class AdsOther final : public AdsDisabled {
public:
    explicit AdsOther(const Settings& settings = {}) : AdsDisabled(settings) {}
    std::string getname() const override;
};

}  // namespace zentro::sdk
