/*
 * Supplies the name "vung" and takes the rest from AdsDisabled.
 */
#include "ads/AdsVungle.h"

namespace zentro::sdk {

std::string AdsVungle::getname() const { return "vung"; }

}  // namespace zentro::sdk
