#pragma once

#include "editor/view.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvale {
class GameObject;
class Component;
}  // namespace Corvale

namespace Corvale::editor {

// A registered copy of the object under a generated name. The copy claims none of the
// original's children: they keep their one parent, and removing the copy later must
// not take them with it.
std::shared_ptr<GameObject> clone_game_object(const std::shared_ptr<GameObject>& object);

// "GameObject Viewer": a quick "create" into the garden's UI scene, and one button per
// game object that opens the object's own window with its five menus.
struct EntityView : View<EntityView> {
  static constexpr const char* title = "GameObject Viewer";
  static constexpr const char* view_category = "Viewers";
  static constexpr ViewSize size{500.0f, 500.0f};

  void on_update(float step) override;

  // Kept for the whole run.
  std::string new_object_name;
  int nameless_counter = 0;
  std::map<std::string, bool> windows;
  std::string sprite_path;
  std::string sheet_path;
  // Why the last "create" made nothing; shown below the button until the next one.
  std::string refusal;

 private:
  void draw_create_node();
  void draw_entry(const std::shared_ptr<GameObject>& object);
  void draw_window(const std::shared_ptr<GameObject>& object);
  void draw_picture_menu(const std::shared_ptr<Component>& component, bool sheet);

  // Changes to the registries wait until every entry of the frame is drawn.
  std::vector<std::function<void()>> pending_;
};

}  // namespace Corvale::editor
