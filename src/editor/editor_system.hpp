#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/engine_flags.hpp"
#include "core/reflection/schema.hpp"
#include "editor/data_writer.hpp"
#include "editor/menu.hpp"
#include "editor/view.hpp"
#include "utility/enums.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvale::editor {

// The in-game editor as one system (type key "editor", namespace "editor"): the main
// menu bar with its menus, one window per open view, and the hold on the game through
// EditorHold's update_systems and render_systems. Shown while the debug mode is on,
// or when there is no debug system.
class EditorSystem : public Type<System, EditorSystem>, public EditorHold {
 public:
  static constexpr const char* type_key_text = "editor";
  // "working_root" and "working_path".
  static const Schema schema;

  EditorSystem();

  void initialize() override;
  void update(float step) override;
  void render() override;
  void shutdown() override;

  // Files the menu under its name (" Menu" appended when a view category has that
  // name), replacing a menu of that key.
  void add_menu(const std::shared_ptr<MenuBase>& menu);
  // Files the view under its category (" Views" appended when a menu has that name)
  // and its name, replacing a view of that name.
  void add_view(const std::shared_ptr<ViewBase>& view);
  // on_open when it was closed, then open.
  static void open_view(ViewBase& view);
  // The view filed under that title, in whichever category; empty when none.
  std::shared_ptr<ViewBase> find_view(const std::string& title) const;

  // Whether the editor shows itself this frame: the debug mode is on, or there is no
  // debug system.
  static bool shown();

  // The save's result, shown in a dialog from the next frame on.
  void report_save(const SaveReport& report);

  PathRoot working_root = PathRoot::unknown;
  std::string working_path;
  std::map<std::string, std::map<std::string, std::shared_ptr<ViewBase>>> views;
  std::map<std::string, std::shared_ptr<MenuBase>> menus;
  // The last save's result while its dialog is shown.
  std::optional<SaveReport> save_report;

 private:
  // Begins the Dear ImGui frame when none has begun and a renderer back end can draw
  // one; false when no frame can be drawn into.
  bool frame_ready();
  bool draw_menu_bar();
  void draw_views(float step);
  void draw_save_report();

  bool open_save_report_ = false;
};

// Builds the editor system from "editor/editor.jsonc" and fills its menus and views.
// The engine's first load calls it (Engine::editor_loader).
void load_editor();

// Things that point into the loaded objects and must not survive a reload (drag and
// drop payloads, widget state keyed by an object's address). The editor's shutdown,
// which starts every reload, runs every hook, after every view's on_close.
std::vector<std::function<void()>>& reload_hooks();
// Drops Dear ImGui's drag and drop payload and active widget, then runs the hooks.
void forget_loaded_objects();

// The editor's type list: registers the editor system and, when the engine has no
// editor loader yet, installs load_editor as it.
void register_types(const std::string& name_space);

}  // namespace Corvale::editor
