#pragma once
// Lattice value noise over a tile that repeats, for pictures painted on the CPU: the surface
// textures and the sky's clouds. Pure integer hashing and float arithmetic, the same numbers on
// every machine.
#include <cstdint>

namespace lw::noise {

uint32_t Hash(int x, int y, uint32_t seed);
// A lattice point's value, in [0, 1).
float Rand(int x, int y, uint32_t seed);
// v modulo period, in [0, period).
int Wrap(int v, int period);
// Value noise on a lattice that repeats every `period` cells, so that textures tile.
float Value(float x, float y, int period, uint32_t seed);
// Fractal noise over the unit tile (u, v in [0, 1)), tileable, in about [0, 1].
float Fbm(float u, float v, int basePeriod, int octaves, uint32_t seed);

}  // namespace lw::noise
