#include "services/AppConfig.h"

#include "engine/platform/RegularFile.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

namespace zentro::sdk {
namespace {

using Json = nlohmann::json;

AppConfig& currentConfig() {
    static AppConfig config;
    return config;
}

// Where a parse error sits as an editor counts it, from the count of bytes the parser had read.
std::string lineAndColumn(const std::string& text, std::size_t bytesRead) {
    const std::size_t offending = std::min(bytesRead == 0 ? 0 : bytesRead - 1, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offending; ++i) {
        if (text[i] == '\n') {
            line += 1;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0U) != 0x80U) {
            // A character of several UTF-8 bytes moves the column once.
            column += 1;
        }
    }
    return fmt::format("line {}, column {}", line, column);
}

// nlohmann's message without its exception id ("[json.exception.parse_error.101] ").
std::string_view withoutId(std::string_view what) {
    const std::size_t at = what.find("] ");
    return at == std::string_view::npos ? what : what.substr(at + 2);
}

// A syntax error's reason, without the parser's own count of the position.
std::string_view syntaxReason(std::string_view what) {
    const std::size_t at = what.find("syntax error");
    return at == std::string_view::npos ? withoutId(what) : what.substr(at);
}

bool parseObject(const std::string& text, const std::string& name, Json& doc, std::string& error) {
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = fmt::format("{}: {}: {}", name, lineAndColumn(text, e.byte), syntaxReason(e.what()));
        return false;
    } catch (const Json::exception& e) {
        // A number too large for a double, which has no position.
        error = fmt::format("{}: {}", name, withoutId(e.what()));
        return false;
    }
    if (!doc.is_object()) {
        error = fmt::format("{}: not a JSON object", name);
        return false;
    }
    return true;
}

// A year: a cached remote configuration older than that is not worth keeping.
constexpr long long kMaxAgeHoursLimit = 24LL * 366;

bool readText(const Json& j, const std::string& field, std::string& out, std::string& error) {
    if (!j.is_string()) {
        error = fmt::format("field '{}': must be text", field);
        return false;
    }
    out = j.get<std::string>();
    return true;
}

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

bool isTestDeviceId(const std::string& text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

bool readBehaviour(const Json& j, const std::string& field, AppConfig::AdBehaviour& out, std::string& error) {
    if (!j.is_object()) {
        error = fmt::format("field '{}': must be an object", field);
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        const std::string at = field + "." + key;
        double* slot = key == "fillRate" ? &out.fillRate : key == "loadLatency" ? &out.loadLatency
                                                         : key == "showSeconds" ? &out.showSeconds : nullptr;
        if (slot == nullptr) {
            error = fmt::format("field '{}': is not a setting (fillRate, loadLatency, showSeconds)", at);
            return false;
        }
        if (!value.is_number()) {
            error = fmt::format("field '{}': must be a number", at);
            return false;
        }
        const double v = value.get<double>();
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
    AppConfig next = config;
    std::string fault;
    for (const auto& [key, value] : doc.items()) {
        bool ok = true;
        if (key == "packageId") {
            ok = readText(value, key, next.packageId, fault);
        } else if (key == "eventLogBaseUrl") {
            ok = readText(value, key, next.eventLogBaseUrl, fault);
        } else if (key == "adjustAppToken") {
            ok = readText(value, key, next.adjustAppToken, fault);
        } else if (key == "remoteConfigUrl") {
            ok = readText(value, key, next.remoteConfigUrl, fault);
        } else if (key == "deviceCountry" || key == "deviceLanguage") {
            ok = readText(value, key, key == "deviceCountry" ? next.deviceCountry : next.deviceLanguage, fault);
        } else if (key == "remoteConfigMaxAgeHours") {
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
            for (auto it = value.begin(); ok && it != value.end(); ++it) {
                AppConfig::AdNetwork& net = next.adNetworks[it.key()];
                const std::string at = "adNetworks." + it.key();
                if (!it->is_object()) {
                    fault = fmt::format("field '{}': must be an object of formats", at);
                    ok = false;
                    break;
                }
                for (const auto& [format, behaviour] : it->items()) {
                    AppConfig::AdBehaviour* slot = format == "banner" ? &net.banner : format == "interstitial" ? &net.interstitial
                                                   : format == "rewarded"                                      ? &net.rewarded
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
            fault = fmt::format("field '{}': is not a setting", key);
            ok = false;
        }
        if (!ok) {
            error = fmt::format("{}: {}", name, fault);
            return false;
        }
    }
    config = std::move(next);
    return true;
}

bool AppConfig::overlayFile(const std::filesystem::path& file, AppConfig& config, std::string& error) {
    std::string text;
    if (!engine::readRegularFile(file, text, error)) {
        error = fmt::format("{}: {}", file.string(), error);
        return false;
    }
    return overlayText(text, file.string(), config, error);
}

}  // namespace zentro::sdk
