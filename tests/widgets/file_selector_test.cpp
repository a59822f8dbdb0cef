/*
 * Exercises the file selector on a copy of the art folder, along with the path helper and the
 * image pickers of components. The fixture opens the selector, reads the drawn labels by their
 * "folder:" or "file:" prefix and collects what the callback receives. Paths go in and come out
 * relative to the start folder, while the labels include that folder's name.
 */
#include "widget_driver.hpp"

#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "editor/widgets/file_selector.hpp"
#include "utility/filesystem.hpp"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

namespace fs = std::filesystem;

// The fixture's "art" folder copied into the save folder, plus two names that are
// legal on this system but awkward for the widgets: a backslash and a "##".
class FileSelector : public WidgetTest {
 protected:
  FileSelector() {
    art_ = filesystem::resolve(PathRoot::appdata, "art");
    // The recursive copy creates the art folder itself but not its missing parents.
    fs::create_directories(art_.parent_path());
    fs::copy(fs::path(CORVALE_FIXTURES_DIR) / "widgets" / "art", art_, fs::copy_options::recursive);
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // listing is read.
    std::ofstream(art_ / "clouds" / "back\\slash.png") << "x";
    std::ofstream(art_ / "clouds" / "we##ird.png") << "x";
  }

  WidgetDriver::Draw drawing() {
    return [this] {
      editor::show_file_selector("pick", current, PathRoot::appdata, "art", [this](const std::string& chosen) {
        chosen_.push_back(chosen);
        return true;
      });
    };
  }
  void browse() {
    ASSERT_TRUE(driver_->click("Browse##pick", drawing()));
    // Draws the opened selector once more, so the labels read next include its contents.
    driver_->frame(drawing());
  }
  std::vector<std::string> shown(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& label : driver_->labels()) {
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test. "folder:art/clouds" with the prefix "folder:art/" yields "clouds".
      if (label.rfind(prefix, 0) == 0) found.push_back(label.substr(prefix.size()));
    }
    return found;
  }

  fs::path art_;
  std::string current;
  std::vector<std::string> chosen_;
};

TEST_F(FileSelector, UnfoldsAlongTheCurrentPathInSortedOrderAndConfirmsItRelative) {
  current = "clouds/rain.png";
  browse();
  // "clouds" is unfolded because the current file lies in it, which is why "clouds/deep" appears;
  // "a" and "ab" stay folded.
  EXPECT_EQ(shown("folder:art/"), (std::vector<std::string>{"a", "ab", "clouds", "clouds/deep"}));
  // The files directly in the start folder are not listed; those of an unfolded one are.
  EXPECT_EQ(shown("file:art/"), (std::vector<std::string>{"clouds/back\\slash.png", "clouds/notes.txt",
                                                          "clouds/rain.png", "clouds/we##ird.png"}));
  ASSERT_TRUE(driver_->click("Confirm##pick", drawing()));
  EXPECT_EQ(chosen_, (std::vector<std::string>{"clouds/rain.png"}));
}

TEST_F(FileSelector, PickedNamesKeepTheirBackslashAndDoubleHash) {
  const std::vector<std::string> names{"back\\slash.png", "we##ird.png"};
  for (const auto& name : names) {
    current = "clouds/rain.png";
    browse();
    // The click replaces the preselected rain.png. A backslash read as a separator, or a name cut
    // at its hashes, would hand on a different path.
    ASSERT_TRUE(driver_->click("file:art/clouds/" + name, drawing())) << name;
    ASSERT_TRUE(driver_->click("Confirm##pick", drawing())) << name;
  }
  EXPECT_EQ(chosen_, (std::vector<std::string>{"clouds/back\\slash.png", "clouds/we##ird.png"}));
}

TEST_F(FileSelector, OnlyAnExistingFileInsideTheStartFolderCanBeConfirmed) {
  // Outside the start folder (an existing file there too), a folder, nothing, a missing file.
  std::ofstream(filesystem::resolve(PathRoot::appdata, "secret.txt")) << "x";
  for (const std::string path : {"../../etc/passwd", "../secret.txt", "clouds", "", "clouds/missing.png"}) {
    current = path;
    browse();
    ASSERT_TRUE(driver_->click("Confirm##pick", drawing())) << path;
  }
  // Refused confirmations do not call the callback at all, and the selector stays open, so Cancel
  // can still be clicked.
  EXPECT_TRUE(chosen_.empty());
  ASSERT_TRUE(driver_->click("Cancel##pick", drawing()));
  // Cancelling calls the same callback with "?", so a caller has to tell that apart from a path.
  EXPECT_EQ(chosen_, (std::vector<std::string>{"?"}));
}

TEST_F(FileSelector, TheListingIsReadOncePerOpening) {
  current = "clouds/rain.png";
  browse();
  // Created while the selector is open: the listing in use does not change, and the folder shows
  // up after closing and browsing again.
  fs::create_directories(art_ / "clouds" / "later");
  driver_->frames(2, drawing());
  EXPECT_EQ(shown("folder:art/clouds/"), (std::vector<std::string>{"deep"}));
  ASSERT_TRUE(driver_->click("Cancel##pick", drawing()));
  browse();
  EXPECT_EQ(shown("folder:art/clouds/"), (std::vector<std::string>{"deep", "later"}));
}

// Dots are resolved before the comparison, so "art/a/../b.png" gives "b.png" while
// "art/../art2/x.png" ends outside. Whole folder names have to match, which rules out "artwork".
// The start folder itself has no relative form, with or without a trailing slash.
TEST(FileSelectorPaths, OnlyPathsBelowTheStartFolderHaveARelativeForm) {
  const struct {
    const char* path;
    std::optional<std::string> below;
  } cases[] = {
      {"art/clouds/rain.png", "clouds/rain.png"},
      {"art/a/../b.png", "b.png"},
      {"art/../../etc/passwd", std::nullopt},
      {"art/../art2/x.png", std::nullopt},
      {"artwork/x.png", std::nullopt},
      {"art", std::nullopt},
      {"art/", std::nullopt},
      {"art/dir\\name.png", "dir\\name.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(editor::path_below(c.path, "art"), c.below) << c.path;
}

TEST_F(WidgetTest, ASpriteGetsTwoImagePickersAndASpriteSheetOne) {
  auto sprite = std::make_shared<SpriteComponent>();
  auto sheet = std::make_shared<SpriteSheetComponent>();
  auto transform = std::make_shared<TransformComponent>();
  driver_->frame([&] {
    EXPECT_TRUE(editor::show_texture_selector(sprite));
    EXPECT_TRUE(editor::show_texture_selector(sheet));
    // Returns true as well although a transform adds no picker, so the result does not tell
    // whether one was drawn.
    EXPECT_TRUE(editor::show_texture_selector(transform));
  });
  std::vector<std::string> browse;
  for (const auto& label : driver_->labels()) {
    if (label.rfind("Browse##", 0) == 0) browse.push_back(label);
  }
  // Labels carry the address of the field, not of the component, which keeps the sprite's two
  // pickers apart.
  EXPECT_EQ(browse, (std::vector<std::string>{"Browse##" + address(&sprite->image_file),
                                              "Browse##" + address(&sprite->hover),
                                              "Browse##" + address(&sheet->image_file)}));
}

}  // namespace
}  // namespace Corvale::testing
