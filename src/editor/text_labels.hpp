#pragma once

#include <string>

// Names from data shown as what they are. Dear ImGui reads a label's "##" as the start
// of a hidden id, and gives widgets of one label one identity, so an object named
// "shown##hidden" would show as "shown" and one named like a view would share its
// window. These draw the name as plain text and take their identity from the caller's
// id, which a name cannot reach.
namespace Corvale::editor {

// A button showing the text; its identity is the id, within the current id scope.
bool text_button(const std::string& text, const std::string& id);

// The title for Begin of a window whose identity is kind and the key: nothing of it
// is shown (draw_title_text shows the name), and no other window shares it.
std::string window_title_id(const std::string& kind, const std::string& key);
// Inside that window, right after Begin: the text in its title bar.
void draw_title_text(const std::string& text);

// A tree node showing the text, with the id as its identity.
bool text_tree_node(const std::string& text, const std::string& id);

}  // namespace Corvale::editor
