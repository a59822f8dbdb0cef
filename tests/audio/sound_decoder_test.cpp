// Sound files whose headers claim more than they hold, or more channels than a game
// sound has: refused with the reason, or decoded as far as they go, never by the claim.
#include "platform/sound_decoder.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

void put_le(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

// A 16-bit PCM WAV file: its header claims `claimed_bytes` of samples, `frames` follow.
std::string wav(uint16_t channels, uint32_t claimed_bytes, uint32_t frames) {
  std::string out = "RIFF";
  put_le(out, 36 + claimed_bytes, 4);
  out += "WAVEfmt ";
  put_le(out, 16, 4);
  put_le(out, 1, 2);  // PCM
  put_le(out, channels, 2);
  put_le(out, 8000, 4);
  put_le(out, 8000u * channels * 2u, 4);
  put_le(out, channels * 2u, 2);
  put_le(out, 16, 2);
  out += "data";
  put_le(out, claimed_bytes, 4);
  for (uint32_t i = 0; i < frames * channels; ++i) put_le(out, static_cast<uint32_t>(i * 97u) & 0x7fffu, 2);
  return out;
}

TEST(SoundDecoder, HeadersThatClaimTooMuchAreRefusedOrReadAsFarAsTheyGo) {
  struct Case {
    const char* label;
    std::string bytes;
    bool decodes;
    std::size_t samples;  // mono samples when it decodes
    const char* error;    // when it does not
  };
  const Case cases[] = {
      {"stereo", wav(2, 400, 100), true, 100, ""},
      {"sixteen channels", wav(16, 16 * 2 * 10, 10), false, 0, "16 channels (at most 8)"},
      // Before the mend only the frames were capped: the header's frames times its
      // channels were asked for at once, before a sample was read.
      {"a thousand channels claiming a long file", wav(1000, 0xfffffff0u, 1), false, 0, "1000 channels (at most 8)"},
      {"a long claim with two frames behind it", wav(2, 0x7ffffff0u, 2), true, 2, ""},
  };
  TempHome home;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto path = home.path() / "sound.wav";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    DecodedSound sound;
    std::string error;
    EXPECT_EQ(decode_sound_file(path, sound, error), c.decodes) << error;
    if (c.decodes) {
      EXPECT_EQ(sound.samples.size(), c.samples);
      EXPECT_EQ(sound.sample_rate, 8000);
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
}

}  // namespace
}  // namespace Corvale::testing
