#pragma once

#include "editor/view.hpp"

namespace Corvale::editor {

// Dear ImGui's demonstration window; its own close box closes the view.
struct TutorialView : View<TutorialView> {
  static constexpr const char* title = "ImGUI Tutorial & Reference";
  static constexpr const char* view_category = "Misc";
  // Zero: the demonstration window is the view's own window.
  static constexpr ViewSize size{0.0f, 0.0f};

  void on_update(float step) override;
};

}  // namespace Corvale::editor
