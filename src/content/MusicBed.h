#pragma once

#include "core/GameStates.h"
#include "engine/scene/Component.h"

#include <string>

// The background tune under the game's own music channel: the menu's theme, a pad under the
// running loop, the fight's pulse in the arena, the theme again on the reward screens. It plays on
// the sound device's bed so that the named music (the running loop, the jingles) plays over it
// unchanged. It ducks while one-shots are in flight and under a held running loop, so effects
// stand out; a change of tune fades the old one out before the new one comes in. Nothing plays
// while the sound switch is off; a full-screen ad pauses the device, and with it the bed.
class MusicBed final : public engine::Component {
public:
    struct Settings {
        // The first tune waits this long, so its synthesis does not hold back the first frame.
        float startDelay = 0.5F;
        float fadeSeconds = 0.4F;
        // Share of the bed's level kept under effects, and under the held running loop.
        float duckedLevel = 0.45F;
        float underRunning = 0.5F;
        // How fast the level follows the ducking, in level per second.
        float duckSpeed = 4.0F;
    };

    Settings settings;

    // The tune for a game state: the menu and the reward screens share one.
    static const char* TuneFor(GameStates state);

    void Update() override;

    const std::string& tune() const { return playing_; }
    // The level the bed was last set to, 0 to 1.
    float level() const { return level_; }

private:
    float waited_ = 0.0F;
    std::string playing_;
    // 0 to 1 through a change of tune: down to 0, then the new tune, then up again.
    float fade_ = 0.0F;
    float duck_ = 1.0F;
    float level_ = -1.0F;
};
