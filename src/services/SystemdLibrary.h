#pragma once

#include <systemd/sd-id128.h>

#include <string>

namespace zentro::plugin::Android {

// libsystemd, loaded the first time the device identifier is asked for rather than when the
// program starts: linked, it brings half a dozen compression and crypto libraries of its own to
// every start, for one call made once per install. Only that call is here, with its own signature.
struct SystemdLibrary {
    decltype(&sd_id128_get_machine_app_specific) machineAppSpecific = nullptr;

    // The library, loaded on the first call and kept for the run; null when it cannot be loaded or
    // lacks the call, with the reason in `error` (the same reason on every later call).
    static const SystemdLibrary* get(std::string& error);
};

}  // namespace zentro::plugin::Android
