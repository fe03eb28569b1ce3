#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine {

// SDL2_mixer, loaded when SDL's audio has started rather than when the program starts. Linked,
// it brought sixteen libraries that nothing else in the windowed program needs (decoders for
// formats the game never plays, a synthesiser and its toolkits), whose loading and start-up took
// some 12 ms of processor time before main; now a deferred sound device loads them on its own
// thread, beside the first frames. Only the calls the sound device makes are here, with
// SDL_mixer's own signatures.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_ReserveChannels) reserveChannels = nullptr;
    decltype(&Mix_GroupChannels) groupChannels = nullptr;
    decltype(&Mix_GroupAvailable) groupAvailable = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannel) playChannel = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_FadeOutChannel) fadeOutChannel = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_SetPostMix) setPostMix = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;

    // The library, loaded on the first call (from any thread) and kept for the rest of the run;
    // null when it cannot be loaded or lacks a call, with the reason in `error`.
    static const MixerLibrary* get(std::string& error);
};

}  // namespace engine
