/*
 * Names the disabled network slot "max" for callers of getname.
 */
#include "ads/AdsApplovinMax.h"

namespace zentro::sdk {

std::string AdsApplovinMax::getname() const { return "max"; }

}  // namespace zentro::sdk
