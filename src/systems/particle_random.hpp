#pragma once

#include <cstdint>

namespace Corvale::particle_random {

// The particle waves' random numbers: a 15-bit generator of our own (the linear
// congruential rule of the platform the effects were designed on), so every figure
// of the waves comes out the same on every platform. One process-wide state, shared by
// the built-in waves and the Lua wave functions; nothing else draws from it.
inline constexpr int32_t max_draw = 32767;

// Sets the state, as srand does.
void seed(uint32_t value);
// The seed a wave with rand_reset uses: game time x 1000 (in floats) truncated toward
// zero; a time that is no number, or whose milliseconds do not fit 64 bits, gives 0.
uint32_t seed_for_time(float now);
// Reseeds from the game time.
void reseed(float now);
// The next draw, 0 to 32767.
int32_t draw();

// The three draws of the waves and the Lua functions, in 32-bit floats with b - a
// taken first.
// r x (b - a) / 32767 + a; one draw.
float uniform(float a, float b);
// (b - a) x m + a, m the mean of three draws r / 32767 summed in order.
float normal(float a, float b);
// (0.5 - |r / 32767 - 0.5|) x 2 x (b - a) + a; one draw.
float diamond(float a, float b);
// r / 32767; one draw.
float unit();

}  // namespace Corvale::particle_random
