/*
 * Turns a save's report or preview into headed lists of text, and draws such lists in a scrolling
 * ImGui region. The two list builders shorten each path through shown_path; the drawing skips the
 * lists that came out empty, so the builders can return them all in a fixed order.
 */
#include "editor/save_lists.hpp"

#include "editor/confirm_button.hpp"
#include "utility/filesystem.hpp"

#include <imgui.h>

#include <algorithm>

namespace Corvale::editor {

std::string shown_path(const std::string& path) {
  std::string folder = filesystem::to_utf8(filesystem::resolve(PathRoot::data, ""));
  // The closing slash makes the match end at a folder's name: "/game/data/" turns
  // "/game/data/maps/a.json" into "maps/a.json" and leaves "/game/database/a.json" whole.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return path.rfind(folder, 0) == 0 ? path.substr(folder.size()) : path;
}

namespace {

SaveList problems(const char* heading, const std::vector<SaveProblem>& found) {
  SaveList list{heading, {}};
  for (const SaveProblem& problem : found) list.lines.push_back(shown_path(problem.what) + ": " + problem.reason);
  return list;
}

SaveList paths(const char* heading, const std::vector<std::string>& found) {
  SaveList list{heading, {}};
  for (const std::string& path : found) list.lines.push_back(shown_path(path));
  return list;
}

}  // namespace

std::vector<SaveList> report_lines(const SaveReport& report) {
  return {problems("Refused:", report.refused), problems("Failed:", report.failed),
          paths("Not put back:", report.not_restored), paths("Written:", report.written),
          paths("Removed:", report.removed)};
}

std::vector<SaveList> preview_lines(const SavePreview& preview) {
  return {problems("It would refuse:", preview.refused), problems("It would fail at:", preview.failed),
          paths("It removes these files:", preview.removed), paths("It changes these files:", preview.changed)};
}

void show_save_lists(const std::vector<SaveList>& lists, float most_height) {
  std::size_t rows = 0;
  float widest = 0.0f;
  for (const SaveList& list : lists) {
    if (list.lines.empty()) continue;
    // One row more for the heading: lists of 3 and 2 lines make 4 + 3 = 7 rows.
    rows += list.lines.size() + 1;
    widest = std::max(widest, ImGui::CalcTextSize(list.heading.c_str()).x);
    for (const std::string& line : list.lines) {
      widest = std::max(widest, ImGui::CalcTextSize(line.data(), line.data() + line.size()).x);
    }
  }
  // With every list empty no region is opened at all.
  if (rows == 0) return;
  const ImGuiStyle& style = ImGui::GetStyle();
  const float wanted = static_cast<float>(rows) * ImGui::GetTextLineHeightWithSpacing() + style.WindowPadding.y * 2.0f;
  // Two font sizes beyond the widest text leave room for the bullet and its indent; what passes
  // 80% of the viewport is reached by the horizontal scrollbar.
  const float width = std::min(widest + ImGui::GetFontSize() * 2.0f + style.WindowPadding.x * 2.0f + style.ScrollbarSize,
                               ImGui::GetMainViewport()->Size.x * 0.8f);
  ImGui::BeginChild("##save lists", ImVec2(width, std::min(wanted, most_height)), true,
                    ImGuiWindowFlags_HorizontalScrollbar);
  for (const SaveList& list : lists) {
    if (list.lines.empty()) continue;
    ImGui::TextUnformatted(list.heading.c_str());
    // Paths and reasons are data: plain text, never a format.
    for (const std::string& line : list.lines) ImGui::BulletText("%s", line.c_str());
  }
  // ImGui wants EndChild after each BeginChild, whatever BeginChild returned.
  ImGui::EndChild();
  note_item("save lists");
}

}  // namespace Corvale::editor
