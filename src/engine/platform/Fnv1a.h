#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// A 64-bit FNV-1a hash: stable across builds and platforms, unlike std::hash, for names and
// identifiers derived from text. Not for secrets.
constexpr std::uint64_t fnv1a64(std::string_view text, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace engine
