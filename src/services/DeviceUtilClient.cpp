#include "services/DeviceUtilClient.h"

#include "services/DeviceSide.h"

namespace zentro::plugin::Android {

DeviceUtilClient::DeviceUtilClient(CountryHandler onGetCountryCode) : onGetCountryCode_(std::move(onGetCountryCode)) {}

DeviceUtilClient::~DeviceUtilClient() = default;  // the jthread joins

void DeviceUtilClient::answer(std::function<std::string()> query) {
    // One question per client at a time: a second waits for the first answer.
    if (worker_.joinable()) worker_.join();
    worker_ = std::jthread([this, query = std::move(query)] {
        const GetCountryCodeArgs args{query()};
        if (onGetCountryCode_) onGetCountryCode_(&args);
    });
}

void DeviceUtilClient::getCountryCode(bool /*refresh*/) {
    answer([side = DeviceSide::current()] { return side->countryCode(); });
}

void DeviceUtilClient::getAdsIdentify() {
    answer([side = DeviceSide::current()] { return side->adsIdentify(); });
}

std::string DeviceUtilClient::getLanguageCode() { return DeviceSide::current()->languageCode(); }

}  // namespace zentro::plugin::Android
