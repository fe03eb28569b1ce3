#include "engine/audio/SdlSoundDevice.h"

#include "engine/audio/MixerLibrary.h"
#include "engine/platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace engine {
namespace {

constexpr int kMusicChannel = 0;
// Past the effects, so their channels stay 1..kEffectChannels; outside their group, so no effect
// takes it.
constexpr int kBedChannel = SoundDevice::kEffectChannels + 1;
constexpr int kEffectGroup = 1;
constexpr int kChunkSamples = 1024;
constexpr int kMusicStopMs = 40;

// The mixer is one per process, so only one device may hold it.
bool mixerTaken = false;

float clampVolume(float volume) { return volume >= 0.0F ? std::min(volume, 1.0F) : 0.0F; }

// Lowest byte first, whatever the machine's own order: 236 in 4 bytes is EC 00 00 00.
void putLe(std::vector<Uint8>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<Uint8>((value >> (8 * i)) & 0xFFU));
}

// A mono 16-bit WAV image, which SDL_mixer loads and converts to the device's format itself.
std::vector<Uint8> wavImage(std::span<const std::int16_t> samples) {
    // Two bytes a sample. For 100 samples the data is 200 bytes, the RIFF size field is 236 (all
    // that follows that field) and the image is 244 bytes with its 44-byte header.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<Uint8> out;
    out.reserve(44 + dataBytes);
    const auto tag = [&out](const char* four) { out.insert(out.end(), four, four + 4); };
    tag("RIFF");
    putLe(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, 1, 2);  // mono
    putLe(out, SoundDevice::kSampleRate, 4);
    // Bytes per second, then below it bytes per frame and bits per sample; for mono 16-bit these
    // are rate × 2, 2 and 16.
    putLe(out, SoundDevice::kSampleRate * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    tag("data");
    putLe(out, dataBytes, 4);
    for (std::int16_t s : samples) putLe(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

}  // namespace

// Runs on the mixer's thread after every channel is summed, on floats as the device was opened.
void SdlSoundDevice::limitMaster(void* bus, Uint8* stream, int bytes) {
    auto& master = *static_cast<MasterBus*>(bus);
    // Counts single floats across the channels, not frames: 8192 bytes in stereo are 2048 samples,
    // or 1024 frames.
    const auto samples = static_cast<std::size_t>(bytes) / sizeof(float);
    master.limiter.process(std::span<float>(reinterpret_cast<float*>(stream), samples), master.channels);
}

// The function comes from the loaded table, so each chunk's deleter carries the table pointer with
// it.
void SdlSoundDevice::ChunkDeleter::operator()(Mix_Chunk* chunk) const { mix->freeChunk(chunk); }

// Runs on the constructor's thread or on the opener's, so it reports through its result and
// `error` and leaves the device's members alone. On success the audio subsystem stays initialised,
// and the destructor gives it back.
const MixerLibrary* SdlSoundDevice::openMixer(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = fmt::format("no audio ({}); playing silently", SDL_GetError());
        return nullptr;
    }
    // Loaded here, on the opener's thread when deferred, and never by a run without sound.
    std::string loadError;
    const MixerLibrary* mix = MixerLibrary::get(loadError);
    if (mix == nullptr) {
        error = fmt::format("{}; playing silently", loadError);
    } else if (mix->openAudio(kSampleRate, AUDIO_F32SYS, 2, kChunkSamples) != 0) {  // floats: the limiter sees the true sum
        error = fmt::format("cannot open the audio device ({}); playing silently", SDL_GetError());
        mix = nullptr;
    }
    // Balances the SDL_InitSubSystem above on both failure paths. The messages are already built
    // by then, so SDL's error text is read before this call can change it.
    if (mix == nullptr) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return mix;
}

void SdlSoundDevice::setUpChannels() {
    mix_->allocateChannels(kBedChannel + 1);
    mix_->reserveChannels(1);  // the music channel is never handed to an effect
    mix_->groupChannels(1, kEffectChannels, kEffectGroup);
    int rate = 0;
    Uint16 format = 0;
    // The card may have asked for another rate or channel count, which the mixer then runs at.
    if (mix_->querySpec(&rate, &format, &bus_.channels) != 0 && format == AUDIO_F32SYS) {
        bus_.limiter = SoftLimiter({.sampleRate = rate});
        mix_->setPostMix(limitMaster, &bus_);
    } else {
        Log::warning("sound: the mixer does not run on floats; loud moments may clip");
    }
    for (int channel = 0; channel <= kBedChannel; ++channel) applyVolume(channel);
    state_ = State::Open;
    open_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::info("sound: opened the '{}' audio driver", driver != nullptr ? driver : "?");
}

SdlSoundDevice::SdlSoundDevice(Opening opening) : SdlSoundDevice(opening, Levels{}) {}

SdlSoundDevice::SdlSoundDevice(Opening opening, Levels levels) : levels_{clampVolume(levels.music), clampVolume(levels.effects)} {
    channelVolume_.fill(1.0F);
    if (opening == Opening::Deferred) {
        state_ = State::Waiting;
        return;
    }
    if (mixerTaken) {
        Log::warning("sound: another sound device holds the mixer; this one stays silent");
        return;
    }
    std::string error;
    mix_ = openMixer(error);
    if (mix_ == nullptr) {
        Log::warning("sound: {}", error);
        return;
    }
    mixerTaken = true;
    setUpChannels();
}

void SdlSoundDevice::startOpening() {
    if (state_ != State::Waiting) return;
    if (mixerTaken) {
        Log::warning("sound: another sound device holds the mixer; this one stays silent");
        state_ = State::Closed;
        heldClips_.clear();
        return;
    }
    // Taken now, so no device opened meanwhile competes for it.
    mixerTaken = true;
    state_ = State::Opening;
    opener_ = std::thread([this] {
        openerMixer_ = openMixer(openerError_);
        // SDL keeps per-thread state (its error text among it) that it frees itself only on the
        // threads it made: this one is ours, so its state is ours to free.
        SDL_TLSCleanup();
        openerDone_.store(true, std::memory_order_release);
    });
}

// Called at the start of the non-const operations. It doesn't wait for an opener that is still
// busy.
void SdlSoundDevice::poll() {
    if (state_ == State::Opening && openerDone_.load(std::memory_order_acquire)) finishOpening();
}

void SdlSoundDevice::finishOpening() {
    if (state_ != State::Opening) return;
    // Returns almost at once when reached through poll; called directly, it waits for the opener
    // to finish.
    opener_.join();
    mix_ = openerMixer_;
    if (mix_ == nullptr) {
        Log::warning("sound: {}", openerError_);
        // openMixer has already shut the subsystem down, so just the claim on the mixer is left to
        // release.
        mixerTaken = false;
        state_ = State::Closed;
        heldClips_.clear();
        return;
    }
    setUpChannels();
    takeOverFromFallback();
}

void SdlSoundDevice::takeOverFromFallback() {
    for (const std::string& name : heldClips_) {
        const std::span<const std::int16_t> samples = fallback_.clipSamples(name);
        if (!samples.empty()) loadClip(name, samples);
    }
    heldClips_.clear();
    channelVolume_[kMusicChannel] = fallback_.musicVolume();
    channelVolume_[kBedChannel] = fallback_.bedVolume();
    masterVolume_ = fallback_.masterVolume();
    for (int channel = 0; channel <= kBedChannel; ++channel) applyVolume(channel);
    if (fallback_.paused()) pause();
    if (!fallback_.musicClip().empty()) playMusic(fallback_.musicClip(), fallback_.musicLooping());
    if (!fallback_.bedClip().empty()) playBed(fallback_.bedClip());
    // The stand-in's copies of the clips are the card's now.
    fallback_ = NullSoundDevice();
}

SdlSoundDevice::~SdlSoundDevice() {
    if (state_ == State::Opening) {
        opener_.join();
        mix_ = openerMixer_;
        if (mix_ == nullptr) {
            mixerTaken = false;
            return;
        }
        open_ = true;
    }
    if (!open_) return;
    mix_->haltChannel(-1);
    clips_.clear();
    // The mixer keeps its post-mix callback past closing, and calls it as soon as it is opened
    // again, before the next device could put its own: it must not point at this one then.
    mix_->setPostMix(nullptr, nullptr);
    mix_->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerTaken = false;
}

bool SdlSoundDevice::loadClip(std::string_view name, std::span<const std::int16_t> samples) {
    poll();
    forgetDefined(name);
    if (!open_) {
        const bool loaded = fallback_.loadClip(name, samples);
        const bool held = std::find(heldClips_.begin(), heldClips_.end(), name) != heldClips_.end();
        // Names are kept once each, and the samples stay in the fallback, so a clip loaded twice
        // while waiting is uploaded once, in its latest form. A closed device keeps no names.
        if (loaded && !held && (state_ == State::Waiting || state_ == State::Opening)) heldClips_.emplace_back(name);
        return loaded;
    }
    // As in the fallback, an empty load is refused and leaves an older clip of that name in place.
    if (samples.empty()) return false;
    const std::vector<Uint8> image = wavImage(samples);
    // The mixer decodes into its own buffer, so the image may go once loaded.
    Chunk chunk(mix_->loadWavRw(SDL_RWFromConstMem(image.data(), static_cast<int>(image.size())), 1), ChunkDeleter{mix_});
    if (!chunk) {
        Log::warning("sound: clip '{}' could not be loaded ({})", name, SDL_GetError());
        return false;
    }
    // Freeing a chunk halts the channels playing it first.
    clips_.insert_or_assign(std::string(name), std::move(chunk));
    return true;
}

// Being const, the queries can't finish a pending opening; until another call does, they answer
// from the fallback.
bool SdlSoundDevice::hasClip(std::string_view name) const {
    if (isDefined(name)) return true;
    if (!open_) return fallback_.hasClip(name);
    return find(name) != nullptr;
}

Mix_Chunk* SdlSoundDevice::find(std::string_view name) const {
    const auto it = clips_.find(name);
    return it != clips_.end() ? it->second.get() : nullptr;
}

void SdlSoundDevice::applyVolume(int channel) const {
    const float category = channel == kMusicChannel || channel == kBedChannel ? levels_.music : levels_.effects;
    const float level = channelVolume_[static_cast<std::size_t>(channel)] * category * masterVolume_;
    mix_->volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

// The volume is stored first because applyVolume reads it from channelVolume_. A false result
// means the mixer refused to play.
bool SdlSoundDevice::start(int channel, Mix_Chunk& chunk, int loops, float volume) {
    channelVolume_[static_cast<std::size_t>(channel)] = volume;
    if (!paused_) {
        applyVolume(channel);
        return mix_->playChannel(channel, &chunk, loops) >= 0;
    }
    // mix_->pause(-1) holds only the channels playing at that moment; a channel started later must
    // be held itself, and stays mute for the instant before that.
    mix_->volume(channel, 0);
    const bool started = mix_->playChannel(channel, &chunk, loops) >= 0;
    if (started) mix_->pause(channel);
    // Restores the real level once the channel is held, so it is right when resume lets the
    // channel run.
    applyVolume(channel);
    return started;
}

bool SdlSoundDevice::playMusic(std::string_view clip, bool loop) {
    poll();
    makeDefined(clip);
    if (!open_) return fallback_.playMusic(clip, loop);
    Mix_Chunk* chunk = find(clip);
    if (chunk == nullptr) return false;
    // Ends a fade that stopMusic may have left running, before the channel gets its volume again.
    mix_->haltChannel(kMusicChannel);
    // A loop count of -1 repeats without end and 0 plays once. The stored music volume is passed
    // back in, so it carries over from one piece to the next.
    return start(kMusicChannel, *chunk, loop ? -1 : 0, channelVolume_[kMusicChannel]);
}

void SdlSoundDevice::stopMusic() {
    poll();
    if (!open_) return fallback_.stopMusic();
    // The running loop stops whenever the finger lifts, mid-note: cut dead, each stop would click.
    mix_->fadeOutChannel(kMusicChannel, kMusicStopMs);
}

void SdlSoundDevice::setMusicVolume(float volume) {
    poll();
    if (!open_) return fallback_.setMusicVolume(volume);
    channelVolume_[kMusicChannel] = clampVolume(volume);
    applyVolume(kMusicChannel);
}

float SdlSoundDevice::musicVolume() const { return open_ ? channelVolume_[kMusicChannel] : fallback_.musicVolume(); }

bool SdlSoundDevice::playBed(std::string_view clip) {
    poll();
    makeDefined(clip);
    if (!open_) return fallback_.playBed(clip);
    Mix_Chunk* chunk = find(clip);
    if (chunk == nullptr) return false;
    mix_->haltChannel(kBedChannel);
    return start(kBedChannel, *chunk, -1, channelVolume_[kBedChannel]);
}

void SdlSoundDevice::stopBed() {
    poll();
    if (!open_) return fallback_.stopBed();
    mix_->fadeOutChannel(kBedChannel, kMusicStopMs);
}

void SdlSoundDevice::setBedVolume(float volume) {
    poll();
    if (!open_) return fallback_.setBedVolume(volume);
    channelVolume_[kBedChannel] = clampVolume(volume);
    applyVolume(kBedChannel);
}

float SdlSoundDevice::bedVolume() const { return open_ ? channelVolume_[kBedChannel] : fallback_.bedVolume(); }

int SdlSoundDevice::playEffect(std::string_view clip, float volume) {
    poll();
    makeDefined(clip);
    if (!open_) return fallback_.playEffect(clip, volume);
    Mix_Chunk* chunk = find(clip);
    if (chunk == nullptr) return -1;
    // Finds a free channel or gives -1; when the effect channels are all busy the new effect is
    // dropped, and none that is playing gets cut off.
    const int channel = mix_->groupAvailable(kEffectGroup);
    if (channel < 0) return -1;
    return start(channel, *chunk, 0, clampVolume(volume)) ? channel : -1;
}

void SdlSoundDevice::pause() {
    poll();
    if (!open_) return fallback_.pause();
    // Remembered because the call below reaches just the channels playing now; start uses the flag
    // for later ones.
    paused_ = true;
    mix_->pause(-1);
}

void SdlSoundDevice::resume() {
    poll();
    if (!open_) return fallback_.resume();
    paused_ = false;
    mix_->resume(-1);
}

bool SdlSoundDevice::paused() const { return open_ ? paused_ : fallback_.paused(); }

void SdlSoundDevice::setMasterVolume(float volume) {
    poll();
    if (!open_) return fallback_.setMasterVolume(volume);
    masterVolume_ = clampVolume(volume);
    for (int channel = 0; channel <= kBedChannel; ++channel) applyVolume(channel);
}

float SdlSoundDevice::masterVolume() const { return open_ ? masterVolume_ : fallback_.masterVolume(); }

}  // namespace engine
