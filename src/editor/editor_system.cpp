/*
 * Runs the in-game editor on top of Dear ImGui. Loading builds the system from its configuration
 * and files the menu and the views into two sorted maps. In a frame, update begins the ImGui frame
 * if none has begun, then draws the menu bar, the open views and the save dialog; render needs
 * that begun frame and adds one empty window. Shutdown closes the views before the reload hooks
 * drop what points into the loaded objects. Observers installed at registration feed SavedState,
 * from which a save is built.
 */
#include "editor/editor_system.hpp"

#include "core/data_loading.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"
#include "core/reflection/binding.hpp"
#include "core/reflection/member_watch.hpp"
#include "core/reflection/register_type.hpp"
#include "editor/confirm_button.hpp"
#include "editor/menus/file_menu.hpp"
#include "editor/save_lists.hpp"
#include "editor/saved_state.hpp"
#include "editor/views/entity_view.hpp"
#include "editor/views/misc_view.hpp"
#include "editor/views/parallax_view.hpp"
#include "editor/views/particle_view.hpp"
#include "editor/views/scene_view.hpp"
#include "editor/views/tutorial_view.hpp"
#include "systems/framerate.hpp"
#include "utility/filesystem.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

#include <imgui.h>
#include <imgui_internal.h>  // the error recovery, ClearActiveID and ClearDragDrop

#include <cstdarg>
#include <cstdio>
#include <exception>

