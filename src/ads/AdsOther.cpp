/*
 * Supplies the name "other" and takes the rest from AdsDisabled.
 */
#include "ads/AdsOther.h"

namespace zentro::sdk {

std::string AdsOther::getname() const { return "other"; }

}  // namespace zentro::sdk
