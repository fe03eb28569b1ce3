/*
 * Answers the app's questions about the device from its settings, the process environment, a file
 * in the data folder and the machine's id. A configured country or language wins over the locale,
 * each on its own. The two identifiers take separate paths: the advertising one is random and
 * lasts as long as its file, while the device one is computed anew from the machine id and the
 * package identifier, so it needs no storage. Failures lead to a fallback or an empty answer, with
 * a warning in the log when the identifier file cannot be written.
 */
#include "services/DesktopDevice.h"

#include "engine/platform/Fnv1a.h"
#include "engine/platform/Log.h"
#include "engine/platform/PrivateFile.h"
#include "engine/platform/RegularFile.h"
#include "services/AppConfig.h"
#include "services/CountryCodeUtil.h"
#include "services/SystemdLibrary.h"

#include <fmt/format.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <mutex>

namespace zentro::plugin::Android {
namespace {

// The identifier file is made by whichever request comes first; two at once must not make two.
std::mutex& uuidMutex() {
    static std::mutex m;
    return m;
}

// Cuts the end alone; a text of nothing but white space becomes empty.
std::string trimmed(std::string text) {
    const auto end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

}  // namespace

DesktopDevice::Locale DesktopDevice::parseLocale(std::string_view name) {
    // Charset and modifier go first, so that "C.UTF-8" is recognised as "C" below. "vi_VN.UTF-8"
    // becomes "vi_VN" and then "vi" and "VN"; "en" has no separator and leaves the country empty.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    const auto sep = name.find_first_of("_-");
    Locale out{std::string(name.substr(0, sep)), sep == std::string_view::npos ? "" : std::string(name.substr(sep + 1))};
    // What is not a code reads as an unknown locale (or, for the country alone, as none named).
    if (!zentro::sdk::CountryCodeUtil::isLanguageCode(out.language)) return {};
    if (!zentro::sdk::CountryCodeUtil::isCountryCode(out.country)) out.country.clear();
    return out;
}

// The first variable that is set and not empty decides, even if it names no place: LC_ALL=C gives
// an empty locale whatever LANG says.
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
    uuid_t id;
    uuid_generate_random(id);
    // A UUID in text form is 36 characters, and uuid_unparse_lower adds a terminating null.
    std::array<char, 37> text{};
    uuid_unparse_lower(id, text.data());
    return text.data();
}

bool DesktopDevice::isUuid(std::string_view text) {
    uuid_t id;
    // The range form is needed because a string_view need not end in a null.
    return uuid_parse_range(text.data(), text.data() + text.size(), id) == 0;
}

std::string DesktopDevice::keptUuid(const std::filesystem::path& folder) {
    const std::lock_guard lock(uuidMutex());
    const auto file = folder / kAdsIdentifierFile;
    std::string text;
    std::string error;
    // The 64-byte limit leaves room for the 36 characters and the line end; a file that fails the
    // read or the check is replaced below.
    if (engine::readRegularFile(file, text, error, 64, engine::FinalLink::Refuse) && isUuid(trimmed(text))) {
        return trimmed(text);
    }
    // If writing fails the new identifier is still returned, but a later call that finds no valid
    // file makes a different one.
    const std::string made = newUuid();
    if (!engine::replacePrivateFile(file, made + '\n', error)) {
        engine::Log::warning("cannot keep the advertising identifier in {}: {}", file.string(), error);
    }
    return made;
}

// Without a data folder each call makes a new identifier, so a caller that needs a steady one must
// keep the first answer.
std::string DesktopDevice::adsIdentify() {
    const auto& folder = zentro::sdk::AppConfig::current().dataFolder;
    return folder.empty() ? newUuid() : keptUuid(folder);
}

std::string DesktopDevice::hashedDeviceId(std::string_view packageId, std::string_view machineId) {
    // Each hash seeds the next, which equals hashing the joined text without building it. The
    // padding keeps leading zeros, so the length stays 16.
    return fmt::format("{:016x}", engine::fnv1a64(machineId, engine::fnv1a64(":", engine::fnv1a64(packageId))));
}

std::optional<std::string> DesktopDevice::appSpecificDeviceId(std::string_view packageId) {
    std::string error;
    const SystemdLibrary* systemd = SystemdLibrary::get(error);
    if (systemd == nullptr) return std::nullopt;
    // systemd keys its hash by a 128-bit id of the app: the name-based UUID of the package
    // identifier, so every install of one app gets the same id and two apps different ones.
    uuid_t app;
    uuid_generate_sha1(app, *uuid_get_template("dns"), packageId.data(), packageId.size());
    sd_id128_t appId{};
    std::copy(std::begin(app), std::end(app), std::begin(appId.bytes));
    sd_id128_t id{};
    // No machine id (a container without /etc/machine-id, say) is an answer, not a fault.
    if (systemd->machineAppSpecific(appId, &id) < 0) return std::nullopt;
    std::string out;
    // Eight of the sixteen bytes, two digits each, match the length of hashedDeviceId.
    for (std::size_t i = 0; i < 8; ++i) out += fmt::format("{:02x}", id.bytes[i]);
    return out;
}

std::string DesktopDevice::deviceIdentifier() {
    const std::string& packageId = zentro::sdk::AppConfig::current().packageId;
    if (auto id = appSpecificDeviceId(packageId)) return *id;
    std::string machine;
    // The second file is tried if the first cannot be read. If neither can, the hash is made from
    // the package identifier and an empty machine id.
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string error;
        if (engine::readRegularFile(file, machine, error, 256)) break;
        machine.clear();
    }
    // Trimmed so that the line end of the file does not change the hash.
    return hashedDeviceId(packageId, trimmed(machine));
}

}  // namespace zentro::plugin::Android
