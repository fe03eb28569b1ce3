#include "core/AudioManager.h"

#include "core/GameManager.h"
#include "engine/Runtime.h"

#include <algorithm>

namespace {

// A request is let through while fewer than this many are in flight, or while an earlier one is
// still waiting to start.
constexpr int kMaxInFlight = 20;
constexpr float kStartDelay = 0.05F;
constexpr float kCountedFor = 0.2F;

bool listed(const std::vector<std::string>& clips, const std::string& name) {
    return std::find(clips.begin(), clips.end(), name) != clips.end();
}

engine::SoundDevice& device() { return engine::Runtime::current().sound(); }

}  // namespace

void AudioManager::Awake() { Instance = engine::Handle<AudioManager>(this); }

void AudioManager::Play(const std::string& name, bool isloop) {
    if (!GameManager::isTurnOnSound || !listed(musics, name)) return;
    device().playMusic(name, isloop);
}

void AudioManager::Stop(const std::string& /*name*/) { device().stopMusic(); }

void AudioManager::PlayOneShot(const std::string& name, float volume) {
    if (!GameManager::isTurnOnSound) return;
    if (playing > kMaxInFlight && canPlay) return;
    engine::Runtime::current().routines().start(*this, PlayOneShotRoutine(name, volume));
    canPlay = false;
}

engine::Routine AudioManager::PlayOneShotRoutine(std::string name, float volume) {
    // The clip is looked up before the request counts: a name with no clip plays nothing and
    // leaves canPlay as the request set it.
    if (!listed(soundsFX, name)) co_return;
    ++playing;
    co_await engine::WaitSeconds{kStartDelay};
    device().playEffect(name, volume);
    canPlay = true;
    co_await engine::WaitSeconds{kCountedFor};
    --playing;
}

void AudioManager::SetVolume(float volume) { device().setMusicVolume(volume); }

void AudioManager::PauseAudio() { device().pause(); }

void AudioManager::ResumeAudio() { device().resume(); }
