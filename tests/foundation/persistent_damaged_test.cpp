// A settings file that does not read is kept aside, never replaced, and the store
// starts from its backup.
#include "core/engine.hpp"
#include "core/persistent.hpp"
#include "support/temp_home.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Corvale {
namespace {

// Starts each case with no engine, a closed store and an existing save folder, so the first
// Persistent call opens whatever files the case has put there. The members are built before the
// constructor body runs, so that opening happens under the temporary home and its messages reach
// log_.
class PersistentDamaged : public ::testing::Test {
 protected:
  PersistentDamaged() {
    Engine::destroy_instance();
    Persistent::reset_instance();
    std::filesystem::create_directories(home_.save_folder());
  }
  ~PersistentDamaged() override { Persistent::reset_instance(); }

  std::filesystem::path file(const std::string& name) const { return home_.save_folder() / name; }
  static std::string read(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  }
  static void put(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  bool logged(const std::string& text) const { return log_.text().find(text) != std::string::npos; }

  testing::TempHome home_;
  LogCapture log_;
};

// Values are stored as text, so the number stands in quotes, in the form the store itself writes.
// That lets a rewritten file be compared with this byte for byte.
const std::string good = R"({"volume":"0.500000"})";

TEST_F(PersistentDamaged, ADamagedFileIsKeptAsideAndTheBackupUsed) {
  // The text breaks off after its comma and is 21 bytes long, which is the position the message
  // reports.
  const std::string damaged = R"({"volume":"0.900000",)";
  put(file("persistent.json"), damaged);
  put(file("persistent.json.backup"), good);

  EXPECT_EQ(Persistent::get("volume", 1.0f), 0.5f);
  EXPECT_EQ(read(file("persistent.json.damaged")), damaged);
  // The damaged file was moved, not copied, so nothing stands at the store's path until the next
  // write.
  EXPECT_FALSE(std::filesystem::exists(file("persistent.json")));
  EXPECT_TRUE(logged("The settings file " + file("persistent.json").string() + " is damaged (Missing a name for "
                     "object member. (at byte 21)); it is kept as " + file("persistent.json.damaged").string()));
  EXPECT_TRUE(logged("Starting from the backup of the settings"));

  // The forced write creates the store again from the values taken from the backup, and leaves
  // both the backup and the damaged copy alone.
  Persistent::write(true);
  EXPECT_EQ(read(file("persistent.json")), good);
  EXPECT_EQ(read(file("persistent.json.backup")), good);
  EXPECT_EQ(read(file("persistent.json.damaged")), damaged);

  // A second damaged file does not replace the first one kept.
  Persistent::reset_instance();
  // Valid JSON, but an array: the store needs an object, so this counts as damaged as well. The
  // name ending in ".damaged" is taken, so the copy gets ".2".
  put(file("persistent.json"), "[]");
  EXPECT_EQ(Persistent::get("volume", 1.0f), 0.5f);
  EXPECT_EQ(read(file("persistent.json.damaged.2")), "[]");
  EXPECT_EQ(read(file("persistent.json.damaged")), damaged);
  EXPECT_TRUE(logged("(it holds no JSON object)"));
}

// A file nested past the reader's limit is damaged too: before the mend it overflowed
// the stack at every start.
TEST_F(PersistentDamaged, ADeeplyNestedFileIsDamagedNotACrash) {
  std::string nested;
  // Each level adds 5 bytes in front and one brace behind, so the text has 1,500,000 + 1 + 300,000
  // = 1,800,001 bytes.
  for (int i = 0; i < 300000; ++i) nested += "{\"a\":";
  nested += "1" + std::string(300000, '}');
  put(file("persistent.json"), nested);

  EXPECT_EQ(Persistent::get("volume", 1.0f), 1.0f);
  // Comparing sizes shows that nothing was cut, without printing megabytes when it fails.
  EXPECT_EQ(read(file("persistent.json.damaged")).size(), nested.size());
  EXPECT_TRUE(logged("There is no backup of the settings; starting from the defaults"));
}

TEST_F(PersistentDamaged, AnUnreadableFileIsKeptAsideUntouched) {
  // A folder in the file's place cannot be read as a file.
  std::filesystem::create_directories(file("persistent.json"));
  put(file("persistent.json") / "inside", "kept");
  put(file("persistent.json.backup"), "{broken");

  // Neither the store nor the backup can be used, so the caller's default is returned.
  EXPECT_EQ(Persistent::get("volume", 1.0f), 1.0f);
  EXPECT_EQ(read(file("persistent.json.damaged") / "inside"), "kept");
  EXPECT_TRUE(logged("is damaged too; starting from the defaults"));
  Persistent::write(true);
  // The default handed out by get() became a stored value, so the forced write saves it. The
  // broken backup is not overwritten.
  EXPECT_EQ(read(file("persistent.json")), R"({"volume":"1.000000"})");
  EXPECT_EQ(read(file("persistent.json.backup")), "{broken");
}

TEST_F(PersistentDamaged, AMissingFileIsTheFirstRun) {
  put(file("persistent.json.backup"), good);
  // The store does not fall back on the backup when its file is merely missing: the good backup
  // holds "volume", yet the key is absent.
  EXPECT_FALSE(Persistent::has("volume"));
  EXPECT_FALSE(std::filesystem::exists(file("persistent.json.damaged")));
}

}  // namespace
}  // namespace Corvale
