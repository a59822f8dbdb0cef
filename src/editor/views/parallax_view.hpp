#pragma once

#include "editor/view.hpp"
#include "utility/vector2d.hpp"

#include <map>
#include <string>

namespace Corvale::editor {

// Moves every scene's camera offset with two sliders while open; closing puts every
// offset back where it was when the view opened.
struct ParallaxView : View<ParallaxView> {
  static constexpr const char* title = "Parallax Preview";
  static constexpr const char* view_category = "Viewers";
  static constexpr ViewSize size{500.0f, 500.0f};

  void on_open() override;
  void on_update(float step) override;
  void on_close() override;

  // By scene name, taken at the last opening; never emptied.
  std::map<std::string, Vector2D> saved_offsets;
};

}  // namespace Corvale::editor
