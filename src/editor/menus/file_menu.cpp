/*
 * Supplies the entries of the File menu and the actions behind them: saving, reloading data or
 * Lua, and switching between running the game and editing it. Each action looks up the engine or
 * editor when it runs, so the entries hold no pointers that could go stale. The save dialog shows
 * a preview first; the save then makes its own plan and hands the result to the editor for
 * display.
 */
#include "editor/menus/file_menu.hpp"

#include "core/engine.hpp"
#include "editor/confirm_button.hpp"
#include "editor/data_writer.hpp"
#include "editor/editor_system.hpp"
#include "editor/save_lists.hpp"
#include "utility/filesystem.hpp"
#include "utility/log.hpp"

#include <imgui.h>

#include <fmt/format.h>

#include <functional>
#include <string>

namespace Corvale::editor {

namespace {

constexpr float dialog_button_width = 120.0f;
// Copied into the entries on the first call of file_menu_items, which must therefore come after
// this file's static initialisation.
const std::string discard_warning = "Caution, this action discards all unsaved changes.\nAre you sure?\n\n";

// Without an editor system the save still happens, and its result is found only in the log.
void save() {
  log_info(log_category(), "save data button!");
  const SaveReport report = save_json();
  if (auto editor = Engine::get_system<EditorSystem>().lock()) editor->report_save(report);
}

// Where the save writes: the data folder, and the two data files where they were read.
void show_save_location() {
  ImGui::TextUnformatted(filesystem::to_utf8(filesystem::resolve(PathRoot::data, "")).c_str());
  if (auto engine = Engine::existing().lock()) {
    if (!engine->ecs_path.empty()) ImGui::TextUnformatted(("engine data: " + engine->ecs_path).c_str());
    if (!engine->game_json_path.empty()) ImGui::TextUnformatted(("game data: " + engine->game_json_path).c_str());
  }
  ImGui::Separator();
}

// What the save would do, taken when the dialog opens: the designer sees which files
// change and which go before anything does.
void show_save_preview() {
  // Static, because the dialog is redrawn every frame while the plan, which builds every file's
  // text, is made only in the frame it appears. Later changes do not show here.
  static SavePreview preview;
  if (ImGui::IsWindowAppearing()) preview = preview_save();
  if (preview.changed.empty() && preview.removed.empty() && preview.refused.empty() && preview.failed.empty()) {
    ImGui::TextUnformatted("Nothing has changed: the save leaves every file as it is.");
  } else {
    // With two changed, none removed and forty unchanged files this reads "It changes 2 files and
    // removes 0; 40 files stay as they are."
    const std::string summary = fmt::format("It changes {} files and removes {}; {} files stay as they are.",
                                            preview.changed.size(), preview.removed.size(), preview.unchanged);
    ImGui::TextUnformatted(summary.c_str());
    show_save_lists(preview_lines(preview), ImGui::GetMainViewport()->Size.y * 0.4f);
  }
  ImGui::Separator();
}

// Returning true suppresses the standard buttons, so both branches here must close the popup
// themselves.
bool save_dialog_buttons(const std::function<void()>& action) {
  show_save_location();
  show_save_preview();
  const bool saving = ImGui::Button("Save##SaveData", ImVec2(dialog_button_width, 0.0f));
  note_item("Save Data/Save");
  // Saving replaces the files with what the editor holds, which is what the user asked
  // the dialog for; unlike "Reload Data" it discards nothing.
  ImGui::SetItemDefaultFocus();
  ImGui::SameLine();
  const bool cancelled = ImGui::Button("Cancel##SaveData", ImVec2(dialog_button_width, 0.0f));
  note_item("Save Data/Cancel");
  if (saving) {
    if (action) action();
    ImGui::CloseCurrentPopup();
  } else if (cancelled) {
    ImGui::CloseCurrentPopup();
  }
  return true;
}

void reload() {
  if (auto engine = Engine::existing().lock()) engine->reload();
}

void reload_lua() {
  log_info(log_category(), "Lua reset invoked from editor");
  if (auto engine = Engine::existing().lock()) engine->load_lua_functions();
}

// The hold on the systems is lifted after the reload has returned. If engine or editor is missing,
// neither step happens.
void run() {
  log_info(log_category(), "Engine start invoked from editor.");
  auto engine = Engine::existing().lock();
  auto editor = Engine::get_system<EditorSystem>().lock();
  if (!engine || !editor) return;
  engine->reload();
  editor->update_systems = true;
  editor->render_systems = true;
}

// The reverse order of run: the systems are held first, then the data is reloaded.
void return_to_editor() {
  log_info(log_category(), "Engine stop invoked from editor.");
  auto engine = Engine::existing().lock();
  auto editor = Engine::get_system<EditorSystem>().lock();
  if (!engine || !editor) return;
  editor->update_systems = false;
  editor->render_systems = false;
  engine->reload();
}

// The menu bar looks only at the name "-" and leaves the other fields unread.
MenuItem separator() { return MenuItem{"-", "", "", nullptr, nullptr}; }

}  // namespace

const std::vector<MenuItem>& file_menu_items() {
  // Save Data alone brings its own buttons. The two entries with an empty confirmation, Reload Lua
  // and Return to Editor, act at once.
  static const std::vector<MenuItem> items{
      {"Save Data", "Saves all changes", "Data will be saved to the following location:", save, save_dialog_buttons},
      separator(),
      {"Reload Data", "Discards all changes and reloads data from the disk.", discard_warning, reload, nullptr},
      {"Reload Lua", "Refreshes lua functions loaded into the engine", "", reload_lua, nullptr},
      separator(),
      {"Run Corvale", "Closes all editors and starts the engine, as if from a fresh launch.", discard_warning, run,
       nullptr},
      {"Return to Editor", "Stops the engine, reloads files, and enables all editors.", "", return_to_editor, nullptr},
  };
  return items;
}

}  // namespace Corvale::editor
