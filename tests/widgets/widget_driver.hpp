#pragma once

#include "core/engine.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ImGuiContext;

namespace Corvale::testing {

struct Rect {
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

// Drives Dear ImGui frame by frame with no display, standing in for the platform and
// renderer back ends: display size, clock, built font atlas, mouse and keys. Each frame
// draws one window on the left half of the display around the widgets under test (the
// right half is the game screen) and remembers where every noted widget was.
class WidgetDriver {
 public:
  using Draw = std::function<void()>;

  WidgetDriver();
  ~WidgetDriver();
  WidgetDriver(const WidgetDriver&) = delete;
  WidgetDriver& operator=(const WidgetDriver&) = delete;

  void frame(const Draw& draw);
  void frames(int count, const Draw& draw) {
    for (int i = 0; i < count; ++i) frame(draw);
  }
  // Moves onto the widget, presses and releases the left button; false when the widget
  // was not drawn (a frame is drawn first to find it).
  bool click(const std::string& label, const Draw& draw);
  // Clicks a text field, selects its text and types the replacement.
  bool replace_text(const std::string& label, const std::string& text, const Draw& draw);
  // A click on the game screen: no widget is active any more.
  void click_away(const Draw& draw);
  bool drawn(const std::string& label) const { return rects_.count(label) != 0; }
  std::optional<Rect> rect(const std::string& label) const;
  const std::vector<std::string>& labels() const { return labels_; }
  // The label noted just before the given one in the latest frame; empty when none.
  std::string before(const std::string& label) const;

  float display_width = 1280.0f;
  float display_height = 720.0f;
  float mouse_x = 1000.0f;
  float mouse_y = 400.0f;
  bool mouse_down = false;
  bool ctrl = false;
  std::vector<int> keys;  // ImGuiKey_ values held in the next frame
  std::string typed;      // characters typed in the next frame

 private:
  ImGuiContext* context_ = nullptr;
  std::map<std::string, Rect> rects_;
  std::vector<std::string> labels_;
};

// A fresh engine with every type of the game registered (so the editor's widget hooks
// are installed), a temporary home, and the driver.
class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest();
  ~WidgetTest() override;

  TempHome home_;
  std::shared_ptr<Engine> engine_;
  std::unique_ptr<WidgetDriver> driver_;
};

std::string address(const void* object);

}  // namespace Corvale::testing
