#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct ObjectId;

// What a ParticleEffect's look name stands for.
//   Pop       a short burst outward that falls (food eaten);
//   Sparkle   twinkling stars rising (pickups, chests, gifts);
//   Smash     a flat shockwave ring on the ground plus tumbling debris;
//   Slap      a flash and a ring of stars;
//   Confetti  coloured confetti falling over the whole view (a win);
//   Glow      a soft pulsing halo, meant to loop.
enum class ParticleLook { Pop, Sparkle, Smash, Slap, Confetti, Glow };

enum class ParticleShape { Disc, Star, Ring, Chip, Halo };

// Where particles of a look live: around the effect's object, in world units times its scale;
// or in front of the camera, x and y in units of the view's half-width and half-height at the
// particle's depth, so the cloud fills the screen wherever the effect is.
enum class ParticleSpace { World, View };

// One particle at one moment. Alpha 0 means nothing to draw.
struct Particle {
    glm::vec3 position{0.0F};  // offset from the effect (World) or view-space point (View)
    glm::vec2 halfSize{0.0F};  // world units (World) or share of the half-height (View)
    float spin = 0.0F;         // radians about the axis the quad faces along
    float alpha = 0.0F;
    glm::vec3 tint{1.0F};  // multiplies the effect's colour
    ParticleShape shape = ParticleShape::Disc;
    bool additive = false;  // glows add light instead of covering what is behind
    bool flat = false;      // lies in the ground plane instead of facing the camera
};

struct ParticleClock {
    float elapsed = 0.0F;   // seconds since Play
    float duration = 0.6F;  // of a burst, or of one cycle when looping
    bool loop = false;
};

inline constexpr int kMaxParticlesPerEffect = 256;

// Empty for a name that is none of the looks.
std::optional<ParticleLook> particleLookNamed(std::string_view name);
ParticleSpace particleSpace(ParticleLook look);
// No particle's position of `look` is ever farther than this from the effect (World, in units of
// its scale) or, for View looks, outside this many half-extents of the view in x and y.
float particleReach(ParticleLook look);
// A well-mixed seed from an object's identity, so two effects side by side differ.
std::uint32_t particleSeed(ObjectId id);

// Particle `index` of `count` (count clamped to kMaxParticlesPerEffect): a pure function of its
// arguments, so drawing needs no state per particle. A burst ends with every alpha at 0; a loop
// staggers its particles over the cycle so it never pulses all at once.
Particle particleAt(ParticleLook look, std::uint32_t seed, int index, int count, const ParticleClock& clock);

}  // namespace engine
