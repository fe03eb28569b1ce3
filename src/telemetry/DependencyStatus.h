/*
 * Gives each status of the services check a fixed name; a value outside the enum reads as
 * "UnavailableOther", and the views point at literals, so they stay valid.
 */
#pragma once

#include <string_view>

namespace zentro::sdk {

// What the check of the outside services answered.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

constexpr std::string_view toString(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        default: return "UnavailableOther";
    }
}

}  // namespace zentro::sdk