namespace Corvale::editor {

// Only these two members are bound to keys; menus, views and the save report are filled by code.
const Schema EditorSystem::schema{3, {
    bind<&EditorSystem::working_path>("working_path"),
    bind<&EditorSystem::working_root>("working_root"),
}};

namespace {

constexpr const char* configuration_path = "editor/editor.jsonc";
constexpr const char* save_report_title = "Save Data: result";

// Dear ImGui's recovery tells what it closed through this.
void log_recovery(void*, const char* format, ...) {
  // vsnprintf cuts a longer message to 511 characters and still ends it with a null.
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  log_error(log_category(), "Dear ImGui: {}", text);
}

// The pointer is made for the concrete T before it converts, so its control block destroys a T
// whatever the base's destructor is.
template <class T>
std::shared_ptr<ViewBase> make_view() {
  return std::make_shared<T>();
}

// The six views in their order.
std::vector<std::shared_ptr<ViewBase>> make_views() {
  // The editor files these in sorted maps, so this order does not set the order on screen; it
  // decides which view stays if two share category and name.
  return {
      make_view<TutorialView>(),
      make_view<EntityView>(),
      make_view<ParallaxView>(),
      make_view<MiscView>(),
      make_view<SceneView>(),
      make_view<ParticleView>(),
  };
}

}  // namespace

EditorSystem::EditorSystem() = default;

bool EditorSystem::shown() {
  auto engine = Engine::existing().lock();
  if (!engine) return true;
  // Asked every frame: the engine's handle, not a name look-up.
  auto debug = engine->debug_system();
  // A debug system that is no DebugSwitch gives null here and counts as shown, like a missing one.
  auto* debug_switch = debug ? dynamic_cast<DebugSwitch*>(debug.get()) : nullptr;
  return !debug_switch || debug_switch->enabled;
}

// The name is checked only against categories filed so far, so the order of add_menu and add_view
// calls decides which side gets the suffix.
void EditorSystem::add_menu(const std::shared_ptr<MenuBase>& menu) {
  if (!menu) return;
  std::string key = menu->name();
  if (views.count(key) != 0) key += " Menu";
  menus[key] = menu;
}

// An empty category is allowed: draw_menu_bar puts such views directly into the bar instead of
// under a category menu.
void EditorSystem::add_view(const std::shared_ptr<ViewBase>& view) {
  if (!view) return;
  std::string category = view->category();
  if (menus.count(category) != 0) category += " Views";
  views[category][view->name()] = view;
}

// The menu bar calls this in every frame in which a view's own menu is open; the check keeps
// on_open to the change from closed to open.
void EditorSystem::open_view(ViewBase& view) {
  if (!view.open) view.on_open();
  view.open = true;
}

std::shared_ptr<ViewBase> EditorSystem::find_view(const std::string& title) const {
  for (const auto& [category, in_category] : views) {
    // Two categories may hold the same title; the category that sorts first wins.
    if (auto found = in_category.find(title); found != in_category.end()) return found->second;
  }
  return nullptr;
}

// Usually called from inside another popup, where OpenPopup would form a different ID than the
// dialog has. The flag leaves the opening to draw_save_report.
void EditorSystem::report_save(const SaveReport& report) {
  save_report = report;
  open_save_report_ = true;
}

void EditorSystem::initialize() {
  if (!ImGui::GetCurrentContext()) return;
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  // Dear ImGui 1.86 (master) has no multi-viewport support, so nothing else applies.
}

bool EditorSystem::frame_ready() {
  if (!ImGui::GetCurrentContext()) return false;
  auto engine = Engine::existing().lock();
  if (!engine) return false;
  EngineHost& host = engine->host();
  // Without a renderer back end (or its window) no frame could be drawn, and Dear
  // ImGui must never begin one.
  if (!host.window_open() || !host.has_renderer()) return false;
  // NewFrame must run once per frame, so later calls find the flag set and go straight to drawing.
  // The host's part comes first.
  if (!imgui_frame_started) {
    imgui_frame_started = true;
    host.begin_imgui_frame();
    ImGui::NewFrame();
  }
  return true;
}

void EditorSystem::update(float step) {
  if (!shown() || !frame_ready()) return;
  try {
    bool category_open = false;
    // EndMainMenuBar may be called only when BeginMainMenuBar returned true.
    const bool bar_shown = [&] {
      if (!ImGui::BeginMainMenuBar()) return false;
      category_open = draw_menu_bar();
      ImGui::EndMainMenuBar();
      return true;
    }();
    // The pointer is hidden only while the systems update and no view category is open in the bar.
    // With update_systems false it is an arrow in either case.
    const bool arrow = (bar_shown && category_open) || !update_systems;
    ImGui::SetMouseCursor(arrow ? ImGuiMouseCursor_Arrow : ImGuiMouseCursor_None);
    draw_views(step);
    draw_save_report();
  } catch (const CriticalError&) {
    // The begun windows are ended before the error travels on, because the caller may still finish
    // this ImGui frame.
    ImGui::ErrorCheckEndFrameRecover(log_recovery);
    throw;
  } catch (const std::exception& error) {
    // Whatever was begun is ended, so the frame stays balanced and the edits live on.
    ImGui::ErrorCheckEndFrameRecover(log_recovery);
    log_error(log_category(), "The editor's frame stopped early: {}", error.what());
  }
}

bool EditorSystem::draw_menu_bar() {
  bool category_open = false;
  // Walks a copy, so a menu filed or replaced while an entry is handled upsets neither the loop
  // nor the menu in use.
  for (const auto& [key, menu] : std::map<std::string, std::shared_ptr<MenuBase>>(menus)) {
    if (!ImGui::BeginMenu(key.c_str())) {
      note_item("menu/" + key);
      continue;
    }
    for (const MenuItem& item : menu->items()) {
      if (item.name == "-") {
        ImGui::Separator();
      } else {
        show_confirm_button(item.name, item.action, item.tooltip, item.confirmation, item.popup_buttons);
      }
    }
    ImGui::EndMenu();
  }

  const auto views_now = views;
  if (auto own = views_now.find(""); own != views_now.end()) {
    for (const auto& [name, view] : own->second) {
      // ImGui shows the text before "##" but hashes the whole string. A menu and a view both named
      // "File" thus read the same yet keep separate IDs, "File" and "File##View".
      const std::string title = menus.count(name) != 0 ? name + "##View" : name;
      // The menu serves as a button: opening it opens the view, and it has no entries.
      if (ImGui::BeginMenu(title.c_str())) {
        open_view(*view);
        ImGui::EndMenu();
      } else {
        note_item("menu/" + title);
      }
    }
  }
  for (const auto& [category, in_category] : views_now) {
    if (category.empty()) continue;
    if (!ImGui::BeginMenu(category.c_str())) {
      note_item("menu/" + category);
      continue;
    }
    category_open = true;
    for (const auto& [name, view] : in_category) {
      const bool chosen = ImGui::MenuItem(name.c_str());
      note_item("view/" + name);
      if (chosen) open_view(*view);
    }
    ImGui::EndMenu();
  }

  if (auto engine = Engine::existing().lock()) {
    auto framerate = std::dynamic_pointer_cast<Framerate>(engine->get_system("framerate").lock());
    if (framerate && framerate->show) ImGui::TextUnformatted(framerate->text.c_str());
  }
  return category_open;
}

void EditorSystem::draw_views(float step) {
  // The copy keeps each view alive and the loop valid even if on_update changes what is filed.
  const auto views_now = views;
  for (const auto& [category, in_category] : views_now) {
    for (const auto& [name, view] : in_category) {
      if (!view->open) continue;
      const std::string title = view->name();
      const ViewSize size = view->default_size();
      // A width or height of 0 means the view makes its own windows. An exception from it is then
      // handled in update, not here.
      if (size.width != 0.0f && size.height != 0.0f) {
        ImGui::SetNextWindowSize(ImVec2(size.width, size.height), ImGuiCond_FirstUseEver);
        // ImGui clears view->open when the window's close button is pressed. End is due even when
        // Begin returns false.
        const bool visible = ImGui::Begin(title.c_str(), &view->open, ImGuiWindowFlags_NoCollapse);
        try {
          if (visible) view->on_update(step);
        } catch (const CriticalError&) {
          ImGui::ErrorCheckEndWindowRecover(log_recovery);
          ImGui::End();
          throw;
        } catch (const std::exception& error) {
          // Closes the groups, trees and style changes the view left open in its window, so that
          // the End below matches the Begin. The failing view is closed and the others go on.
          ImGui::ErrorCheckEndWindowRecover(log_recovery);
          log_error(log_category(), "The view {} stopped: {}", title, error.what());
          view->open = false;
        }
        ImGui::End();
      } else {
        view->on_update(step);
      }
      // The close button, a caught error and a view that closes itself all arrive here. A closed
      // view is skipped in the next frame, so on_close runs once per closing.
      if (!view->open) view->on_close();
    }
  }
}

void EditorSystem::draw_save_report() {
  // Opened at the same ID level as the BeginPopupModal below, and once only: without clearing the
  // flag the popup would reopen every frame.
  if (open_save_report_) {
    ImGui::OpenPopup(save_report_title);
    open_save_report_ = false;
  }
  if (!save_report) return;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The pivot of one half puts the dialog's centre, not its corner, on the middle of the viewport.
  ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  // However long the lists, the dialog fits the screen and its OK stays in reach.
  ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(viewport->Size.x * 0.9f, viewport->Size.y * 0.9f));
  if (!ImGui::BeginPopupModal(save_report_title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  const SaveReport& report = *save_report;
  ImGui::TextUnformatted(report.summary().c_str());
  ImGui::Separator();
  show_save_lists(report_lines(report), viewport->Size.y * 0.5f);
  const bool closing = ImGui::Button("OK##SaveReport", ImVec2(120.0f, 0.0f));
  note_item("Save Data: result/OK");
  if (closing) {
    ImGui::CloseCurrentPopup();
    // Ends the life of what the reference report points to, so nothing after this may read it.
    save_report.reset();
  }
  ImGui::EndPopup();
}

void EditorSystem::render() {
  if (!shown() || !imgui_frame_started || !ImGui::GetCurrentContext()) return;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  // Dear ImGui 1.86 (master) has no docking, so there is no ImGuiWindowFlags_NoDocking.
  // The window takes no mouse input, so it never hides a click from the game.
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                     ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                     ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_NoMouseInputs;
  ImGui::Begin("DebugTooling", nullptr, flags);
  // Begin has already taken the three style values, so they are popped at once and do not reach
  // later windows.
  ImGui::PopStyleVar(3);
  ImGui::End();
}

// on_close runs for closed views too, so a view must bear it without a preceding on_open.
void EditorSystem::shutdown() {
  for (const auto& [category, in_category] : std::map(views)) {
    for (const auto& [name, view] : in_category) {
      view->open = false;
      view->on_close();
    }
  }
  forget_loaded_objects();
}

std::vector<std::function<void()>>& reload_hooks() {
  // Made on first use, so static initialisers in other files can add hooks in any order.
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

void forget_loaded_objects() {
  if (ImGui::GetCurrentContext()) {
    // A payload may carry an object's address, and the active widget may be editing a
    // member of an object that the reload replaces.
    ImGui::ClearDragDrop();
    ImGui::ClearActiveID();
  }
  // Walks the live list: a hook must not add or remove hooks while it runs.
  for (const auto& hook : reload_hooks()) {
    if (hook) hook();
  }
}

void load_editor() {
  const std::string path = filesystem::to_utf8(filesystem::resolve(PathRoot::data, configuration_path));
  const json::ReadResult read = json::read_file(path);
  {
    json::SourceFile source(path);
    Engine::create_from_json<System>(read.document);
  }
  if (Engine::existing().expired()) return;
  auto editor = Engine::get_system<EditorSystem>().lock();
  if (!editor) {
    // A missing file has said so already.
    if (read.status == json::ReadStatus::missing) return;
    // The first cause that fits is told: an unreadable file, then a document that is no object
    // (such as []), then an object that yielded no editor.
    std::string why;
    if (read.status != json::ReadStatus::ok) {
      why = "is damaged (" + read.problem + ")";
    } else if (!read.document.IsObject()) {
      why = std::string("holds ") + json::kind_of(read.document) + " where the editor's object entry should be";
    } else {
      why = "makes no editor system named \"" + std::string(EditorSystem::type_key_text) + "\" (" +
            loading::describe_entry(read.document) + ")";
    }
    log_error(log_category(), "The game runs without the editor: the editor configuration {} {}",
              json::printable_utf8(path), why);
    return;
  }
  // The menu is filed before the views, so a view category with the menu's name would become the
  // one with the suffix.
  editor->add_menu(std::make_shared<FileMenu>());
  for (const auto& view : make_views()) editor->add_view(view);
}

void register_types(const std::string& name_space) {
  register_type<EditorSystem>(name_space);
  auto engine = Engine::existing().lock();
  if (!engine) return;
  if (!engine->editor_loader) engine->editor_loader = load_editor;
  // What the files hold is taken after every loading, and every change the editor's
  // watches see is the designer's: together they are what a save writes.
  if (!engine->loaded_observer) {
    // The engine is looked up at the call. Capturing a shared pointer to it would make the engine
    // own itself through its own member and never be freed.
    engine->loaded_observer = [] {
      if (auto loaded = Engine::existing().lock()) SavedState::get().capture(*loaded);
    };
  }
  member_edit_observer() = [](const std::shared_ptr<Object>& object, const std::string& key) {
    SavedState::get().note_edit(object, key);
  };
}

}  // namespace Corvale::editor
