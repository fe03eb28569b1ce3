#pragma once

#include <memory>
#include <string>

namespace zentro::plugin::Android {

// What the platform side of the app answers about the device. May be asked from any thread.
class DeviceSide {
public:
    virtual ~DeviceSide() = default;
    // Two letters, any case; "" when the device does not say.
    virtual std::string countryCode() = 0;
    virtual std::string languageCode() = 0;
    virtual std::string adsIdentify() = 0;
    // The platform's unique identifier of this device.
    virtual std::string deviceIdentifier() = 0;

    // The desktop's answers unless a test or tool installed others.
    static std::shared_ptr<DeviceSide> current();
    // Null puts the desktop's back.
    static void setCurrent(std::shared_ptr<DeviceSide> side);
};

}  // namespace zentro::plugin::Android
