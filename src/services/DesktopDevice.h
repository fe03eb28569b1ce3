#pragma once

#include "services/DeviceSide.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zentro::plugin::Android {

// The desktop in the phone's place. Country and language come from the app settings, else from
// the locale (LC_ALL, LC_MESSAGES, LANG: "vi_VN.UTF-8" is Vietnamese in Vietnam). The advertising
// identifier is a random UUID kept in the data folder, made once; with no data folder a fresh one
// per run. The device identifier is a hash of the machine's id with the app's package identifier
// (systemd's app-specific machine id where it can be had, else our own hash), so the machine's own
// id never leaves it and two apps cannot match their users by it. Both are 16 hexadecimal digits.
class DesktopDevice final : public DeviceSide {
public:
    struct Locale {
        std::string language;
        std::string country;
    };

    static constexpr const char* kAdsIdentifierFile = "ads_identifier";

    std::string countryCode() override;
    std::string languageCode() override;
    std::string adsIdentify() override;
    std::string deviceIdentifier() override;

    // "ll_CC.charset@modifier" in any part; "C" and "POSIX" name no place.
    static Locale parseLocale(std::string_view name);
    static Locale environmentLocale();
    // Random version-4 UUID in lower-case hexadecimal.
    static std::string newUuid();
    static bool isUuid(std::string_view text);
    // The identifier kept in `folder`, made and written there when missing or not a UUID.
    static std::string keptUuid(const std::filesystem::path& folder);
    // The first 64 bits of systemd's app-specific machine id for `packageId`, in 16 hexadecimal
    // digits; nothing when libsystemd or the machine id is missing.
    static std::optional<std::string> appSpecificDeviceId(std::string_view packageId);
    // 16 hexadecimal digits of a 64-bit FNV-1a hash of "<package>:<machine id>".
    static std::string hashedDeviceId(std::string_view packageId, std::string_view machineId);
};

}  // namespace zentro::plugin::Android
