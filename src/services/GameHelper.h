#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zentro::plugin::Android {
class DeviceUtilClient;
}

namespace zentro::sdk {

class UpdateGameController;

// The device services: the device's identifier, advertising identifier, country and the language
// derived from it, asked of the platform side and kept in the store so later launches have them at
// once; the ad facade is switched to the device's region when the country is known. It also opens
// links and store pages, asks for a store review, vibrates, and carries the open-app ad calls.
// One per run; a later copy destroys itself. Main thread only: the platform's answers arrive on
// its threads and are handed to the main-thread queue.
class GameHelper final : public engine::Component {
public:
    // Takes a checked link in the desktop's place; tests and tools set one.
    using LinkHandler = std::function<bool(const std::string& url)>;

    struct Vibration {
        int amplitude = 100;
        int lengthMs = 40;
    };

    // An identifier of a device that limits ad tracking begins so; it identifies nobody.
    static constexpr std::string_view kZeroAdsIdentify = "00000000-0000";

    GameHelper();
    ~GameHelper() override;

    // Null until the scene made one.
    static GameHelper* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    std::string deviceid;
    // Lower case once detected; "" or "default" until then.
    std::string countryCode;
    std::string languageCode = "default";
    std::string AdsIdentify;
    engine::Handle<UpdateGameController> updateGameController;

    // Opens a web or store link in the desktop's browser without waiting for it. Anything else
    // (a file, a command, a made-up scheme) is refused: the link comes from remote data.
    static bool gotoLink(const std::string& url);
    static void setLinkOpener(LinkHandler handler);
    // The store page of an app. The desktop opens store links only where an application is
    // registered for them; otherwise the address is logged and false returned.
    static bool gotoStore(const std::string& idapp);
    static bool rate();
    static void appReview();
    static void Vibrate(int type);
    static Vibration vibrationFor(int type);

    static void configAppOpenAd(int typeShow, int showat, int isShowFirstOpen, int deltime);
    static void loadAppOpenAdFull();
    static void showAppOpenAd();
    // The stored open-app kind, defaulting to the facade's setting.
    static int openAdType();

    // Whether a language code names none worth showing, so one is derived from the country.
    static bool isUnsetLanguage(std::string_view code);
    // Whether no country has been detected yet, so the device is asked.
    static bool isUnsetCountry(std::string_view code);

private:
    void requestCountryCode();
    void requestAdsIdentify();
    void applyCountry(const std::string& code);
    void applyAdsIdentify(const std::string& id);

    std::unique_ptr<plugin::Android::DeviceUtilClient> countryClient_;
    std::unique_ptr<plugin::Android::DeviceUtilClient> adsClient_;
};

}  // namespace zentro::sdk
