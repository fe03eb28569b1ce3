#pragma once

#include "ads/AdsDisabled.h"

namespace zentro::sdk {

// The Facebook audience network slot (adapter key 1), disabled.
class AdsFb final : public AdsDisabled {
public:
    explicit AdsFb(const Settings& settings = {}) : AdsDisabled(settings) {}
    std::string getname() const override;
};

}  // namespace zentro::sdk
