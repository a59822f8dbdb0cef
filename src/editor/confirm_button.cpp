/*
 * Draws buttons and modal dialogs for Dear ImGui, which wants them submitted again in each frame
 * and remembers itself which popup is open. A click on a button with a confirmation opens the
 * popup of the same name, and the action waits for "OK" in a later frame. The button, its tooltip
 * and its dialog are therefore drawn by one function that has to keep being called while the
 * dialog is up. Drawn buttons are announced through note_item, and one hover timer serves all
 * items.
 */
#include "editor/confirm_button.hpp"

#include <imgui.h>
#include <imgui_internal.h>  // GetItemID (the hover timer keys on the last item), PushItemFlag

#include <sstream>

namespace Corvale::editor {

namespace {

constexpr float dialog_button_width = 120.0f;

// The item whose hover is being timed, and since when (Dear ImGui's clock).
struct HoverTimer {
  ImGuiID item = 0;
  double since = 0.0;
};
HoverTimer& hover_timer() {
  static HoverTimer timer;
  return timer;
}

// Applies to the next window begun, so it is called right before BeginPopupModal. A viewport at
// (0, 0) of 1920 by 1080 gives the centre (960, 540), and the pivot of 0.5 puts the dialog's
// middle there.
void centre_next_window() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 centre(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f);
  ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  // A dialog never grows past the screen, so its buttons stay in reach.
  ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(viewport->Size.x * 0.9f, viewport->Size.y * 0.9f));
}

// "OK" is for the mouse only: keyboard navigation can neither focus nor press it, so
// no key meant for the game (arrows, space, enter) can confirm what the dialog guards.
bool ok_button() {
  ImGui::PushItemFlag(ImGuiItemFlags_NoNav, true);
  const bool pressed = ImGui::Button("OK", ImVec2(dialog_button_width, 0.0f));
  ImGui::PopItemFlag();
  return pressed;
}

}  // namespace

std::string address_string(const void* object) {
  std::ostringstream text;
  text << object;
  return text.str();
}

std::string visible_text(const std::string& label) { return label.substr(0, label.find("##")); }

// The label's own "##" part is dropped: "Delete##a" and "Delete##b" for one object get the same
// id.
std::string widget_id(const void* object, const std::string& label) {
  return visible_text(label) + "##" + address_string(object);
}

bool item_hovered_a_while() {
  HoverTimer& timer = hover_timer();
  const ImGuiID item = ImGui::GetItemID();
  if (!ImGui::IsItemHovered()) {
    // Unhovered items pass here too; clearing the timer for an item that does not own it would
    // restart the wait of the hovered one.
    if (timer.item == item) timer.item = 0;
    return false;
  }
  const double now = ImGui::GetTime();
  // Moving straight from one item to another starts the wait anew. Hovered since 10.0, an item
  // gives false at 10.1 and true at 10.2.
  if (timer.item != item) {
    timer.item = item;
    timer.since = now;
  }
  return now - timer.since >= short_hover_delay;
}

std::function<void(const std::string&)>& item_observer() {
  static std::function<void(const std::string&)> observer;
  return observer;
}

void note_item(const std::string& label) {
  if (auto& observer = item_observer()) observer(label);
}

void show_confirm_button(const std::string& name, const std::function<void()>& action, const std::string& tooltip,
                         const std::string& confirmation, const PopupButtons& popup_buttons) {
  if (ImGui::Button(name.c_str())) {
    if (!confirmation.empty()) {
      ImGui::OpenPopup(name.c_str());
    } else if (action) {
      action();
    }
  }
  note_item(name);
  if (!tooltip.empty() && item_hovered_a_while()) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
    ImGui::TextUnformatted(tooltip.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
  }
  centre_next_window();
  if (!ImGui::BeginPopupModal(name.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  ImGui::TextUnformatted(confirmation.c_str());
  ImGui::Separator();
  // Custom buttons that return true replace the standard ones and have to close the popup
  // themselves; false draws "OK" and "Cancel" as well.
  if (!popup_buttons || !popup_buttons(action)) {
    const bool confirmed = ok_button();
    note_item(name + "/OK");
    ImGui::SameLine();
    const bool cancelled = ImGui::Button("Cancel", ImVec2(dialog_button_width, 0.0f));
    note_item(name + "/Cancel");
    // Acts on the last item, so no other widget may come between it and "Cancel".
    ImGui::SetItemDefaultFocus();
    if (confirmed) {
      ImGui::CloseCurrentPopup();
      if (action) action();
    } else if (cancelled) {
      ImGui::CloseCurrentPopup();
    }
  }
  ImGui::EndPopup();
}

void show_confirm_popup(const std::string& name, const std::function<void()>& body,
                        const std::function<bool(const bool&)>& on_result,
                        const std::function<bool(const std::function<bool(const bool&)>&)>& popup_buttons) {
  centre_next_window();
  if (!ImGui::BeginPopupModal(name.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  if (body) body();
  if (popup_buttons) {
    // The result is not looked at here, unlike in show_confirm_button: given custom buttons, the
    // standard ones are not drawn.
    popup_buttons(on_result);
  } else {
    ImGui::Separator();
    const bool confirmed = ok_button();
    note_item(name + "/OK");
    ImGui::SameLine();
    const bool cancelled = ImGui::Button("Cancel", ImVec2(dialog_button_width, 0.0f));
    note_item(name + "/Cancel");
    ImGui::SetItemDefaultFocus();
    if (confirmed) {
      ImGui::CloseCurrentPopup();
      if (on_result) on_result(true);
    } else if (cancelled) {
      ImGui::CloseCurrentPopup();
      if (on_result) on_result(false);
    }
  }
  ImGui::EndPopup();
}

}  // namespace Corvale::editor
