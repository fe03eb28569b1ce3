#pragma once

#include <functional>
#include <string>
#include <thread>

namespace zentro::plugin::Android {

struct GetCountryCodeArgs {
    std::string CountryCode;
};

// The bridge to the platform side's device queries. The country code and the advertising
// identifier are answered on a thread of the platform's, through the one event; the language code
// is answered at once. The event's handler must not touch game state itself: it hands its work to
// the main-thread queue. Destroying the client waits for an answer under way, so no answer
// arrives at a handler whose owner is gone.
class DeviceUtilClient {
public:
    // Null when the platform answered nothing.
    using CountryHandler = std::function<void(const GetCountryCodeArgs* args)>;

    explicit DeviceUtilClient(CountryHandler onGetCountryCode);
    ~DeviceUtilClient();
    DeviceUtilClient(const DeviceUtilClient&) = delete;
    DeviceUtilClient& operator=(const DeviceUtilClient&) = delete;

    void getCountryCode(bool refresh);
    void getAdsIdentify();
    std::string getLanguageCode();

private:
    void answer(std::function<std::string()> query);

    CountryHandler onGetCountryCode_;
    std::jthread worker_;
};

}  // namespace zentro::plugin::Android
