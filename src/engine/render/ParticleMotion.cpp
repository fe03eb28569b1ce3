/*
 * Computes where a particle is and how it looks at a given moment by formula alone, with no
 * simulation step. Hashes of the seed, the particle's index and a draw number replace a random
 * generator, so particleAt() finds the same random choices for a particle in every frame. It turns
 * the clock into a progress p through the particle's life, and the look's case maps p, the elapsed
 * time and those choices to position, size, spin and alpha. The bounds in particleReach() follow
 * from these formulas, so the two must change together.
 */
#include "engine/render/ParticleMotion.h"

#include "engine/scene/Object.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kTau = glm::two_pi<float>();

// Each step can be undone (xor with a right shift, multiplication by an odd number modulo 2^32),
// so different inputs give different results. Zero stays zero.
std::uint32_t mixBits(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A uniform number in [0, 1) for draw `salt` of particle `index`: the same on every call.
float random01(std::uint32_t seed, int index, std::uint32_t salt) {
    const std::uint32_t h = mixBits(seed ^ mixBits(static_cast<std::uint32_t>(index) * 0x9e3779b9U + salt));
    // A float holds 24 bits exactly, so the largest result is 16777215/16777216, still below 1.
    // Converting all 32 bits could round up to 1.
    return static_cast<float>(h >> 8) * (1.0F / 16777216.0F);
}

// The edges must differ, as their distance is the divisor.
float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0F, 1.0F);
    return t * t * (3.0F - 2.0F * t);
}

float easeOut(float p) { return 1.0F - (1.0F - p) * (1.0F - p); }

// Fades out from `fadeFrom` to nothing at the end of a particle's life; a looping particle also
// fades in, so it never pops into view as its life starts over.
float envelope(float p, bool loop, float fadeFrom) {
    const float in = loop ? smoothstep(0.0F, 0.1F, p) : 1.0F;
    return in * (1.0F - smoothstep(fadeFrom, 1.0F, p));
}

glm::vec3 around(float angle, float radius, float height) { return {std::cos(angle) * radius, height, std::sin(angle) * radius}; }

constexpr std::array<glm::vec3, 6> kConfettiColors{{
    {1.00F, 0.27F, 0.35F},
    {1.00F, 0.78F, 0.15F},
    {0.25F, 0.82F, 0.40F},
    {0.22F, 0.60F, 1.00F},
    {0.72F, 0.38F, 1.00F},
    {1.00F, 0.50F, 0.80F},
}};

}  // namespace

std::optional<ParticleLook> particleLookNamed(std::string_view name) {
    if (name == "pop") return ParticleLook::Pop;
    if (name == "sparkle") return ParticleLook::Sparkle;
    if (name == "smash") return ParticleLook::Smash;
    if (name == "slap") return ParticleLook::Slap;
    if (name == "confetti") return ParticleLook::Confetti;
    if (name == "glow") return ParticleLook::Glow;
    return std::nullopt;
}

ParticleSpace particleSpace(ParticleLook look) {
    return look == ParticleLook::Confetti ? ParticleSpace::View : ParticleSpace::World;
}

float particleReach(ParticleLook look) {
    switch (look) {
        case ParticleLook::Pop: return 2.3F;
        case ParticleLook::Sparkle: return 2.3F;
        case ParticleLook::Smash: return 2.7F;
        case ParticleLook::Slap: return 1.6F;
        case ParticleLook::Confetti: return 2.5F;
        case ParticleLook::Glow: return 0.45F;
    }
    return 0.0F;
}

// The generation is mixed before it meets the index, so an index used again under another
// generation gets another seed.
std::uint32_t particleSeed(ObjectId id) { return mixBits(id.index * 0x85ebca6bU ^ mixBits(id.generation + 0x27d4eb2fU)); }

