// What the settings store says: nothing alarming on a first run, and the file and the
// key of a stored value that does not give its type.
#include "core/engine.hpp"
#include "core/persistent.hpp"
#include "support/temp_home.hpp"
#include "utility/enums.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Corvale {
namespace {

class PersistentMessages : public ::testing::Test {
 protected:
  PersistentMessages() {
    Engine::destroy_instance();
    Persistent::reset_instance();
    std::filesystem::create_directories(home_.save_folder());
  }
  ~PersistentMessages() override { Persistent::reset_instance(); }

  std::string file() const { return (home_.save_folder() / "persistent.json").string(); }
  int count_logged(const std::string& text) const {
    int found = 0;
    for (const std::string& line : log_.lines()) found += line.find(text) != std::string::npos ? 1 : 0;
    return found;
  }

  testing::TempHome home_;
  LogCapture log_;
};

// Before the mend a first start logged "[error] Attempted to read json from missing file".
TEST_F(PersistentMessages, AFirstRunSaysSoAtInfoLevel) {
  EXPECT_FALSE(Persistent::has("volume"));
  EXPECT_EQ(count_logged("[    info] <Corvale nc> No settings file " + file() +
                         " yet: the settings start from their defaults"),
            1)
      << log_.text();
  EXPECT_EQ(count_logged("error"), 0) << log_.text();
  EXPECT_EQ(count_logged("warning"), 0) << log_.text();
}

// Before the mend a damaged value logged "JSON Parsing error detected in <the value's
// text>", naming neither the file nor the key.
TEST_F(PersistentMessages, AStoredValueThatGivesNoValueNamesTheFileAndTheKey) {
  struct Case {
    const char* key;
    const char* stored;  // as it stands in the file, escaped
    const char* said;
  };
  const Case cases[] = {
      {"CVAS_volume", "0.5x", "the stored value 0.5x does not read (The document root must not be followed by other "
                              "values. (at byte 3))"},
      {"CVAS_music", "\\\"loud\\\"", "the stored value \"loud\": expected a number, found a string"},
      {"CVAS_rumble", "1e39", "the stored value 1e39: the number 1e+39 lies beyond the range of a float"},
      {"window_state", "\\\"tiny\\\"", "the stored value \"tiny\": \"tiny\" names no enumerator"},
  };
  std::string text = "{";
  for (const Case& c : cases) text += std::string(text.size() > 1 ? "," : "") + "\"" + c.key + "\":\"" + c.stored + "\"";
  std::ofstream(file()) << text << "}";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    log_.clear();
    if (std::string(c.key) == "window_state") {
      EXPECT_EQ(Persistent::get("window_state", WindowState::windowed), WindowState::windowed);
    } else {
      EXPECT_EQ(Persistent::get(c.key, 0.25f), 0.25f);
    }
    EXPECT_EQ(count_logged("[ warning] <Corvale nc> Data warning in " + file() + ", key \"" + c.key + "\": " + c.said +
                           "; the default is used"),
              1)
        << log_.text();
    EXPECT_EQ(count_logged("JSON Parsing error"), 0) << log_.text();
  }
  // The stored texts stay as they were until a value is set.
  EXPECT_TRUE(Persistent::has("CVAS_volume"));
}

}  // namespace
}  // namespace Corvale
