/*
 * Provides a Browse button that opens a modal popup with a folder tree and hands the chosen path
 * to a callback. Pressing the button sets the shared selection and empties the listing cache; each
 * frame the tree is drawn from that cache, and clicks in it change the selection. The selection
 * also decides which folders are unfolded. path_below turns it into the path relative to the start
 * folder, which is what the callback gets.
 */
#include "editor/widgets/file_selector.hpp"

#include "core/graphics/graphics.hpp"
#include "core/graphics/texture.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "editor/confirm_button.hpp"
#include "utility/filesystem.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace Corvale::editor {

namespace {

namespace fs = std::filesystem;

// A folder's entries, read once per opening of the popup: listing the file system
// every frame is slow, and an unreadable folder would be reported every frame.
struct Listing {
  std::vector<std::string> folders;
  std::vector<std::string> files;
};

struct Listings {
  PathRoot root = PathRoot::unknown;
  std::map<std::string, Listing> folders;

  // The reference stays valid while more folders are added, since std::map does not move its
  // elements. show_tree relies on this: it walks one folder's list while its recursion inserts
  // others.
  const Listing& of(const std::string& folder) {
    auto found = folders.find(folder);
    if (found != folders.end()) return found->second;
    Listing listing{filesystem::list_directories(root, folder), filesystem::list_files(root, folder)};
    // Listing order differs between file systems; the tree must not.
    std::sort(listing.folders.begin(), listing.folders.end());
    std::sort(listing.files.begin(), listing.files.end());
    return folders.emplace(folder, std::move(listing)).first->second;
  }
};

// One cache shared by all selectors, replaced when a popup is opened or the root differs.
Listings& listings() {
  static Listings cache;
  return cache;
}

bool starts_with(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool is_preview_name(const std::string& name) {
  // Case-sensitive, and something must stand before the ending: a.png passes, .png and a.PNG do
  // not.
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

void show_preview(const std::string& path, PathRoot root) {
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  const fs::path file = filesystem::resolve(root, path);
  const fs::path art = filesystem::resolve(PathRoot::exe, "art");
  // Textures are asked for by their path below art, so art/ui/a.png becomes ui/a.png. When no
  // relative path can be formed the result is empty, and the resolved path is used instead.
  fs::path relative = file.lexically_normal().lexically_relative(art.lexically_normal());
  if (relative.empty()) relative = file;
  auto texture = graphics->get_texture(relative.generic_string());
  if (!texture) return;
  ImGui::BeginTooltip();
  const ImVec2 size(static_cast<float>(texture->width) * 0.25f, static_cast<float>(texture->height) * 0.25f);
  ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture->id)), size, ImVec2(0, 1),
               ImVec2(1, 0), ImVec4(1, 1, 1, 0.5f), ImVec4(1, 1, 1, 0.5f));
  ImGui::EndTooltip();
}

void show_files(const std::string& folder, const std::string& label, PathRoot root) {
  std::string& selection = file_selection();
  for (const std::string& name : listings().of(folder).files) {
    const std::string path = folder + "/" + name;
    ImGui::PushID(("##nav_" + path + label).c_str());
    // Without DontClosePopups a click on an entry would close the popup before Confirm could be
    // pressed.
    if (widget_detail::plain_selectable(name, selection == path, ImGuiSelectableFlags_DontClosePopups)) {
      selection = path;
    }
    // Read right after the entry, since IsItemHovered refers to the last item drawn.
    const bool hovered = ImGui::IsItemHovered();
    note_item("file:" + path);
    ImGui::PopID();
    if (hovered && is_preview_name(name)) show_preview(path, root);
  }
}

void show_tree(const std::string& folder, const std::string& label, PathRoot root) {
  std::string& selection = file_selection();
  for (const std::string& name : listings().of(folder).folders) {
    const std::string path = folder + "/" + name;
    ImGui::PushID(("##nav_" + path).c_str());
    if (widget_detail::plain_selectable(name, starts_with(selection, path), ImGuiSelectableFlags_DontClosePopups)) {
      selection = path;
    }
    note_item("folder:" + path);
    ImGui::Indent();
    // Tested after the click above, so a clicked folder unfolds in the same frame. A folder that
    // stays folded is not looked up, which spares reading it from disk. Clicking a parent shortens
    // the selection and so folds what was open below it.
    if (starts_with(selection, path)) {
      show_tree(path, label, root);
      ImGui::Separator();
      show_files(path, label, root);
      ImGui::Separator();
    }
    ImGui::Unindent();
    ImGui::PopID();
  }
}

}  // namespace

std::string& file_selection() {
  static std::string selection;
  return selection;
}

std::optional<std::string> path_below(const std::string& path, const std::string& start) {
  const fs::path base = fs::path(start).lexically_normal();
  const fs::path relative = fs::path(path).lexically_normal().lexically_relative(base);
  // With start art, the path art/ui/a.png gives ui/a.png, art itself gives a dot and is refused,
  // and art/../x gives ../x, which the loop refuses.
  if (relative.empty() || relative == ".") return std::nullopt;
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  // generic_string keeps a backslash in a name: on this system it is a character.
  return relative.generic_string();
}

void show_file_selector(const std::string& label, const std::string& current, PathRoot root,
                        const std::string& start, const std::function<bool(const std::string&)>& on_select,
                        bool files_only) {
  const std::string popup = (files_only ? "Select a File:##" : "Select a path:##") + label;
  show_button("Browse##" + label, [&] {
    // Opens the tree at the current value: with start art and current ui/a.png the selection is
    // art/ui/a.png, which unfolds art/ui.
    file_selection() = start + "/" + current;
    listings() = Listings{root, {}};
    ImGui::OpenPopup(popup.c_str());
  }, "Select a file or directory");
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The pivot of one half centres the popup; the position is set only when it appears, so it can
  // be moved afterwards.
  ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal(popup.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  // Listings are keyed by folder name alone, so those read under another root must not be reused.
  if (listings().root != root) listings() = Listings{root, {}};
  show_tree(start, label, root);

  const std::string& selection = file_selection();
  // Worked out after the tree is drawn, so a click in it counts in this frame.
  const std::optional<std::string> picked = path_below(selection, start);
  const bool exists = files_only ? filesystem::is_file(root, selection)
                                 : (filesystem::is_file(root, selection) || filesystem::is_directory(root, selection));
  const bool confirmable = picked && exists;
  ImGui::BeginDisabled(!confirmable);
  const bool confirmed = ImGui::Button(("Confirm##" + label).c_str());
  note_item("Confirm##" + label);
  ImGui::EndDisabled();
  ImGui::SameLine();
  const bool cancelled = ImGui::Button(("Cancel##" + label).c_str());
  note_item("Cancel##" + label);
  if (confirmed && confirmable) {
    ImGui::CloseCurrentPopup();
    if (on_select) on_select(*picked);
  } else if (cancelled) {
    ImGui::CloseCurrentPopup();
    // The question mark stands for a cancel, which the callback has to tell from a path. Its
    // return value is ignored here and on confirming.
    if (on_select) on_select("?");
  }
  ImGui::EndPopup();
}

}  // namespace Corvale::editor
