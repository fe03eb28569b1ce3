#pragma once

#include <memory>

namespace engine {

// The vibration output. Game code asks for a pulse without knowing what drives it; the windowed
// program may install a device, and everything else (headless runs, tests, a desktop without a
// rumble device) keeps the default, which does nothing.
class Haptics {
public:
    virtual ~Haptics() = default;
    // `amplitude` 1..255, or -1 for the device's own strength; `lengthMs` the pulse's length.
    virtual void vibrate(int amplitude, int lengthMs) = 0;

    static Haptics& current();
    // Null puts the silent default back.
    static void setCurrent(std::unique_ptr<Haptics> haptics);
};

}  // namespace engine
