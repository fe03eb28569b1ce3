#pragma once

class AudioManager;

namespace engine {
class SoundDevice;
}

// Names every clip the game asks for, and, for a device that plays them, synthesizes and loads
// them; the repository holds no sound files. A silent run skips the synthesis: it costs more than
// the rest of the start-up together.
class SoundBank {
public:
    static void load(engine::SoundDevice& device, AudioManager& audio, bool synthesize);
};
