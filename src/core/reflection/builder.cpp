/*
 * Turns a table of member bindings into what is done with an object: loading from JSON, copying,
 * saving and editing. The first three go through walk and then call a hook on the object
 * (on_extract, on_copy, on_condense), which therefore sees the bound members already handled.
 * Editing loops over the two schemas itself, because it leaves out some members and draws combined
 * widgets in their place. Saving appends to one flat token list, and each step relies on what the
 * step before it left at the end.
 */
#include "core/reflection/builder.hpp"

#include "core/ecs/component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "core/reflection/member_watch.hpp"
#include "core/reflection/object_entry.hpp"
#include "utility/log.hpp"

#include <imgui.h>

namespace Corvale {

namespace {
bool is_type(const Object& object, std::string_view category, std::string_view type) {
  return object.category() == category && object.type_name() == type;
}
}  // namespace

std::shared_ptr<Builder> make_builder() { return std::make_shared<Builder>(); }

// Counted up before it is returned, so 0, a builder's default, is never handed out.
uint64_t next_registration_order() {
  static uint64_t counter = 0;
  return ++counter;
}

std::shared_ptr<Object> Builder::create() const { return factory ? factory() : nullptr; }

void Builder::walk(const std::shared_ptr<Object>& object,
                   const std::function<void(const std::string&, const BindingBase&, bool base)>& visit) const {
  // The object must not be null here; extract, copy_to and condense check that before they call.
  if (auto registry = object->get_registry()) {
    if (auto base = registry->get_schema()) {
      for (const auto& [key, binding] : base->bindings) visit(key, *binding, true);
    }
  }
  if (schema) {
    for (const auto& [key, binding] : schema->bindings) visit(key, *binding, false);
  }
}

void Builder::extract(const std::shared_ptr<Object>& object, const json::Value& value) const {
  if (!object) return;
  walk(object, [&](const std::string& key, const BindingBase& binding, bool) { binding.read(object, value, key); });
  object->on_extract(value);
}

void Builder::copy_to(const std::shared_ptr<Object>& source, const std::shared_ptr<Object>& target) const {
  if (!source || !target) return;
  log_trace(log_category(), "Copying {} into {}", source->name, target->name);
  walk(source, [&](const std::string&, const BindingBase& binding, bool) { binding.copy(source, target); });
  source->on_copy(target);
  // Set last, so neither a binding nor on_copy has the final word on the archetype.
  target->set_archetype(source->name);
}

void Builder::condense(json::Tokens& tokens, const std::shared_ptr<Object>& object,
                       const std::shared_ptr<Object>& ancestor, bool as_archetype) const {
  // The null check belongs here too: the archetype is read before the other overload can test the
  // object.
  condense(tokens, object, ancestor, as_archetype, object ? object->get_archetype() : std::string());
}

void Builder::condense(json::Tokens& tokens, const std::shared_ptr<Object>& object,
                       const std::shared_ptr<Object>& ancestor, bool as_archetype, const std::string& inherit) const {
  if (!object) {
    tokens.emplace_back("{}");
    return;
  }
  if (ancestor) {
    log_info(log_category(), "Exporting {} (ancestor: {})", object->name, ancestor->name);
  } else {
    log_info(log_category(), "Exporting {}", object->name);
  }
  tokens.emplace_back("{");
  json::write_entry_header(tokens, object, as_archetype, inherit);
  json::write_string_token(tokens, "data");
  tokens.emplace_back(":");
  tokens.emplace_back("{");
  const std::size_t members_start = tokens.size();
  walk(object, [&](const std::string& key, const BindingBase& binding, bool) {
    if (!binding.saved()) return;
    const std::size_t before = tokens.size();
    json::write_string_token(tokens, key);
    tokens.emplace_back(":");
    const std::size_t value_start = tokens.size();
    binding.write_if_differs(tokens, object, ancestor);
    // A binding that appended nothing takes its key and colon back. With before at 12, the key and
    // colon fill 12 and 13 and value_start is 14; a size still at 14 is cut back to 12.
    if (tokens.size() == value_start) {
      tokens.resize(before);
    } else {
      tokens.emplace_back(",");
    }
  });
  object->on_condense(tokens);
  // Drops the comma after the last member, so on_condense must also end what it appends with a
  // comma. With no members the size equals members_start, and popping would take the opening brace
  // instead.
  if (tokens.size() > members_start) tokens.pop_back();
  tokens.emplace_back("}");
  tokens.emplace_back("}");
}

bool Builder::tweak(const std::shared_ptr<Object>& object, const std::string& id) const {
  if (!object) return false;
  auto registry = object->get_registry();
  // An object without a registry draws nothing but still gives true; false is kept for a null
  // object.
  if (!registry) return true;
  // What the widgets below change is the designer's change, which a save writes.
  const MemberWatch watch(object);
  const bool scene = is_type(*object, "entity", "scene");
  const bool transform = is_type(*object, "component", "transform");
  if (auto base = registry->get_schema()) {
    for (const auto& [key, binding] : base->bindings) {
      // A scene's links are left to the entity editor drawn further down.
      if (scene && (key == "children" || key == "parent")) continue;
      binding->tweak(object, key + "##" + id);
      ImGui::Separator();
    }
  }
  bool has_images = false;
  if (schema) {
    for (const auto& [key, binding] : schema->bindings) {
      // Either key only sets the flag: one texture selector after the loop serves both members.
      if (key == "image_file" || key == "hover") {
        has_images = true;
        continue;
      }
      // The position member already shows these two values.
      if (transform && (key == "x" || key == "y")) continue;
      binding->tweak(object, key + "##" + id);
      ImGui::Separator();
    }
  }
  if (scene) {
    if (auto entity = std::dynamic_pointer_cast<Entity>(object)) {
      editor::show_entity_editor({entity});
      ImGui::Separator();
    }
  }
  if (transform) ImGui::Separator();
  if (has_images) {
    if (auto component = std::dynamic_pointer_cast<Component>(object)) {
      editor::show_texture_selector(component);
      ImGui::Separator();
    }
  }
  return true;
}

}  // namespace Corvale
