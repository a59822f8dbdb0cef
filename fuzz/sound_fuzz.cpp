// Sound banks and sound files on any bytes. A bank that reads holds only what the
// engine can play (gains of 0 or more, rising pitch ranges, parameter defaults within
// their bounds, sorted finite curves); a file decodes to at most ten minutes of mono
// samples or is refused, whatever its header claims.
#include "fuzz_support.hpp"
#include "platform/sound_bank.hpp"
#include "platform/sound_decoder.hpp"

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Corvale;

void check_bank(const SoundBank& bank) {
  for (const auto& [name, sound] : bank.sounds) {
    if (!(sound.gain >= 0.0f) || !std::isfinite(sound.gain) || sound.file.empty() || sound.bus.empty()) {
      __builtin_trap();
    }
  }
  for (const auto& [name, actions] : bank.events) {
    for (const SoundAction& action : actions) {
      if (action.sounds.empty()) __builtin_trap();
      if (!(action.pitch_low > 0.0f) || !(action.pitch_high >= action.pitch_low)) __builtin_trap();
    }
  }
  for (const auto& [name, parameter] : bank.parameters) {
    if (!(parameter.min <= parameter.max) || !(parameter.default_value >= parameter.min) ||
        !(parameter.default_value <= parameter.max)) {
      __builtin_trap();
    }
  }
  for (const SoundBinding& binding : bank.bindings) {
    float last = -INFINITY;
    for (const auto& [x, y] : binding.curve.points) {
      if (!std::isfinite(x) || !std::isfinite(y) || y < 0.0f || x < last) __builtin_trap();
      last = x;
    }
  }
}

// At most ten minutes at the highest rate a sound may have.
constexpr std::size_t most_samples = std::size_t{48000} * 60 * 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quiet_start();
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Even first bytes are bank texts, odd ones sound files.
  if (data[0] % 2 == 0) {
    std::string error;
    std::vector<std::string> warnings;
    auto bank = parse_sound_bank(bytes, error, &warnings);
    if (bank) check_bank(*bank);
    if (!bank && error.empty()) __builtin_trap();
    return 0;
  }
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("corvale-sound-fuzz-" + std::to_string(getpid()) + ".wav");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  DecodedSound sound;
  std::string error;
  if (decode_sound_file(file, sound, error)) {
    if (sound.samples.empty() || sound.samples.size() > most_samples || sound.sample_rate < 1) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
