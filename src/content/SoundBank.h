#pragma once

class AudioManager;

namespace engine {
class SoundDevice;
}

// Names every clip the game asks for, and, for a device that plays them, defines how each is
// synthesized; the repository holds no sound files. The synthesis costs more than the rest of the
// start-up together, so a clip is made when first played, and a silent run makes none.
class SoundBank {
public:
    static void load(engine::SoundDevice& device, AudioManager& audio, bool synthesize);
};
