#include "services/DesktopDevice.h"

#include "engine/platform/Fnv1a.h"
#include "engine/platform/Log.h"
#include "engine/platform/PrivateFile.h"
#include "engine/platform/RegularFile.h"
#include "services/AppConfig.h"
#include "services/CountryCodeUtil.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <random>

namespace zentro::plugin::Android {
namespace {

// The identifier file is made by whichever request comes first; two at once must not make two.
std::mutex& uuidMutex() {
    static std::mutex m;
    return m;
}

std::string trimmed(std::string text) {
    const auto end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

}  // namespace

DesktopDevice::Locale DesktopDevice::parseLocale(std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    const auto sep = name.find_first_of("_-");
    Locale out{std::string(name.substr(0, sep)), sep == std::string_view::npos ? "" : std::string(name.substr(sep + 1))};
    // What is not a code reads as an unknown locale (or, for the country alone, as none named).
    if (!zentro::sdk::CountryCodeUtil::isLanguageCode(out.language)) return {};
    if (!zentro::sdk::CountryCodeUtil::isCountryCode(out.country)) out.country.clear();
    return out;
}

DesktopDevice::Locale DesktopDevice::environmentLocale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && *value != '\0') return parseLocale(value);
    }
    return {};
}

std::string DesktopDevice::countryCode() {
    const std::string& set = zentro::sdk::AppConfig::current().deviceCountry;
    return set.empty() ? environmentLocale().country : set;
}

std::string DesktopDevice::languageCode() {
    const std::string& set = zentro::sdk::AppConfig::current().deviceLanguage;
    return set.empty() ? environmentLocale().language : set;
}

std::string DesktopDevice::newUuid() {
    std::random_device rd;
    std::array<std::uint8_t, 16> b{};
    for (auto& byte : b) byte = static_cast<std::uint8_t>(rd() & 0xFFU);
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0FU) | 0x40U);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3FU) | 0x80U);
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += fmt::format("{:02x}", b[i]);
    }
    return out;
}

bool DesktopDevice::isUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

std::string DesktopDevice::keptUuid(const std::filesystem::path& folder) {
    const std::lock_guard lock(uuidMutex());
    const auto file = folder / kAdsIdentifierFile;
    std::string text;
    std::string error;
    if (engine::readRegularFile(file, text, error, 64, engine::FinalLink::Refuse) && isUuid(trimmed(text))) {
        return trimmed(text);
    }
    const std::string made = newUuid();
    if (!engine::replacePrivateFile(file, made + '\n', error)) {
        engine::Log::warning("cannot keep the advertising identifier in {}: {}", file.string(), error);
    }
    return made;
}

std::string DesktopDevice::adsIdentify() {
    const auto& folder = zentro::sdk::AppConfig::current().dataFolder;
    return folder.empty() ? newUuid() : keptUuid(folder);
}

std::string DesktopDevice::hashedDeviceId(std::string_view packageId, std::string_view machineId) {
    return fmt::format("{:016x}", engine::fnv1a64(machineId, engine::fnv1a64(":", engine::fnv1a64(packageId))));
}

std::string DesktopDevice::deviceIdentifier() {
    std::string machine;
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string error;
        if (engine::readRegularFile(file, machine, error, 256)) break;
        machine.clear();
    }
    return hashedDeviceId(zentro::sdk::AppConfig::current().packageId, trimmed(machine));
}

}  // namespace zentro::plugin::Android
