/*
 * Turns an amplitude and a length into one rumble, cut to at most 5000 ms; the first pulse opens
 * haptic device 0, and later pulses reuse that outcome.
 */
#include "app/SdlHaptics.h"

#include "engine/platform/Log.h"

#include <algorithm>

SdlHaptics::~SdlHaptics() {
    if (device_ != nullptr) SDL_HapticClose(device_);
    if (looked_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

float SdlHaptics::strengthOf(int amplitude) {
    if (amplitude < 0) return 0.5F;
    return static_cast<float>(std::clamp(amplitude, 0, 255)) / 255.0F;
}

void SdlHaptics::vibrate(int amplitude, int lengthMs) {
    if (!looked_) {
        looked_ = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            engine::Log::info("no vibration: {}", SDL_GetError());
        } else if (SDL_NumHaptics() > 0) {
            device_ = SDL_HapticOpen(0);
            // A device that opens but cannot rumble is closed and nulled, so later pulses stop at
            // the null check.
            if (device_ != nullptr && SDL_HapticRumbleInit(device_) != 0) {
                SDL_HapticClose(device_);
                device_ = nullptr;
            }
        }
    }
    if (device_ == nullptr) return;
    SDL_HapticRumblePlay(device_, strengthOf(amplitude), static_cast<Uint32>(std::clamp(lengthMs, 0, 5000)));
}
