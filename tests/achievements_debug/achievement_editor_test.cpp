#include "game/components/achievement_data.hpp"
#include "support/headless_imgui_frame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using game::AchievementData;

// The selector as the editor installs it, answering with a fixed choice.
struct SelectorStandIn {
  // The installed function holds this, so the object must stay in place until its destructor takes
  // the function out again.
  explicit SelectorStandIn(std::string answer) {
    editor::achievement_image_selector() = [this, answer](const std::string& label, const std::string& current,
                                                          PathRoot root, const std::string& start,
                                                          const std::function<bool(const std::string&)>& on_select,
                                                          bool files_only) {
      calls.push_back(label + " " + current + " " + std::to_string(static_cast<int>(root)) + " " + start +
                      (files_only ? " files" : " folders"));
      on_select(answer);
    };
  }
  // Leaves no selector behind, which the test without one relies on.
  ~SelectorStandIn() { editor::achievement_image_selector() = nullptr; }
  std::vector<std::string> calls;
};

TEST(AchievementEditor, ImageFromTheSelector) {
  struct Case {
    const char* answer;
    const char* image_after;
  };
  // The answer "?" is turned down, so the old image stays.
  const Case cases[] = {{"stickers/new.png", "stickers/new.png"}, {"?", "stickers/old.png"}};
  for (const Case& c : cases) {
    HeadlessImGuiFrame frame;
    // Made anew for each case, so the count of one call below is per case.
    SelectorStandIn selector(c.answer);
    AchievementData record;
    record.image = "stickers/old.png";
    EXPECT_TRUE(editor::tweak(record, "achievements"));
    EXPECT_EQ(record.image, c.image_after) << c.answer;
    ASSERT_EQ(selector.calls.size(), 1u);
    // The label is the record's address as text; the look-up starts in "art" under the exe root.
    EXPECT_EQ(selector.calls[0], editor::widget_detail::address_text(&record) + " stickers/old.png " +
                                     std::to_string(static_cast<int>(PathRoot::exe)) + " art files");
  }
}

// Without a selector the image is only typed in; the editor reports true either way.
TEST(AchievementEditor, TrueWithoutAChange) {
  HeadlessImGuiFrame frame;
  AchievementData record;
  record.event = "pumpkin";
  const AchievementData before = record;
  EXPECT_TRUE(editor::tweak(record, "achievements"));
  EXPECT_EQ(record, before);
}

}  // namespace
}  // namespace Corvale::testing
