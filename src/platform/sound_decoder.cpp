#include "platform/sound_decoder.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvale {

namespace {

// Longer files than this are no game sound; refusing them keeps a damaged header
// from asking for gigabytes.
constexpr sf_count_t max_frames = sf_count_t{48000} * 60 * 10;

}  // namespace

bool decode_sound_file(const std::filesystem::path& path, DecodedSound& sound, std::string& error) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    error = sf_strerror(nullptr);
    return false;
  }
  bool good = true;
  if (info.channels < 1 || info.samplerate < 1 || info.frames < 1) {
    error = "no samples";
    good = false;
  } else if (info.frames > max_frames) {
    error = "longer than ten minutes";
    good = false;
  }
  if (good) {
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_float(file, interleaved.data(), info.frames);
    if (read < 1) {
      error = "no samples could be read";
      good = false;
    } else {
      sound.sample_rate = info.samplerate;
      sound.samples.resize(static_cast<std::size_t>(read));
      for (sf_count_t frame = 0; frame < read; ++frame) {
        float sum = 0.0f;
        for (int channel = 0; channel < info.channels; ++channel) {
          sum += interleaved[static_cast<std::size_t>(frame * info.channels + channel)];
        }
        float mono = std::clamp(sum / static_cast<float>(info.channels), -1.0f, 1.0f);
        if (!std::isfinite(mono)) mono = 0.0f;
        sound.samples[static_cast<std::size_t>(frame)] =
            static_cast<int16_t>(std::lround(mono * std::numeric_limits<int16_t>::max()));
      }
    }
  }
  sf_close(file);
  return good;
}

}  // namespace Corvale
