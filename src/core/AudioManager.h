#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <string>
#include <vector>

// Plays the game's sounds by name: a music channel for loops and jingles, and overlapping
// one-shots. Every request is dropped while the sound switch is off. One-shots start after a short
// delay and are counted, so a burst of pickups cannot start an unbounded pile of clips.
class AudioManager final : public engine::Component {
public:
    // The one manager, set when it is created; null before that and after it is gone.
    static inline engine::Handle<AudioManager> Instance;

    // One-shot requests started or about to start within roughly the last quarter second.
    int playing = 0;
    // False from an accepted one-shot request until its clip starts.
    bool canPlay = true;
    // Names of the clips each channel may play; the clips themselves are loaded on the sound device.
    std::vector<std::string> soundsFX;
    std::vector<std::string> musics;

    void Awake() override;

    void Play(const std::string& name, bool isloop);
    // Stops the music channel whatever it plays and whatever `name` says.
    void Stop(const std::string& name);
    void PlayOneShot(const std::string& name, float volume);
    void SetVolume(float volume);
    void PauseAudio();
    void ResumeAudio();

private:
    engine::Routine PlayOneShotRoutine(std::string name, float volume);
};
