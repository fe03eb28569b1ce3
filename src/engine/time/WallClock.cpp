/*
 * Reads the system clock as whole milliseconds, cutting off any finer fraction.
 */
#include "engine/time/WallClock.h"

#include <chrono>

namespace engine {

std::int64_t SystemWallClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
