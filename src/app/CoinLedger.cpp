#include "app/CoinLedger.h"

#include "engine/platform/Log.h"

#include <nlohmann/json.hpp>

CoinLedger::CoinLedger() {
    sink_ = engine::Log::addSink([this](engine::LogLevel, std::string_view line) { read(line); });
}

CoinLedger::~CoinLedger() { engine::Log::removeSink(sink_); }

void CoinLedger::read(std::string_view line) {
    constexpr std::string_view kPrefix = "mysdk: event log logResource: ";
    if (line.substr(0, kPrefix.size()) != kPrefix) return;
    const auto record = nlohmann::json::parse(line.substr(kPrefix.size()), nullptr, false);
    if (!record.is_object() || record.value("itemType", "") != "gold") return;
    const long amount = record.value("amount", 0L);
    if (amount > 0) earned_[record.value("dictionaryDetail", "")] += amount;
    // A spend is recorded before the balance is checked; one that would have left it below zero
    // was refused and says so by its "value after".
    if (amount < 0 && record.value("valueAfter", 0L) >= 0) spent_[record.value("dictionaryDetail", "")] -= amount;
}
