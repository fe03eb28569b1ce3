/*
 * Names the disabled network slot "fb" for callers of getname.
 */
#include "ads/AdsFb.h"

namespace zentro::sdk {

std::string AdsFb::getname() const { return "fb"; }

}  // namespace zentro::sdk
