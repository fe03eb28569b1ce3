/*
 * Keeps one process-wide output that starts silent and is never null, so current() needs no check.
 */
#include "engine/platform/Haptics.h"

namespace engine {
namespace {

class NoHaptics final : public Haptics {
public:
    void vibrate(int /*amplitude*/, int /*lengthMs*/) override {}
};

std::unique_ptr<Haptics>& installed() {
    static std::unique_ptr<Haptics> h = std::make_unique<NoHaptics>();
    return h;
}

}  // namespace

Haptics& Haptics::current() { return *installed(); }

void Haptics::setCurrent(std::unique_ptr<Haptics> haptics) {
    // The previous output is destroyed here, ending references taken from current().
    installed() = haptics ? std::move(haptics) : std::make_unique<NoHaptics>();
}

}  // namespace engine
