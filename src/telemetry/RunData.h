#pragma once

#include "engine/Runtime.h"

#include <cstdint>
#include <filesystem>

namespace zentro::sdk {

// A file of the current run's data folder; empty when the run keeps no files (most tests) or
// there is no run at all (tools that only build records).
inline std::filesystem::path runDataFile(const char* name) {
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    if (rt == nullptr || rt->dataFolder().empty()) return {};
    return rt->dataFolder() / name;
}

// The run's wall clock, UTC ms; 0 without a run.
inline std::int64_t runNowMs() {
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    return rt != nullptr ? rt->wallClock().nowMs() : 0;
}

}  // namespace zentro::sdk
