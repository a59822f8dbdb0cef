#pragma once

#include <functional>
#include <string>

// The editor's action buttons with their modal confirmations, and the
// small label helpers every editor widget uses.
namespace Corvale::editor {

// The address as the standard output stream writes a pointer.
std::string address_string(const void* object);
// The label's visible text (before its first "##"), "##" and the address.
std::string widget_id(const void* object, const std::string& label);
// The part of a label before its first "##"; the whole label when it holds none.
std::string visible_text(const std::string& label);

// Dear ImGui 1.86 has no ImGuiHoveredFlags_DelayShort: the editor keeps a hover
// timer of its own, and shows a tooltip once the pointer has rested on the item for
// this long.
constexpr double short_hover_delay = 0.15;
// True while the last item has been hovered for at least short_hover_delay.
bool item_hovered_a_while();

using PopupButtons = std::function<bool(const std::function<void()>&)>;

// A button; on a click the action runs at once (empty confirmation) or after "OK" in
// a centred modal dialog titled with the name. popup_buttons may draw the dialog's
// own buttons instead of "OK" and "Cancel" (returning true). The default focus of the
// standard dialog is on "Cancel", and "OK" takes the mouse only (keyboard navigation
// skips it): a key meant for the game must not confirm a destructive action.
void show_confirm_button(const std::string& name, const std::function<void()>& action, const std::string& tooltip,
                         const std::string& confirmation, const PopupButtons& popup_buttons);

// The modal dialog of that name, opened by its caller: body, then popup_buttons (given
// on_result) or "OK" and "Cancel", which close it and call on_result with true or false.
void show_confirm_popup(const std::string& name, const std::function<void()>& body,
                        const std::function<bool(const bool&)>& on_result,
                        const std::function<bool(const std::function<bool(const bool&)>&)>& popup_buttons);

// Told the label of every button, menu and menu entry that the editor's own code has
// just drawn, while Dear ImGui's last item is that widget. Empty in the program; tests
// use it to find where the widgets are.
std::function<void(const std::string& label)>& item_observer();
void note_item(const std::string& label);

}  // namespace Corvale::editor
