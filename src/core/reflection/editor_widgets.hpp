#pragma once

#include "utility/enums.hpp"
#include "utility/json.hpp"
#include "utility/vector2d.hpp"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace Corvale {
class Object;
class Entity;
class Component;
}  // namespace Corvale

// The widgets that bindings and builders draw. Each returns true when the user
// changed the value in this frame; text after "##" in a label is hidden and keeps
// widget identities apart.
namespace Corvale::editor {

namespace widget_detail {
template <class T>
struct IsSharedObject : std::false_type {};
template <class T>
struct IsSharedObject<std::shared_ptr<T>> : std::is_base_of<Object, T> {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V>
struct IsStringMap<std::map<std::string, V>> : std::true_type {};

template <class T>
struct IsEnumMap : std::false_type {};
template <class K, class V>
struct IsEnumMap<std::map<K, V>> : std::bool_constant<NamedEnum<K>> {};

template <class E>
bool tweak_enum(E& value, const std::string& label) {
  const auto& names = EnumNames<E>::to_name();
  auto current = names.find(value);
  const char* shown = current == names.end() ? "unknown" : current->second.c_str();
  bool changed = false;
  if (ImGui::BeginCombo(label.c_str(), shown)) {
    for (const auto& [option, name] : names) {
      const bool selected = option == value;
      if (ImGui::Selectable(name.c_str(), selected) && !selected) {
        value = option;
        changed = true;
      }
      if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }
  return changed;
}
}  // namespace widget_detail

// The builder's widgets of an object's members, found through its registry.
bool tweak_object(const std::shared_ptr<Object>& object, const std::string& label);

template <class Map>
bool tweak_string_map(Map& map, const std::string& label);
template <class Map>
bool tweak_enum_map(Map& map, const std::string& label);

// One value. Kinds without a widget of their own draw nothing and report no change.
template <class T>
bool tweak(T& value, const std::string& label) {
  if constexpr (NamedEnum<T>) {
    return widget_detail::tweak_enum(value, label);
  } else if constexpr (widget_detail::IsSharedObject<T>::value) {
    return value ? tweak_object(value, label) : false;
  } else if constexpr (widget_detail::IsStringMap<T>::value) {
    // A tree node under the label holds the entries while it is open.
    if (!ImGui::TreeNode(label.c_str())) return false;
    const bool changed = tweak_string_map(value, label);
    ImGui::TreePop();
    return changed;
  } else if constexpr (widget_detail::IsEnumMap<T>::value) {
    return tweak_enum_map(value, label);
  } else {
    (void)value;
    (void)label;
    return false;
  }
}

template <>
bool tweak<bool>(bool& value, const std::string& label);
template <>
bool tweak<int32_t>(int32_t& value, const std::string& label);
template <>
bool tweak<uint32_t>(uint32_t& value, const std::string& label);
template <>
bool tweak<float>(float& value, const std::string& label);
template <>
bool tweak<std::string>(std::string& value, const std::string& label);
template <>
bool tweak<Vector2D>(Vector2D& value, const std::string& label);
template <>
bool tweak<vec3>(vec3& value, const std::string& label);

// The strings of a set: remove one, or add a new one.
bool tweak_set(std::set<std::string>& values, const std::string& label);

// The elements in order, each with its own widget and a "delete" button, then a
// "create new" button that appends a default element.
template <class Vector>
bool tweak_vector(Vector& values, const std::string& label) {
  bool changed = false;
  ImGui::PushID(label.c_str());
  for (std::size_t i = 0; i < values.size();) {
    ImGui::PushID(static_cast<int>(i));
    changed |= tweak(values[i], label + "[" + std::to_string(i) + "]");
    const bool erase = ImGui::Button("delete");
    ImGui::PopID();
    if (erase) {
      values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    } else {
      ++i;
    }
  }
  if (ImGui::Button("create new")) {
    values.emplace_back();
    changed = true;
  }
  ImGui::PopID();
  return changed;
}

// One widget per entry, labelled with the entry's key.
template <class Map>
bool tweak_string_map(Map& map, const std::string& label) {
  bool changed = false;
  for (auto& [key, value] : map) {
    ImGui::PushID(key.c_str());
    changed |= tweak(value, key + "##" + label);
    ImGui::PopID();
  }
  return changed;
}

// Frame lists (a sprite sheet's events).
template <>
inline bool tweak<std::vector<int32_t>>(std::vector<int32_t>& values, const std::string& label) {
  return tweak_vector(values, label);
}

// Lists by name: a tree node under the member's label holds the entries while it is open.
template <>
inline bool tweak<std::map<std::string, std::vector<int32_t>>>(std::map<std::string, std::vector<int32_t>>& map,
                                                               const std::string& label) {
  if (!ImGui::TreeNode(label.c_str())) return false;
  const bool changed = tweak_string_map(map, label);
  ImGui::TreePop();
  return changed;
}

// One tree node per entry, labelled with the key's name as JSON text.
template <class Map>
bool tweak_enum_map(Map& map, const std::string& label) {
  using Key = typename Map::key_type;
  bool changed = false;
  for (auto& [key, value] : map) {
    const auto& names = EnumNames<Key>::to_name();
    auto name = names.find(key);
    const std::string text = "\"" + (name == names.end() ? std::string("unknown") : name->second) + "\"";
    if (ImGui::TreeNode((text + "##" + label).c_str())) {
      changed |= tweak(value, text + "##" + label);
      ImGui::TreePop();
    }
  }
  return changed;
}

// The editor installs these at start-up; until then they draw nothing.
struct WidgetHooks {
  std::function<bool(const std::vector<std::shared_ptr<Entity>>&)> entity_editor;
  std::function<bool(const std::shared_ptr<Component>&)> texture_selector;
};
WidgetHooks& widget_hooks();

// The entity list and editor for the given entities.
bool show_entity_editor(const std::vector<std::shared_ptr<Entity>>& entities);
// The "Image:" and "UI Hover:" pickers of a component's image members.
bool show_texture_selector(const std::shared_ptr<Component>& component);

}  // namespace Corvale::editor
