/*
 * Holds the process-wide settings and lays JSON documents over them. overlayFile reads a file and
 * hands its text to overlayText, which parses it, checks each key by its own rule and writes
 * accepted values into a copy. The caller's config is replaced only when the whole document
 * passes; otherwise it stays as it was and the error names the source and the first fault.
 * Overlaying does not touch the shared settings: a caller publishes a finished config with
 * setCurrent, and current reads it.
 */
#include "services/AppConfig.h"

#include "engine/platform/Log.h"
#include "engine/platform/RegularFile.h"
#include "services/CountryCodeUtil.h"
#include "telemetry/RemoteJson.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace zentro::sdk {
namespace {

using Json = nlohmann::ordered_json;

// A function-local static is built at the first call, so code that runs during static
// initialization also gets a constructed object. There is one object for the whole run: a
// reference taken from current() shows the new values after setCurrent.
AppConfig& currentConfig() {
    static AppConfig config;
    return config;
}

// A fault's message quotes the file's name and the document's keys, either of which may hold a
// line break: it is escaped as the log escapes, so the message stays the one line it is.
std::string faultOf(const std::string& name, std::string_view fault) {
    return engine::escapeControls(fmt::format("{}: {}", name, fault));
}

// The parser reports bad text by throwing; the exception ends here and becomes an error message. A
// valid document whose root is an array or a plain value is refused too, because overlayText walks
// the root by its keys.
bool parseObject(const std::string& text, const std::string& name, Json& doc, std::string& error) {
    try {
        doc = RemoteJson::parse(text);
    } catch (const std::exception& e) {
        error = faultOf(name, e.what());
        return false;
    }
    if (!doc.is_object()) {
        error = faultOf(name, "not a JSON object");
        return false;
    }
    return true;
}

// Plain ASCII ranges keep the answer independent of the locale. An underscore, a percent sign or
// an "@" is not in the set, so an address carrying a user name before its host is refused.
bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The dot is there for IPv6 addresses that end in IPv4 notation. Only the characters are checked,
// not the number of groups or their length.
bool isIpv6Character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// from_chars takes neither a leading space nor a plus sign, and it stops at the first character
// that is not a digit, so "80a" parses as 80 but fails the test that the whole text was used. The
// length limit also turns away long runs of leading zeros: "00080" passes and "000080" does not.
bool isPort(std::string_view text) {
    unsigned port = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, port);
    return !text.empty() && text.size() <= 5 && ec == std::errc() && stop == end && port >= 1 && port <= 65535;
}

// What the requests can be sent to: "http://" or "https://", a host (a name, an IPv4 address, or
// an IPv6 one in brackets), an optional port, then the path, all without whitespace or control
// characters. Anything else would only fail at every request, or go where no request should.
bool isWebAddress(std::string_view text) {
    constexpr std::string_view kHttp = "http://";
    constexpr std::string_view kHttps = "https://";
    const std::size_t schemeEnd = text.starts_with(kHttp) ? kHttp.size() : text.starts_with(kHttps) ? kHttps.size() : 0;
    if (schemeEnd == 0) return false;
    const std::string_view rest = text.substr(schemeEnd);
    if (text.find(' ') != std::string_view::npos || engine::hasControls(text)) return false;
    // The host and port end at the first slash, question mark or hash. Without one, find_first_of
    // returns npos and substr keeps the rest of the text.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    // Brackets have to be handled first: an IPv6 host contains colons itself, and the search for a
    // port in the other branch would cut it at the first one.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) return false;
        hasPort = !after.empty();
        if (hasPort) port = after.substr(1);
        if (host.empty() || !std::all_of(host.begin(), host.end(), isIpv6Character)) return false;
    } else {
        // Without a colon the whole authority is the host. With several, everything after the
        // first goes to the port, where the next colon makes isPort fail.
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        hasPort = colon != std::string_view::npos;
        if (hasPort) port = authority.substr(colon + 1);
        if (host.empty() || !std::all_of(host.begin(), host.end(), isHostCharacter)) return false;
    }
    // A colon with nothing after it counts as a port given, so "host:" is refused rather than read
    // as a host without one.
    return !hasPort || isPort(port);
}

// Whether `text` begins with a scheme ("ftp:", "javascript:"), as an address does and a path
// seldom does.
bool hasScheme(std::string_view text) {
    // Only a colon preceded entirely by scheme characters counts. In "dir/a:b" the slash comes
    // before the colon, so the text is still a path.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isSchemeCharacter = [&](char c) {
        return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    };
    return isLetter(text.front()) &&
           std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), isSchemeCharacter);
}

// The remote configuration is read from a web address or from a file: a path, or a file:///
// address (no host: the file is this machine's). Any other scheme is refused rather than taken
// for a file's name; empty leaves the remote configuration off.
bool isRemoteConfigAddress(std::string_view text) {
    if (isWebAddress(text)) return true;
    constexpr std::string_view kFile = "file://";
    if (text.starts_with(kFile)) return text.substr(kFile.size()).starts_with('/');
    return !hasScheme(text);
}

