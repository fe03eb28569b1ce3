#include "telemetry/FIRhelper.h"

#include "engine/platform/Log.h"

namespace zentro::sdk {

FIRhelper& FIRhelper::Instance() {
    static FIRhelper instance;
    return instance;
}

void FIRhelper::logEvent(const std::string& name) { engine::Log::sdk("logEvent {}", name); }

}  // namespace zentro::sdk
