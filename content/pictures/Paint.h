#pragma once
// Shared by the game's painters: colours, the byte a channel rounds to, the lattice noise.
#include <algorithm>
#include <cstdint>

#include "platform/core/Pictures.h"
#include "platform/core/ValueNoise.h"

namespace lw::content::paint {

inline constexpr float kPiF = 3.14159265358979f;

using noise::Fbm;
using noise::Rand;
using noise::Value;

struct C3 {
    float r, g, b;
};
inline C3 Mix(C3 a, C3 b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline C3 Scale(C3 a, float s) { return {a.r * s, a.g * s, a.b * s}; }

inline uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Each registers its pictures with the engine's Pictures.
void RegisterSurfaces();
void RegisterSprites();

}  // namespace lw::content::paint
