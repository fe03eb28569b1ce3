#pragma once

#include <string>

namespace zentro::sdk {

// One of the maker's other games offered by the menu's promotion button.
struct PromoGameOb {
    std::string name;
    std::string pkg;  // store package identifier
    std::string appid;
    std::string icon;  // picture address
    std::string link;  // opened instead of the store page when set
    std::string des;

    bool operator==(const PromoGameOb&) const = default;
};

}  // namespace zentro::sdk
