#pragma once

#include "telemetry/UpdatePrompt.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace zentro::sdk {

class AdsHelper;
class CrossPromotion;
class ObjectAdsCf;

// Applies a fetched remote configuration: the per-region ad table and the open-app settings, the
// device's region, the promotion list and the update prompt, in that order. Everything runs in
// one error handler: the first fault stops the rest with "mysdk: ex=" and its text, leaving the
// region table with the entries added before it and everything later as it was.
class RemoteConfigParser {
public:
    using ValueOf = std::function<std::string(const std::string& key)>;

    struct Targets {
        AdsHelper* ads = nullptr;  // no facade: the region table is skipped
        CrossPromotion* promo = nullptr;
        UpdatePrompt::Show showPrompt;
        std::int64_t nowMinutes = 0;
    };

    // False when a fault stopped it.
    static bool parserConfig(const ValueOf& value, const Targets& targets);
    // One region entry over `config`, required members first, then the optional ones, in order.
    static void applyEntry(const nlohmann::ordered_json& entry, ObjectAdsCf& config);
    // The open-app members of an entry: stored, and handed to the device services when "show-at" is set.
    static void applyOpenApp(const nlohmann::ordered_json& entry, int typeShowAnd);
};

}  // namespace zentro::sdk