// A year: a cached remote configuration older than that is not worth keeping.
constexpr long long kMaxAgeHoursLimit = 24LL * 366;

// No setting has a use for a control character, and a line break would follow the value into
// every record and line it is written to.
bool readText(const Json& j, const std::string& field, std::string& out, std::string& error) {
    if (!j.is_string()) {
        error = fmt::format("field '{}': must be text", field);
        return false;
    }
    if (engine::hasControls(j.get_ref<const std::string&>())) {
        error = fmt::format("field '{}': must be text without control characters", field);
        return false;
    }
    out = j.get<std::string>();
    return true;
}

// Both bounds are inclusive, and whole numbers are accepted as well as fractions. The type test
// comes first because get<double>() throws on text, and out is written only after the checks pass.
bool readSeconds(const Json& j, const std::string& field, double low, double high, double& out, std::string& error) {
    if (!j.is_number() || j.get<double>() < low || j.get<double>() > high) {
        error = fmt::format("field '{}': must be a number of seconds from {} to {}", field, low, high);
        return false;
    }
    out = j.get<double>();
    return true;
}

bool readSwitch(const Json& j, const std::string& field, bool& out, std::string& error) {
    if (!j.is_boolean()) {
        error = fmt::format("field '{}': must be true or false", field);
        return false;
    }
    out = j.get<bool>();
    return true;
}

// Lower-case digits are refused, and so is empty text, since the length must be exactly 32.
bool isTestDeviceId(const std::string& text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// Settings are stored one by one as they pass, so a failure can leave out half changed: with a
// fillRate of 0.5 followed by a showSeconds of 900, the first is already written when the second
// is refused. That does no harm as long as the caller passes a copy it drops on failure, as
// overlayText does.
bool readBehaviour(const Json& j, const std::string& field, AppConfig::AdBehaviour& out, std::string& error) {
    if (!j.is_object()) {
        error = fmt::format("field '{}': must be an object", field);
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        const std::string at = field + "." + key;
        double* slot = key == "fillRate"      ? &out.fillRate
                       : key == "loadLatency" ? &out.loadLatency
                       : key == "showSeconds" ? &out.showSeconds
                                              : nullptr;
        if (slot == nullptr) {
            error = fmt::format("field '{}': is not a setting (fillRate, loadLatency, showSeconds)", at);
            return false;
        }
        if (!value.is_number()) {
            error = fmt::format("field '{}': must be a number", at);
            return false;
        }
        const double v = value.get<double>();
        // fillRate is a share from 0 to 1; the other two are seconds from 0 to 600.
        const bool valid = key == "fillRate" ? v >= 0.0 && v <= 1.0 : v >= 0.0 && v <= 600.0;
        if (!valid) {
            error = fmt::format("field '{}': {} is out of range ({})", at, v, key == "fillRate" ? "0 to 1" : "0 to 600 seconds");
            return false;
        }
        *slot = v;
    }
    return true;
}

}  // namespace

const AppConfig& AppConfig::current() { return currentConfig(); }

void AppConfig::setCurrent(AppConfig config) { currentConfig() = std::move(config); }

