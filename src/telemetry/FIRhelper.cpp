#include "telemetry/FIRhelper.h"

namespace zentro::sdk {

FIRhelper& FIRhelper::Instance() {
    static FIRhelper instance;
    return instance;
}

}  // namespace zentro::sdk
