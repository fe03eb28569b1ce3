#pragma once

#include <cstdint>

namespace engine {

// UTC wall-clock time in whole milliseconds since 1970-01-01. Injected so that tests and the bot
// can run calendar days in seconds.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::int64_t nowMs() const = 0;
};

class SystemWallClock final : public WallClock {
public:
    std::int64_t nowMs() const override;
};

// A clock that only moves when told to.
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(std::int64_t startMs = 1'767'225'600'000) : now_(startMs) {}
    std::int64_t nowMs() const override { return now_; }
    void set(std::int64_t ms) { now_ = ms; }
    void advance(std::int64_t ms) { now_ += ms; }

private:
    std::int64_t now_;
};

}  // namespace engine
