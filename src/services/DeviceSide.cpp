/*
 * Holds the one DeviceSide the process shares, a DesktopDevice until setCurrent installs another,
 * with a mutex around each access.
 */
#include "services/DeviceSide.h"

#include "services/DesktopDevice.h"

#include <mutex>

namespace zentro::plugin::Android {
namespace {

std::mutex& sideMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<DeviceSide>& installed() {
    static std::shared_ptr<DeviceSide> side = std::make_shared<DesktopDevice>();
    return side;
}

}  // namespace

// Returns a shared copy, so a side in use outlives its replacement by setCurrent.
std::shared_ptr<DeviceSide> DeviceSide::current() {
    const std::lock_guard lock(sideMutex());
    return installed();
}

void DeviceSide::setCurrent(std::shared_ptr<DeviceSide> side) {
    const std::lock_guard lock(sideMutex());
    installed() = side ? std::move(side) : std::make_shared<DesktopDevice>();
}

}  // namespace zentro::plugin::Android
