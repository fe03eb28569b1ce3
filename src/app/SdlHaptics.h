#pragma once

#include "engine/platform/Haptics.h"

#include <SDL.h>

// Vibration through SDL's haptics, for a desktop with a rumble device (a game pad). The device is
// looked for at the first pulse, not at start: finding it costs a scan of the input devices and
// most desktops have none. Without one every pulse does nothing.
class SdlHaptics final : public engine::Haptics {
public:
    SdlHaptics() = default;
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void vibrate(int amplitude, int lengthMs) override;

    // The rumble strength of an amplitude 1..255; -1 (the device's own) is half strength.
    static float strengthOf(int amplitude);

private:
    bool looked_ = false;
    SDL_Haptic* device_ = nullptr;
};
