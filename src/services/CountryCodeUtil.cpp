/*
 * Finds a language for a country by searching a fixed table of culture names, and tells whether a
 * text has the shape of a country or language code. The shape checks look at length and letters
 * alone, so "zz" passes as a country although the table has no such region. The look-up does not
 * call them: it upper-cases whatever it is given, and a miss comes back as "default" rather than
 * as an error.
 */
#include "services/CountryCodeUtil.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace zentro::sdk {
namespace {

// Searched in this order, repeated entries included: the order decides which language a region
// shared by several cultures gets.
constexpr std::array<std::string_view, 160> kCultures = {
    "af-ZA", "ar-AE", "ar-BH", "ar-DZ",  "ar-EG", "ar-IQ", "ar-JO", "ar-KW", "ar-LB", "ar-LY", "ar-MA",  "ar-OM", "ar-QA",
    "ar-SA", "ar-SY", "ar-TN", "ar-YE",  "az-AZ", "az-AZ", "be-BY", "bg-BG", "bs-BA", "ca-ES", "cs-CZ",  "cy-GB", "da-DK",
    "de-AT", "de-CH", "de-DE", "de-LI",  "de-LU", "dv-MV", "el-GR", "en-AU", "en-BZ", "en-CA", "en-CB",  "en-GB", "en-IE",
    "en-JM", "en-NZ", "en-PH", "en-TT",  "en-US", "en-ZA", "en-ZW", "es-AR", "es-BO", "es-CL", "es-CO",  "es-CR", "es-DO",
    "es-EC", "es-ES", "es-ES", "es-GT",  "es-HN", "es-MX", "es-NI", "es-PA", "es-PE", "es-PR", "es-PY",  "es-SV", "es-UY",
    "es-VE", "et-EE", "eu-ES", "fa-IR",  "fi-FI", "fo-FO", "fr-BE", "fr-CA", "fr-CH", "fr-FR", "fr-LU",  "fr-MC", "gl-ES",
    "gu-IN", "he-IL", "hi-IN", "hr-BA",  "hr-HR", "hu-HU", "hy-AM", "id-ID", "is-IS", "it-CH", "it-IT",  "ja-JP", "ka-GE",
    "kk-KZ", "kn-IN", "ko-KR", "kok-IN", "ky-KG", "lt-LT", "lv-LV", "mi-NZ", "mk-MK", "mn-MN", "mr-IN",  "ms-BN", "ms-MY",
    "mt-MT", "nb-NO", "nl-BE", "nl-NL",  "nn-NO", "ns-ZA", "pa-IN", "pl-PL", "ps-AR", "pt-BR", "pt-PT",  "qu-BO", "qu-EC",
    "qu-PE", "ro-RO", "ru-RU", "sa-IN",  "se-FI", "se-FI", "se-FI", "se-NO", "se-NO", "se-NO", "se-SE",  "se-SE", "se-SE",
    "sk-SK", "sl-SI", "sq-AL", "sr-BA",  "sr-BA", "sr-SP", "sr-SP", "sv-FI", "sv-SE", "sw-KE", "syr-SY", "ta-IN", "te-IN",
    "th-TH", "tl-PH", "tn-ZA", "tr-TR",  "tt-RU", "uk-UA", "ur-PK", "uz-UZ", "uz-UZ", "vi-VN", "xh-ZA",  "zh-CN", "zh-HK",
    "zh-MO", "zh-SG", "zh-TW", "zu-ZA",
};

// Plain ranges keep the answer independent of the C locale, which std::isalpha is not. An empty
// text passes, so callers must check the length as well.
bool asciiLetters(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

}  // namespace

bool CountryCodeUtil::isCountryCode(std::string_view code) { return code.size() == 2 && asciiLetters(code); }

bool CountryCodeUtil::isLanguageCode(std::string_view code) {
    return (code.size() == 2 || code.size() == 3) && asciiLetters(code);
}

std::string CountryCodeUtil::getLanguageCodeFromCountryCode(std::string_view countryCode) {
    if (countryCode.empty()) return "default";
    std::string upper(countryCode);
    // Taken as unsigned char because std::toupper is undefined for the negative values that bytes
    // above 127 have where char is signed.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // "vn" is searched as "VN" and stops at "vi-VN", which gives "vi".
    const auto* found = std::find_if(kCultures.begin(), kCultures.end(),
                                     [&](std::string_view c) { return c.find(upper) != std::string_view::npos; });
    if (found == kCultures.end()) return "default";
    // Cut at the hyphen, not after two characters: "kok-IN" and "syr-SY" have three-letter
    // languages.
    std::string language(found->substr(0, found->find('-')));
    engine::Log::sdk("getLanguageCodeFromCountryCode countryCode={}, re={}", countryCode, language);
    return language;
}

}  // namespace zentro::sdk
