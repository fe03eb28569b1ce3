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
    // A country code is two ASCII letters ("VN", "vn"), a language code two or three ("vi",
    // "kok"). These codes go into the store, the event log's records and region look-ups, so
    // nothing else from a setting or the locale is let through.
    static bool isCountryCode(std::string_view code);
    static bool isLanguageCode(std::string_view code);
};

}  // namespace zentro::sdk
