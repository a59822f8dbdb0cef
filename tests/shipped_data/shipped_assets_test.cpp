// The pictures and sounds the shipped data names: each must be there and decode, and
// a sheet's picture must split into its frames. A missing picture shows the engine's
// warning texture; a missing sound is silence.
#include "shipped_data/shipped_data.hpp"

#include "platform/sound_bank.hpp"
#include "platform/sound_decoder.hpp"

#include <SOIL/SOIL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace Corvale::testing {
namespace {

// The first call in the program reads the data; the tests below share that one read-only copy.
const Shipped& shipped() { return Shipped::get(); }

// The width and height mean something only while decoded is true.
struct Picture {
  bool decoded = false;
  int width = 0;
  int height = 0;
};

// Only the size is kept, so the pixel buffer is freed here and no caller owns anything. A null
// buffer or a zero side leaves decoded false.
Picture decode(const fs::path& path) {
  Picture picture;
  int channels = 0;
  unsigned char* pixels = SOIL_load_image(path.string().c_str(), &picture.width, &picture.height, &channels, SOIL_LOAD_AUTO);
  picture.decoded = pixels != nullptr && picture.width > 0 && picture.height > 0;
  if (pixels) SOIL_free_image_data(pixels);
  return picture;
}

// A missing value and one that is not an integer both give the fallback: a frame count written as
// 2.0 is a double to RapidJSON, so it counts as absent.
int int_of(const json::Value* value, int fallback) { return value && value->IsInt() ? value->GetInt() : fallback; }

// Keys whose strings name pictures under art/.
bool names_picture(const std::string& key, const std::string& value) {
  // These three keys name a picture whatever the text looks like. A plain "image" counts only with
  // a lower-case .png ending, and the size test before it keeps the subtraction from wrapping on
  // short strings.
  if (key == "image_file" || key == "hover" || key == "asset_path") return true;
  return key == "image" && value.size() > 4 && value.compare(value.size() - 4, 4, ".png") == 0;
}

TEST(ShippedAssets, EveryPictureTheDataNamesDecodes) {
  std::map<std::string, std::set<std::string>> pictures;  // picture -> files naming it
  for (const ShippedFile& file : shipped().files) {
    for_each_string(*file.document, [&](const std::string& key, const std::string& value) {
      // Collecting by picture first means a picture named in many files is decoded once. An empty
      // string names no picture and is passed over.
      if (!value.empty() && names_picture(key, value)) pictures[value].insert(file.path);
    });
  }
  // The text system's fonts are keyed by their picture.
  if (const json::Value* text = shipped().system_data("text"); text && json::find(*text, "fonts")) {
    for (const auto& font : json::find(*text, "fonts")->GetObject()) pictures[font.name.GetString()].insert("text");
  }
  // With nothing collected the loop below would pass without checking a picture.
  ASSERT_FALSE(pictures.empty());
  for (const auto& [picture, files] : pictures) {
    EXPECT_TRUE(decode(shipped().art / picture).decoded) << picture << " (named in " << *files.begin() << ")";
  }
}

TEST(ShippedAssets, SheetPicturesSplitIntoTheirFrames) {
  // A sheet of n frames in c columns needs ceil(n / c) rows of equal frames.
  const auto check = [](const std::string& where, const std::string& image, int frames, int columns) {
    // An ASSERT inside this lambda leaves the lambda alone, so one bad sheet does not stop the
    // checks of the others.
    if (image.empty()) return;
    const Picture picture = decode(shipped().art / image);
    ASSERT_TRUE(picture.decoded) << image;
    // Both limits must hold before the arithmetic below: zero columns would divide by zero, and at
    // least one frame keeps rows at 1 or more for the height's remainder.
    ASSERT_GT(columns, 0) << where;
    ASSERT_GE(frames, 1) << where;
    // Rounds up in whole numbers: 10 frames in 4 columns give (10 + 3) / 4 = 3 rows, so a height
    // of 300 passes and 200 fails with 2 left over.
    const int rows = (frames + columns - 1) / columns;
    EXPECT_EQ(picture.width % columns, 0) << where << ": " << image << " is " << picture.width << " wide";
    EXPECT_EQ(picture.height % rows, 0) << where << ": " << image << " is " << picture.height << " high";
  };
  // The pointers lead into documents the Shipped instance holds, so they outlast this test.
  std::map<std::string, const json::Value*> archetype_data;
  for (const auto& [name, entry] : shipped().component_archetypes) archetype_data[name] = json::find(*entry.value, "data");
  for (const ShippedEntry& component : shipped().components) {
    if (string_of(json::find(*component.value, "type")) != "spritesheet") continue;
    const json::Value* data = json::find(*component.value, "data");
    if (!data) continue;
    // What the entry leaves out comes from its archetype (or the sheet default).
    std::string base = string_of(json::find(*component.value, "inherit"));
    if (base.empty()) base = "spritesheet";
    const json::Value* inherited = archetype_data.count(base) ? archetype_data.at(base) : nullptr;
    // The entry's own key wins, and the archetype is asked only when the key is absent. An entry
    // that sets just 8 frames over an archetype with 4 columns is checked as 8 in 4, which is 2
    // rows. A key found in neither place leaves a null, which int_of turns into 1.
    const auto field = [&](const char* key) {
      const json::Value* own = json::find(*data, key);
      return own ? own : (inherited ? json::find(*inherited, key) : nullptr);
    };
    check(component.file, string_of(field("image_file")), int_of(field("total_frames"), 1),
          int_of(field("frame_columns"), 1));
  }
  const json::Value* particles = shipped().system_data("particle");
  ASSERT_TRUE(particles && json::find(*particles, "clouds"));
  for (const auto& cloud : json::find(*particles, "clouds")->GetObject()) {
    // Clouds name their sheet with other keys than the components do, and a cloud that leaves out
    // its counts is checked as a single frame.
    check(std::string("cloud ") + cloud.name.GetString(), string_of(json::find(cloud.value, "asset_path")),
          int_of(json::find(cloud.value, "frames"), 1), int_of(json::find(cloud.value, "columns"), 1));
  }
  const json::Value* plants = shipped().system_data("plant");
  ASSERT_TRUE(plants);
  // Plant archetypes have a type and key names of their own, so the spritesheet loop above passes
  // them by.
  for (const auto& [name, entry] : shipped().component_archetypes) {
    if (string_of(json::find(*entry.value, "type")) != "plant") continue;
    const json::Value* data = json::find(*entry.value, "data");
    check(name, string_of(json::find(*data, "image_file")), int_of(json::find(*data, "spritesheet_frames"), 1),
          int_of(json::find(*data, "spritesheet_columns"), 1));
  }
}

TEST(ShippedAssets, EverySoundEventHasItsBankEntryAndItsSoundsDecode) {
  const json::Value* audio = shipped().system_data("audio");
  ASSERT_TRUE(audio);
  // The base path counts from the checkout's root, not from the sound folder.
  const fs::path folder = shipped().root / string_of(json::find(*audio, "basepath"));
  std::vector<SoundBank> banks;
  // A failed ASSERT here ends the work on this bank only; the remaining banks are still read, and
  // the failure stays recorded.
  json::for_each(*audio, "banks", [&](const json::Value& name) {
    const fs::path path = folder / (string_of(&name) + ".json");
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    auto bank = parse_sound_bank(text, error);
    ASSERT_TRUE(bank) << path << ": " << error;
    // The parser sees only the text, so the folder is filled in here; the decoding loop below
    // joins it with each sound's file name.
    bank->folder = path.parent_path().string();
    banks.push_back(*bank);
  });
  ASSERT_FALSE(banks.empty());
  json::for_each(*audio, "events", [&](const json::Value& event) {
    const std::string name = string_of(&event);
    // One bank that defines the event is enough.
    const bool defined = std::any_of(banks.begin(), banks.end(), [&](const SoundBank& bank) { return bank.events.count(name); });
    EXPECT_TRUE(defined) << "no bank plays " << name;
  });
  // Goes by what the banks hold, so a sound that no listed event uses must decode as well.
  for (const SoundBank& bank : banks) {
    for (const auto& [name, sound] : bank.sounds) {
      DecodedSound decoded;
      std::string error;
      EXPECT_TRUE(decode_sound_file(fs::path(bank.folder) / sound.file, decoded, error)) << name << ": " << error;
      // Checked apart from the decoding, since a file could decode without an error and still hold
      // no samples.
      EXPECT_FALSE(decoded.samples.empty()) << name;
    }
  }
}

}  // namespace
}  // namespace Corvale::testing
