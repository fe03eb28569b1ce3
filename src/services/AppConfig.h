#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace zentro::sdk {

// Build and run settings of the app: the store identifier, the event-log server and the game's
// number there, the attribution token, the remote configuration address, and how the simulated ad
// networks behave. Built-in defaults, then the data folder's munchdash.json, then --config.
struct AppConfig {
    // How one simulated network serves one ad format.
    struct AdBehaviour {
        double fillRate = 1.0;
        double loadLatency = 0.5;  // seconds
        double showSeconds = 5.0;  // how long a full-screen ad stays up unless closed
    };
    struct AdNetwork {
        AdBehaviour banner;
        AdBehaviour interstitial;
        AdBehaviour rewarded;
    };

    std::string packageId = "com.zentro.munchdash";
    std::string eventLogBaseUrl = "http://127.0.0.1:8731";
    int gameID = 17;
    std::string adjustAppToken;
    // Where the remote configuration is fetched from: a file path, or an http(s) address.
    std::string remoteConfigUrl;
    // A fetched remote configuration younger than this is used again instead of fetching anew.
    int remoteConfigMaxAgeHours = 12;
    // The device's country and language as the desktop's locale gives them, unless set here.
    std::string deviceCountry;
    std::string deviceLanguage;
    // The run's data folder, set by the session (never read from a file); empty when a run keeps
    // nothing on disk, as most tests do.
    std::filesystem::path dataFolder;
    // The device every AdMob request registers as a test device: 32 upper-case hexadecimal characters.
    std::string admobTestDevice = "5A1E7C0D93B24F68A0C1D2E3F4051627";
    // By the adapters' short names ("adsmob", "iron").
    std::map<std::string, AdNetwork> adNetworks;
    // Every request gives up after these: a server that accepts and never answers would otherwise
    // hold a record for ever. Seconds, 0.1 to 600.
    double netConnectTimeoutSeconds = 10.0;
    double netTimeoutSeconds = 30.0;
    // How long the end of a run waits for requests in flight; what does not finish waits in the
    // queue file for the next start. Seconds, 0 to 60.
    double quitGraceSeconds = 2.0;
    // The local stand-ins of the analytics, engine analytics and attribution services, one JSON
    // line per event in the data folder; each can be switched off.
    bool analyticsLog = true;
    bool engineAnalyticsLog = true;
    bool attributionLog = true;

    // The settings of this run; the defaults until a run sets its own. The platform side's threads
    // read them too, so a run sets them before its scene is built and leaves them alone after.
    static const AppConfig& current();
    static void setCurrent(AppConfig config);

    // Applies the fields present in a JSON settings file over `config`; the first fault is named
    // with the file and the field (a syntax error with its line and column), and then `config` is
    // left as it was. The file must be a regular one of at most engine::kRegularFileLimit bytes.
    static bool overlayFile(const std::filesystem::path& file, AppConfig& config, std::string& error);
    static bool overlayText(const std::string& text, const std::string& name, AppConfig& config, std::string& error);
};

}  // namespace zentro::sdk
