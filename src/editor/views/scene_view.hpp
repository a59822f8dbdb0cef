#pragma once

#include "editor/view.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Corvale {
class Scene;
}

namespace Corvale::editor {

// "Scene Constructor": the scenes in layer order, to reorder, switch on and off, add,
// remove and preview; the objects of the chosen scenes and the orphaned game objects.
struct SceneView : View<SceneView> {
  static constexpr const char* title = "Scene Constructor";
  static constexpr const char* view_category = "Editors";
  static constexpr ViewSize size{500.0f, 800.0f};

  // One listed scene. Held weakly with its name: a scene deleted or replaced elsewhere
  // leaves the list at the next frame instead of being kept alive or mistaken for the
  // object that now bears its name.
  struct Row {
    std::weak_ptr<Scene> scene;
    std::string name;
    bool visible = false;
    bool initial = false;
  };

  void on_open() override;
  void on_update(float step) override;

  // The live scene of the row, when the engine still knows it under its name.
  static std::shared_ptr<Scene> live(const Row& row);

  std::vector<Row> rows;

  // Kept for the whole run, across openings.
  bool show_parallax = false;
  float parallax_y = 0.0f;

 private:
  void drop_dead_rows();
  void draw_table();
  void add_scene(const std::shared_ptr<Scene>& scene);
  void draw_preview();
};

}  // namespace Corvale::editor
