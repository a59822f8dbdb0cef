#include "editor/text_labels.hpp"

#include <imgui.h>
#include <imgui_internal.h>  // the current window's title bar

#include <functional>

namespace Corvale::editor {

bool text_button(const std::string& text, const std::string& id) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 size = ImGui::CalcTextSize(begin, end, false);
  const ImVec2 position = ImGui::GetCursorScreenPos();
  ImGui::PushID(id.data(), id.data() + id.size());
  const bool pressed = ImGui::Button("##text", ImVec2(size.x + style.FramePadding.x * 2.0f, 0.0f));
  ImGui::PopID();
  const ImVec2 at(position.x + style.FramePadding.x, position.y + style.FramePadding.y);
  ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), begin, end);
  return pressed;
}

std::string window_title_id(const std::string& kind, const std::string& key) {
  // A hash of the key, so that no "###" in it can cut the identity short.
  return "###" + kind + "/" + std::to_string(std::hash<std::string>{}(key)) + "/" + std::to_string(key.size());
}

void draw_title_text(const std::string& text) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (!window || (window->Flags & ImGuiWindowFlags_NoTitleBar) != 0) return;
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImRect bar = window->TitleBarRect();
  // Clear of the collapse arrow on the left and the close box on the right.
  const float button = ImGui::GetFontSize() + style.FramePadding.x * 2.0f;
  const ImVec2 start(bar.Min.x + style.FramePadding.x + button, bar.Min.y + style.FramePadding.y);
  const ImVec2 clip_end(bar.Max.x - button, bar.Max.y);
  window->DrawList->PushClipRect(bar.Min, clip_end, true);
  window->DrawList->AddText(start, ImGui::GetColorU32(ImGuiCol_Text), text.data(), text.data() + text.size());
  window->DrawList->PopClipRect();
}

bool text_tree_node(const std::string& text, const std::string& id) {
  return ImGui::TreeNodeEx(id.c_str(), ImGuiTreeNodeFlags_None, "%s", text.c_str());
}

}  // namespace Corvale::editor
