/*
 * Fills a table holding one function pointer by looking its symbol up in the library at run time;
 * get passes SharedLibrary the lookup step and returns its result.
 */
#include "services/SystemdLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace zentro::plugin::Android {
namespace {

constexpr const char* kSoname = "libsystemd.so.0";

}  // namespace

const SystemdLibrary* SystemdLibrary::get(std::string& error) {
    return engine::SharedLibrary::table<SystemdLibrary>(kSoname, error, [](void* handle, SystemdLibrary& s, std::string& why) {
        return engine::SharedLibrary::resolve(handle, kSoname, "sd_id128_get_machine_app_specific", s.machineAppSpecific, why);
    });
}

}  // namespace zentro::plugin::Android
