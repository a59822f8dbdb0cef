#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Corvale {

// A sound file decoded into 16-bit mono samples, so that it can be placed in space.
struct DecodedSound {
  std::vector<int16_t> samples;
  int sample_rate = 0;
};

// Decodes any format libsndfile reads, mixing channels down to one. False, with
// libsndfile's reason in error, when the file does not open or holds no samples.
bool decode_sound_file(const std::filesystem::path& path, DecodedSound& sound, std::string& error);

}  // namespace Corvale
