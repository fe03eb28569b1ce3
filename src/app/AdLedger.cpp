/*
 * Tallies ad records as they are logged: a sink registered at construction passes log lines to
 * read(), which filters and counts them.
 */
#include "app/AdLedger.h"

#include "engine/platform/Log.h"

#include <nlohmann/json.hpp>

AdLedger::AdLedger() {
    sink_ = engine::Log::addSink([this](engine::LogLevel, std::string_view line) { read(line); });
}

// The sink captured this, so it must not outlive the ledger.
AdLedger::~AdLedger() { engine::Log::removeSink(sink_); }

void AdLedger::read(std::string_view line) {
    constexpr std::string_view kPrefix = "mysdk: event log logAd: ";
    if (line.substr(0, kPrefix.size()) != kPrefix) return;
    // Malformed JSON gives a discarded value instead of throwing; the object check drops it.
    const auto record = nlohmann::json::parse(line.substr(kPrefix.size()), nullptr, false);
    if (!record.is_object()) return;
    // The event log's names for the formats, and the names the ad settings give them.
    const std::string type = record.value("typeAd", "");
    const char* format = type == "Interstitial" ? "interstitial" : type == "Reward" ? "rewarded" : nullptr;
    if (format == nullptr) return;
    // A new placement starts at zero; a record lacking one counts under "".
    shown_[format][record.value("where", "")] += 1;
}
