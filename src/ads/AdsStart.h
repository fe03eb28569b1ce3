#pragma once

#include "ads/AdsDisabled.h"

namespace zentro::sdk {

// The StartApp slot (adapter key 4), disabled.
class AdsStart final : public AdsDisabled {
public:
    explicit AdsStart(const Settings& settings = {}) : AdsDisabled(settings) {}
    std::string getname() const override;
};

}  // namespace zentro::sdk
