#pragma once

#include "core/reflection/editor_widgets.hpp"
#include "utility/json.hpp"
#include "utility/json_codec.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvale {

// One particle wave of an emitter: how many particles, the wave function or Lua script
// that places them, the cloud that receives them.
struct Wave {
  uint32_t size = 0;
  std::string emitter;
  std::string cloud;
  // Reseed the particle random numbers from the game time before the wave is made.
  bool rand_reset = true;

  // rand_reset is left out on purpose: a wave that differs from its archetype's only
  // there is not saved.
  friend bool operator==(const Wave& a, const Wave& b) {
    return a.size == b.size && a.emitter == b.emitter && a.cloud == b.cloud;
  }
};

}  // namespace Corvale

namespace Corvale::json {

// A wave is an object read field by field over a base wave and always written whole.
template <>
struct Codec<Wave> : WholeValueDiff<Wave> {
  static Wave get(const Value& value, const Wave& base);
  static void write(Tokens& tokens, const Wave& wave);
};

}  // namespace Corvale::json

namespace Corvale::editor {

template <>
bool tweak<Wave>(Wave& wave, const std::string& label);
template <>
bool tweak<std::vector<Wave>>(std::vector<Wave>& waves, const std::string& label);

}  // namespace Corvale::editor