Particle particleAt(ParticleLook look, std::uint32_t seed, int index, int count, const ParticleClock& clock) {
    const int n = std::clamp(count, 0, kMaxParticlesPerEffect);
    if (index < 0 || index >= n) return {};
    // Keeps the division below finite for a zero or negative duration.
    const float duration = std::max(clock.duration, 0.05F);
    const float cycles = clock.elapsed / duration;
    auto r = [&](std::uint32_t salt) { return random01(seed, index, salt); };
    float p = 0.0F;
    if (clock.loop) {
        // The fraction of the shifted cycle count: 2.75 cycles with an offset of 0.5 give 3.25, so
        // p is 0.25. No look draws with salt 99, so the offset is independent of the other
        // choices.
        p = cycles + r(99) - std::floor(cycles + r(99));
    } else {
        if (cycles < 0.0F || cycles >= 1.0F) return {};
        p = cycles;
    }
    // Terms in t run in seconds whatever the duration, and do not restart with p when a loop
    // wraps.
    const float t = clock.elapsed;
    const float e = easeOut(p);

    Particle out;
    switch (look) {
        case ParticleLook::Pop: {
            const float y = glm::mix(-0.2F, 0.9F, r(1));
            // The radius sqrt(1 - y * y) makes this a unit vector: y = 0.6 gives 0.8.
            const glm::vec3 dir = around(kTau * r(0), std::sqrt(1.0F - y * y), y);
            out.position = dir * (1.4F * glm::mix(0.6F, 1.0F, r(2)) * e) - glm::vec3(0.0F, 0.9F * p * p, 0.0F);
            out.halfSize = glm::vec2(glm::mix(0.07F, 0.13F, r(3)) * (1.0F - 0.5F * p));
            out.alpha = envelope(p, clock.loop, 0.55F);
            out.tint = glm::vec3(glm::mix(0.85F, 1.15F, r(4)));
            out.shape = ParticleShape::Disc;
            break;
        }
        case ParticleLook::Sparkle: {
            const float twinkle = 0.5F + 0.5F * std::sin(t * 14.0F + kTau * r(4));
            const float radius = glm::mix(0.2F, 0.9F, r(1)) * (0.6F + 0.4F * p);
            const float height = glm::mix(0.0F, 0.4F, r(2)) + 1.6F * p * glm::mix(0.6F, 1.0F, r(3));
            out.position = around(kTau * r(0) + t * 1.5F, radius, height);
            out.halfSize = glm::vec2(glm::mix(0.10F, 0.18F, r(5)) * (0.55F + 0.45F * twinkle));
            out.spin = kTau * r(6) + t * 2.0F;
            out.alpha = envelope(p, clock.loop, 0.6F) * (0.35F + 0.65F * twinkle);
            out.tint = glm::vec3(1.2F);
            out.shape = ParticleShape::Star;
            out.additive = true;
            break;
        }
        case ParticleLook::Smash: {
            // Particle 0 is the shockwave, so a count of 1 shows the ring without debris.
            if (index == 0) {
                out.position = {0.0F, 0.05F, 0.0F};
                out.halfSize = glm::vec2(0.3F + 2.7F * (1.0F - (1.0F - p) * (1.0F - p) * (1.0F - p)));
                out.alpha = 0.9F * std::pow(1.0F - p, 1.5F);
                out.tint = glm::vec3(1.3F);
                out.shape = ParticleShape::Ring;
                out.flat = true;
                break;
            }
            const float up = glm::mix(0.5F, 1.2F, r(2));
            // A parabola that peaks at p = up / 2: with up = 1 it climbs from 0.3 to 1.1 at p =
            // 0.5 and is back at 0.3 at p = 1.
            const float height = 0.3F + up * 3.2F * p - 3.2F * p * p;
            out.position = around(kTau * r(0), glm::mix(0.5F, 1.0F, r(1)) * 2.2F * e, height);
            out.halfSize = {glm::mix(0.05F, 0.11F, r(3)), glm::mix(0.035F, 0.07F, r(4))};
            out.spin = kTau * r(5) + t * glm::mix(-9.0F, 9.0F, r(6));
            out.alpha = envelope(p, clock.loop, 0.7F);
            out.tint = glm::vec3(glm::mix(0.7F, 1.1F, r(7)));
            out.shape = ParticleShape::Chip;
            break;
        }
        case ParticleLook::Slap: {
            // Particle 0 is the flash; it keeps the default position, the effect's own origin.
            if (index == 0) {
                out.halfSize = glm::vec2(0.6F + 1.0F * std::sqrt(p));
                out.alpha = (1.0F - p) * (1.0F - p) * (1.0F - p);
                out.tint = glm::vec3(1.5F);
                out.shape = ParticleShape::Halo;
                out.additive = true;
                break;
            }
            const float y = glm::mix(-0.3F, 1.0F, r(1));
            out.position = around(kTau * r(0), std::sqrt(1.0F - y * y), y) * (1.5F * e);
            out.halfSize = glm::vec2(glm::mix(0.12F, 0.20F, r(2)) * (1.0F - 0.3F * p));
            out.spin = kTau * r(3) + t * 6.0F;
            out.alpha = envelope(p, clock.loop, 0.5F);
            out.tint = glm::vec3(1.25F);
            out.shape = ParticleShape::Star;
            out.additive = true;
            break;
        }
        case ParticleLook::Confetti: {
            const float sway = 0.06F * std::sin(t * glm::mix(2.0F, 4.0F, r(3)) + kTau * r(4));
            const float x = glm::mix(-1.1F, 1.1F, r(0)) + sway;
            // Starts at 1.1 or higher, above the view's top edge at 1. The slowest strips end near
            // -0.1, still in view, so the fade has to hide their end.
            const float y = 1.1F + 1.2F * r(1) - (2.4F + 1.2F * r(2)) * p;
            out.position = {x, y, glm::mix(2.5F, 8.0F, r(5))};
            // A strip seen edge-on now and then: it tumbles as it falls.
            const float flip = std::abs(std::cos(t * glm::mix(4.0F, 9.0F, r(7)) + kTau * r(8)));
            out.halfSize = glm::vec2(0.018F, 0.030F * std::max(flip, 0.15F)) * glm::mix(0.8F, 1.3F, r(6));
            out.spin = kTau * r(9) + t * glm::mix(-3.0F, 3.0F, r(10));
            out.alpha = envelope(p, clock.loop, 0.85F);
            // The factor 6 is the table's size: a draw of 0.5 picks entry 3. A colour added to the
            // table is not picked until the factor grows too; the min guards a shorter table.
            out.tint = kConfettiColors[std::min(static_cast<std::size_t>(r(11) * 6.0F), kConfettiColors.size() - 1)];
            out.shape = ParticleShape::Chip;
            break;
        }
        case ParticleLook::Glow: {
            out.position = (glm::vec3(r(0), r(1), r(2)) - 0.5F) * 0.5F;
            // Follows cycles instead of p, and the position is fixed, so nothing jumps when a loop
            // wraps and no fade-in is needed.
            const float pulse = 0.5F + 0.5F * std::sin(kTau * (cycles + r(3)));
            out.halfSize = glm::vec2(glm::mix(0.5F, 0.8F, r(4)) * (0.85F + 0.15F * pulse));
            // The halos overlap and add up: the share each gives keeps the sum soft at any count.
            const float share = 1.6F / static_cast<float>(std::max(n, 4));
            // With 16 halos each share is 0.1; with 4 or fewer it is 0.4.
            out.alpha = share * (0.6F + 0.4F * pulse) * (clock.loop ? 1.0F : 1.0F - smoothstep(0.6F, 1.0F, p));
            out.shape = ParticleShape::Halo;
            out.additive = true;
            break;
        }
    }
    return out;
}

}  // namespace engine
