/*
 * Fills a table of function pointers from SDL2_mixer at run time and hands it out only if the
 * calls listed here could be found. The work is done by SharedLibrary, which passes the open
 * library to the lambda below; the lambda's result tells it whether the table is complete.
 */
#include "engine/audio/MixerLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {
namespace {

// SDL2_mixer's soname; the development link libSDL2_mixer.so is not on a player's machine.
constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";

}  // namespace

const MixerLibrary* MixerLibrary::get(std::string& error) {
    // The mixer's decoders keep global state until the end.
    return SharedLibrary::table<MixerLibrary>(kSoname, error, [](void* handle, MixerLibrary& m, std::string& why) {
        // Takes the destination by reference, so the pointer type comes from the field and each
        // name must be paired with the field declared from the same function.
        const auto need = [&](const char* name, auto& out) { return SharedLibrary::resolve(handle, kSoname, name, out, why); };
        bool all = need("Mix_OpenAudio", m.openAudio);
        // The lookup stands to the left of && so that it runs even after an earlier one failed;
        // the other way round, the first missing name would leave the later fields unset.
        all = need("Mix_CloseAudio", m.closeAudio) && all;
        all = need("Mix_AllocateChannels", m.allocateChannels) && all;
        all = need("Mix_ReserveChannels", m.reserveChannels) && all;
        all = need("Mix_GroupChannels", m.groupChannels) && all;
        all = need("Mix_GroupAvailable", m.groupAvailable) && all;
        all = need("Mix_Volume", m.volume) && all;
        all = need("Mix_LoadWAV_RW", m.loadWavRw) && all;
        all = need("Mix_FreeChunk", m.freeChunk) && all;
        all = need("Mix_PlayChannel", m.playChannel) && all;
        all = need("Mix_HaltChannel", m.haltChannel) && all;
        all = need("Mix_FadeOutChannel", m.fadeOutChannel) && all;
        all = need("Mix_QuerySpec", m.querySpec) && all;
        all = need("Mix_SetPostMix", m.setPostMix) && all;
        all = need("Mix_Pause", m.pause) && all;
        all = need("Mix_Resume", m.resume) && all;
        return all;
    });
}

}  // namespace engine