bool AppConfig::overlayText(const std::string& text, const std::string& name, AppConfig& config, std::string& error) {
    Json doc;
    if (!parseObject(text, name, doc, error)) return false;
    // The fields are read straight into this copy, some of them before their value has been
    // checked. Every early return drops it, so a document applies as a whole or not at all.
    AppConfig next = config;
    std::string fault;
    // An ordered_json keeps the keys in document order, so the fault reported is the first one in
    // the text.
    for (const auto& [key, value] : doc.items()) {
        bool ok = true;
        if (key == "packageId") {
            ok = readText(value, key, next.packageId, fault);
        } else if (key == "eventLogBaseUrl") {
            ok = readText(value, key, next.eventLogBaseUrl, fault);
            // Testing ok first keeps the fault readText has already set. Empty text is no web
            // address, so a document cannot blank this field, while remoteConfigUrl may be empty.
            if (ok && !isWebAddress(next.eventLogBaseUrl)) {
                fault = "field 'eventLogBaseUrl': must be an http:// or https:// address with a host";
                ok = false;
            }
        } else if (key == "adjustAppToken") {
            ok = readText(value, key, next.adjustAppToken, fault);
        } else if (key == "remoteConfigUrl") {
            ok = readText(value, key, next.remoteConfigUrl, fault);
            if (ok && !isRemoteConfigAddress(next.remoteConfigUrl)) {
                fault =
                    "field 'remoteConfigUrl': must be a file path, a file:/// address, or an http:// or https:// address with a host";
                ok = false;
            }
        } else if (key == "deviceCountry") {
            ok = readText(value, key, next.deviceCountry, fault);
            if (ok && !next.deviceCountry.empty() && !CountryCodeUtil::isCountryCode(next.deviceCountry)) {
                fault = "field 'deviceCountry': must be a country code of two letters A to Z, or empty for the locale's";
                ok = false;
            }
        } else if (key == "deviceLanguage") {
            ok = readText(value, key, next.deviceLanguage, fault);
            if (ok && !next.deviceLanguage.empty() && !CountryCodeUtil::isLanguageCode(next.deviceLanguage)) {
                fault =
                    "field 'deviceLanguage': must be a language code of two or three letters A to Z, or empty for the locale's";
                ok = false;
            }
        } else if (key == "remoteConfigMaxAgeHours") {
            // The type test guards the conversions, which throw on text. It also refuses 24.0,
            // which JSON parsing stores as a floating-point number. An integer too large for long
            // long converts to a negative one and fails the lower bound.
            ok = value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() <= kMaxAgeHoursLimit;
            if (ok) {
                next.remoteConfigMaxAgeHours = value.get<int>();
            } else {
                fault = fmt::format("field 'remoteConfigMaxAgeHours': must be a whole number from 0 to {}", kMaxAgeHoursLimit);
            }
        } else if (key == "admobTestDevice") {
            ok = readText(value, key, next.admobTestDevice, fault);
            if (ok && !isTestDeviceId(next.admobTestDevice)) {
                fault = "field 'admobTestDevice': must be 32 upper-case hexadecimal characters";
                ok = false;
            }
        } else if (key == "gameID") {
            ok = value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() <= INT32_MAX;
            if (ok) {
                next.gameID = value.get<int>();
            } else {
                fault = fmt::format("field 'gameID': must be a whole number from 0 to {}", INT32_MAX);
            }
        } else if (key == "netConnectTimeoutSeconds") {
            ok = readSeconds(value, key, 0.1, 600.0, next.netConnectTimeoutSeconds, fault);
        } else if (key == "netTimeoutSeconds") {
            ok = readSeconds(value, key, 0.1, 600.0, next.netTimeoutSeconds, fault);
        } else if (key == "quitGraceSeconds") {
            ok = readSeconds(value, key, 0.0, 60.0, next.quitGraceSeconds, fault);
        } else if (key == "analyticsLog") {
            ok = readSwitch(value, key, next.analyticsLog, fault);
        } else if (key == "engineAnalyticsLog") {
            ok = readSwitch(value, key, next.engineAnalyticsLog, fault);
        } else if (key == "attributionLog") {
            ok = readSwitch(value, key, next.attributionLog, fault);
        } else if (key == "bot") {
            // The autoplay bot's parameters, which the bot reads and judges itself.
        } else if (key == "adNetworks") {
            ok = value.is_object();
            if (!ok) fault = "field 'adNetworks': must be an object of networks";
            // The test of ok skips the loop when the value is not an object, and ends it after a
            // fault in the inner loop, whose break leaves only that inner loop.
            for (auto it = value.begin(); ok && it != value.end(); ++it) {
                // operator[] returns the network's existing entry or adds a default one, so
                // formats and settings the document leaves out keep the values they had.
                AppConfig::AdNetwork& net = next.adNetworks[it.key()];
                const std::string at = "adNetworks." + it.key();
                if (!it->is_object()) {
                    fault = fmt::format("field '{}': must be an object of formats", at);
                    ok = false;
                    break;
                }
                for (const auto& [format, behaviour] : it->items()) {
                    AppConfig::AdBehaviour* slot = format == "banner"         ? &net.banner
                                                   : format == "interstitial" ? &net.interstitial
                                                   : format == "rewarded"     ? &net.rewarded
                                                                              : nullptr;
                    if (slot == nullptr) {
                        fault = fmt::format("field '{}.{}': is not an ad format (banner, interstitial, rewarded)", at, format);
                        ok = false;
                        break;
                    }
                    if (!readBehaviour(behaviour, at + "." + format, *slot, fault)) {
                        ok = false;
                        break;
                    }
                }
            }
        } else {
            // An unknown key fails the document, so a misspelt setting is reported instead of
            // being ignored.
            fault = fmt::format("field '{}': is not a setting", key);
            ok = false;
        }
        if (!ok) {
            error = faultOf(name, fault);
            return false;
        }
    }
    config = std::move(next);
    return true;
}

bool AppConfig::overlayFile(const std::filesystem::path& file, AppConfig& config, std::string& error) {
    std::string text;
    // On failure error holds the reader's reason; faultOf builds a new string from it with the
    // file name in front before the assignment replaces it.
    if (!engine::readRegularFile(file, text, error)) {
        error = faultOf(file.string(), error);
        return false;
    }
    return overlayText(text, file.string(), config, error);
}

}  // namespace zentro::sdk
