/*
 * Once the start delay has passed and while sound is on, each update picks the tune for the game's
 * state, moves a fade and a duck factor towards their targets, and sends their product to the
 * device as the bed's volume. A change of tune spans several updates, with the playing tune's name
 * deciding whether the fade falls or climbs.
 */
#include "content/MusicBed.h"

#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "engine/audio/SoundDevice.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace {

float approach(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

const char* MusicBed::TuneFor(GameStates state) {
    switch (state) {
        case GameStates::Ingame: return "RunBed";
        case GameStates::Battle: return "BattleBed";
        case GameStates::Menu:
        case GameStates::Endgame: break;
    }
    return "MenuTheme";
}

void MusicBed::Update() {
    engine::Runtime& rt = engine::Runtime::current();
    engine::SoundDevice& device = rt.sound();
    const float dt = scene().deltaTime();
    if (waited_ < settings.startDelay) {
        waited_ += dt;
        return;
    }
    if (!GameManager::isTurnOnSound) {
        if (!playing_.empty()) device.stopBed();
        // Forgetting the tune makes the first update after sound returns start it again from
        // silence.
        playing_.clear();
        fade_ = 0.0F;
        return;
    }
    const GameManager* game = GameManager::Instance();
    const std::string wanted = TuneFor(game != nullptr ? game->gameStates : GameStates::Menu);
    // A fade time of zero gives a full step, which also avoids dividing by zero.
    const float fadeStep = settings.fadeSeconds > 0.0F ? dt / settings.fadeSeconds : 1.0F;
    if (wanted != playing_) {
        // If the old tune is wanted again before this reaches 0, it climbs back without
        // restarting.
        fade_ = playing_.empty() ? 0.0F : approach(fade_, 0.0F, fadeStep);
        if (fade_ <= 0.0F) {
            // In silence, so the new tune comes in with the fade rather than at full level.
            device.setBedVolume(0.0F);
            level_ = 0.0F;
            device.playBed(wanted);
            playing_ = wanted;
        }
    } else {
        fade_ = approach(fade_, 1.0F, fadeStep);
    }
    const AudioManager* audio = AudioManager::Instance.get();
    const bool effects = audio != nullptr && (audio->playing > 0 || !audio->canPlay);
    const bool running = game != nullptr && game->gameStates == GameStates::Ingame && rt.input().held();
    float duckTarget = effects ? settings.duckedLevel : 1.0F;
    // Both cuts multiply: 0.45 * 0.5 leaves 0.225 by default.
    if (running) duckTarget *= settings.underRunning;
    duck_ = approach(duck_, duckTarget, settings.duckSpeed * dt);
    const float level = fade_ * duck_;
    // Tiny changes are skipped, but an exact 0 is still sent, so a fade from 0.004 ends silent.
    if (std::abs(level - level_) > 0.005F || (level == 0.0F && level_ != 0.0F)) {
        device.setBedVolume(level);
        level_ = level;
    }
}
