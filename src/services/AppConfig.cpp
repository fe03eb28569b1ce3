#include "services/AppConfig.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace zentro::sdk {
namespace {

using Json = nlohmann::json;

AppConfig& currentConfig() {
    static AppConfig config;
    return config;
}

bool readText(const Json& j, const std::string& field, std::string& out, std::string& error) {
    if (!j.is_string()) {
        error = fmt::format("field '{}': must be text", field);
        return false;
    }
    out = j.get<std::string>();
    return true;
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
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = fmt::format("{}: not a JSON object", name);
        return false;
    }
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
        } else if (key == "gameID") {
            ok = value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() <= INT32_MAX;
            if (ok) {
                next.gameID = value.get<int>();
            } else {
                fault = "field 'gameID': must be a whole number of 0 or more";
            }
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
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", file.string());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return overlayText(text.str(), file.string(), config, error);
}

}  // namespace zentro::sdk
