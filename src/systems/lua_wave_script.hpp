#pragma once

#include "core/graphics/particle.hpp"
#include "utility/vector2d.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Corvale::lua_wave {

// What keeps a wave script from freezing the game or taking its memory. The count hook
// checks the instruction counts and the clock every `hook_interval` instructions; once
// a budget is spent, every instruction the script runs after that fails, whatever it
// catches, until the wave ends.
struct Limits {
  uint64_t instructions_per_run = 2'000'000;
  uint64_t instructions_per_wave = 50'000'000;
  // Of the steady clock for the whole wave; 0 for none. It ends the scripts whose few
  // instructions each do much work (a long string read again and again, garbage
  // collections), which the instruction counts do not see.
  double seconds_per_wave = 0.25;
  std::size_t memory_bytes = 64u << 20;
  // The longest string a script may make; it bounds the work of one instruction.
  std::size_t string_bytes = 64u << 10;
  int hook_interval = 1000;
  // Lines that "print" writes in one wave, the last of them saying that further prints
  // are dropped.
  int print_lines_per_wave = 100;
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
  // Set when the failure was a spent budget (instructions, time or memory): the script
  // misbehaves rather than merely fails.
  bool spent = false;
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
