#pragma once

#include "core/graphics/particle.hpp"
#include "utility/vector2d.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Corvale::lua_wave {

// What keeps a wave script from freezing the game or taking its memory. The count hook
// checks the instruction counts every `hook_interval` instructions.
struct Limits {
  uint64_t instructions_per_run = 2'000'000;
  uint64_t instructions_per_wave = 50'000'000;
  std::size_t memory_bytes = 64u << 20;
  int hook_interval = 1000;
};

struct Request {
  // The wave's name (its `emitter`), for messages.
  std::string name;
  // The script text: a text chunk (a precompiled chunk is refused).
  std::string text;
  uint32_t size = 0;
  float now = 0.0f;
  // Where "particle" starts each run: location and location target.
  Vector2D origin;
};

struct Outcome {
  // Particles handed over, in order.
  uint32_t made = 0;
  // The interpreter's message when the script failed; empty when every run succeeded.
  std::string error;
};

// Runs a Lua wave in a state of its own: per particle i of n, resets the script
// particle, sets "i", "n", "a", "now" and "particle" and runs the text; each finished
// particle goes to `add`. The first failure (compile error, run-time error, a spent
// budget, exhausted memory, an exception in `add`) stops the wave and is reported in
// the outcome; the particles made before it stay made.
Outcome run_wave(const Request& request, const std::function<void(const Particle&)>& add, const Limits& limits = {});

// The one script particle, made with the defaults on first use and reused by every wave.
Particle& script_particle();

}  // namespace Corvale::lua_wave
