#pragma once

#include <string>
#include <string_view>

namespace zentro::sdk {

// The language to show for a country when the device names none.
class CountryCodeUtil {
public:
    // The language part of the first culture ("vi-VN") whose name contains the upper-cased code;
    // "default" for an empty code or one no culture contains. Because every language part is lower
    // case, a two-letter code only ever meets a region part, and the first region wins ("GB" is
    // "cy", "IN" is "gu").
    static std::string getLanguageCodeFromCountryCode(std::string_view countryCode);
};

}  // namespace zentro::sdk
