#include "platform/sound_decoder.hpp"

#include <fmt/format.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Corvale {

namespace {

// Longer files than this are no game sound; refusing them keeps a damaged header
// from asking for gigabytes.
constexpr sf_count_t max_frames = sf_count_t{48000} * 60 * 10;
// More channels than a 7.1 sound are no game sound either; with the frames they bound
// the samples a header can claim.
constexpr int max_channels = 8;
constexpr sf_count_t max_samples = max_frames * 2;
// Frames read at a time: the mix-down needs no buffer of the whole file.
constexpr sf_count_t block_frames = 4096;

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
  } else if (info.channels > max_channels) {
    error = fmt::format("{} channels (at most {})", info.channels, max_channels);
    good = false;
  } else if (info.frames > max_frames) {
    error = "longer than ten minutes";
    good = false;
  } else if (info.frames * info.channels > max_samples) {
    error = fmt::format("{} samples (at most {})", info.frames * info.channels, max_samples);
    good = false;
  }
  if (good) {
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> block(static_cast<std::size_t>(block_frames) * channels);
    std::vector<int16_t> samples;
    // Grown as frames arrive, not by the header's claim.
    sf_count_t read = 0;
    while (read < info.frames) {
      const sf_count_t got = sf_readf_float(file, block.data(), std::min(block_frames, info.frames - read));
      if (got < 1) break;
      for (sf_count_t frame = 0; frame < got; ++frame) {
        float sum = 0.0f;
        for (std::size_t channel = 0; channel < channels; ++channel) {
          sum += block[static_cast<std::size_t>(frame) * channels + channel];
        }
        float mono = std::clamp(sum / static_cast<float>(info.channels), -1.0f, 1.0f);
        if (!std::isfinite(mono)) mono = 0.0f;
        samples.push_back(static_cast<int16_t>(std::lround(mono * std::numeric_limits<int16_t>::max())));
      }
      read += got;
    }
    if (read < 1) {
      error = "no samples could be read";
      good = false;
    } else {
      sound.sample_rate = info.samplerate;
      sound.samples = std::move(samples);
    }
  }
  sf_close(file);
  return good;
}

}  // namespace Corvale
