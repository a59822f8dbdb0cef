#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvale {
class Entity;
}

// The two-pane entity editor behind editor::show_entity_editor: the tree of the given
// entities with selection, re-parenting by drag and drop and "+" for a new game object
// under each root; the selected entity with its debug drawing, deletion, components
// and raw members.
namespace Corvale::editor {

// The drag and drop payload type; the payload is the dragged entity's name, resolved
// when it is dropped, so a drop after the entity was deleted or reloaded finds nothing.
inline constexpr const char* entity_payload_type = "ENTITY_REPARENT";

// Kept for the whole run and shared by every drawing. The selection is a name: the
// right pane shows whatever entity the engine knows under it.
extern std::string selected_entity_name;
extern std::map<std::string, bool> entity_debug_draw;
// By component type key alone, so a row opened for one entity is open for all.
extern std::map<std::string, bool> expanded_components;

// One frame of both panes; always true.
bool draw_entity_editor(const std::vector<std::shared_ptr<Entity>>& entities);

// The entity's members through its type's builder; false without entity, registry or
// builder.
bool tweak_entity(const std::shared_ptr<Entity>& entity, const std::string& label);

// Makes draw_entity_editor the entity editor the reflected widgets call.
void install_entity_editor();

}  // namespace Corvale::editor
