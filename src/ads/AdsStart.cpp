/*
 * Supplies the name "start" and takes the rest from AdsDisabled.
 */
#include "ads/AdsStart.h"

namespace zentro::sdk {

std::string AdsStart::getname() const { return "start"; }

}  // namespace zentro::sdk
