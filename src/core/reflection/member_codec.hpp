#pragma once

#include "core/ecs/component_map.hpp"
#include "core/reflection/duration.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "utility/json.hpp"
#include "utility/json_codec.hpp"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace Corvale {

class Component;

// How a binding reads, copies, writes and edits a member of type T. Value kinds go
// straight to their JSON codec and editor widget; the kinds below add what only a
// member of a reflected object has (names merged into sets, components that live in
// a registry). A new member type adds a json::Codec (and a widget), never a branch
// in the bindings.
template <class T, class Enable = void>
struct MemberCodec {
  static void read(T& member, const json::Value& value) { member = json::get<T>(value, member); }
  static void copy(const T& source, T& target) { target = source; }
  static void write(json::Tokens& tokens, const T& value) { json::write<T>(tokens, value); }
  // A vector changed inside its inherited elements is written whole by its codec.
  static void write_diff(json::Tokens& tokens, const T& value, const T& reference) {
    json::write_diff<T>(tokens, value, reference);
  }
  static bool tweak(T& value, const std::string& label) { return editor::tweak<T>(value, label); }
};

template <>
struct MemberCodec<Seconds> {
  static void read(Seconds& member, const json::Value& value) {
    member = Seconds(json::get<float>(value, member.count()));
  }
  static void copy(const Seconds& source, Seconds& target) { target = source; }
  static void write(json::Tokens& tokens, const Seconds& value) { json::write<float>(tokens, value.count()); }
  static void write_diff(json::Tokens& tokens, const Seconds& value, const Seconds& reference) {
    json::write_diff<float>(tokens, value.count(), reference.count());
  }
  static bool tweak(Seconds&, const std::string&) { return false; }
};

// Sets of names (children, systems): an array adds its names to the held ones, and a
// saved set holds only the names its ancestor lacks.
template <>
struct MemberCodec<std::set<std::string>> {
  using Set = std::set<std::string>;
  static void read(Set& member, const json::Value& value) {
    if (!value.IsArray()) {
      json::note_wrong_kind(value, "an array of names");
      return;
    }
    for (const auto& element : value.GetArray()) {
      if (!element.IsString()) json::note_wrong_kind(element, "a name");
      member.insert(element.IsString() ? std::string(element.GetString(), element.GetStringLength()) : std::string());
    }
  }
  static void copy(const Set& source, Set& target) { target = source; }
  static void write(json::Tokens& tokens, const Set& value) { json::write<Set>(tokens, value); }
  static void write_diff(json::Tokens& tokens, const Set& value, const Set& reference) {
    Set added;
    for (const auto& name : value) {
      if (!reference.count(name)) added.insert(name);
    }
    if (!added.empty()) json::write<Set>(tokens, added);
  }
  static bool tweak(Set& value, const std::string& label) { return editor::tweak_set(value, label); }
};

// Held components live in the component registry: they are read through object
// entries, copied by cloning and written as entries of their own.
namespace component_member {
// The component that the entry makes, or `existing` refined by it.
std::shared_ptr<Component> make(const json::Value& entry, const std::shared_ptr<Component>& existing);
// A registered clone whose archetype is the source's name; empty when that fails.
std::shared_ptr<Component> clone(const std::shared_ptr<Component>& source);
// The component's entry against its own archetype.
void write(json::Tokens& tokens, const std::shared_ptr<Component>& component);
// The component's entry against the reference, the component that a reader refines
// with it (the one copied from the ancestor's member).
void write_against(json::Tokens& tokens, const std::shared_ptr<Component>& component,
                   const std::shared_ptr<Component>& reference);
// The same, but nothing when no member differs: the reader keeps the copy as it is.
// False when nothing was written.
bool write_if_refined(json::Tokens& tokens, const std::shared_ptr<Component>& component,
                      const std::shared_ptr<Component>& reference);
// Whether the component was copied from the ancestor, directly or through copies.
bool descends_from(const std::shared_ptr<Component>& component, const std::shared_ptr<Component>& ancestor);

// While one lives on this thread, a held component is written as its identity alone
// (its address), and each one met is kept in `met`: a watch of an object compares
// which components it holds, and watches those on their own.
class HeldAsIdentity {
 public:
  HeldAsIdentity();
  ~HeldAsIdentity();
  HeldAsIdentity(const HeldAsIdentity&) = delete;
  HeldAsIdentity& operator=(const HeldAsIdentity&) = delete;
  std::vector<std::shared_ptr<Component>> met;

 private:
  HeldAsIdentity* outer_;
};
}  // namespace component_member

template <class C>
struct MemberCodec<std::shared_ptr<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  using Pointer = std::shared_ptr<C>;
  static void read(Pointer& member, const json::Value& value) {
    if (!value.IsObject()) {
      json::note_wrong_kind(value, "a component entry");
      return;
    }
    if (auto made = std::dynamic_pointer_cast<C>(component_member::make(value, member))) member = made;
  }
  static void copy(const Pointer& source, Pointer& target) {
    target = source ? std::dynamic_pointer_cast<C>(component_member::clone(source)) : nullptr;
  }
  static void write(json::Tokens& tokens, const Pointer& value) {
    if (value) {
      component_member::write(tokens, value);
    } else {
      tokens.emplace_back("{}");
    }
  }
  // Written when it is not the ancestor's component by name. A reader refines the
  // member copied from the ancestor's, so the entry holds the differences from that.
  static void write_diff(json::Tokens& tokens, const Pointer& value, const Pointer& reference) {
    if (!value) return;
    if (reference && reference->name == value->name) return;
    if (reference && reference->type_name() == value->type_name()) {
      component_member::write_if_refined(tokens, value, reference);
    } else {
      component_member::write(tokens, value);
    }
  }
  static bool tweak(Pointer& value, const std::string& label) { return editor::tweak<Pointer>(value, label); }
};

// Maps of components by key (an entity's components, a system's emitters). A "!" key
// replaces the held entry with a component made from the entry alone; any other key
// refines the held component. A key whose entry makes no component keeps what it held.
template <class C>
struct MemberCodec<std::map<std::string, std::shared_ptr<C>>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  using Map = std::map<std::string, std::shared_ptr<C>>;
  static void read(Map& member, const json::Value& value) {
    if (!value.IsObject()) {
      json::note_wrong_kind(value, "an object of component entries");
      return;
    }
    Map result = member;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
      std::string key(it->name.GetString(), it->name.GetStringLength());
      std::shared_ptr<C> existing;
      if (!key.empty() && key.front() == '!') {
        key.erase(0, 1);
      } else if (auto held = result.find(key); held != result.end()) {
        existing = held->second;
      }
      if (auto made = std::dynamic_pointer_cast<C>(component_member::make(it->value, existing))) result[key] = made;
    }
    member = std::move(result);
  }
  static void copy(const Map& source, Map& target) {
    target.clear();
    for (const auto& [key, component] : source) {
      if (auto copy = component ? std::dynamic_pointer_cast<C>(component_member::clone(component)) : nullptr) {
        target[key] = copy;
      }
    }
  }
  static void write(json::Tokens& tokens, const Map& value) {
    tokens.emplace_back("{");
    for (const auto& [key, component] : value) {
      if (!component) continue;
      json::write_map_key(tokens, key);
      tokens.emplace_back(":");
      component_member::write(tokens, component);
      tokens.emplace_back(",");
    }
    json::drop_trailing_comma(tokens);
    tokens.emplace_back("}");
  }
  static void write_diff(json::Tokens& tokens, const Map& value, const Map& reference) {
    const std::size_t start = tokens.size();
    tokens.emplace_back("{");
    bool wrote = false;
    for (const auto& [key, component] : value) {
      if (!component) continue;
      auto held = reference.find(key);
      const bool inherited = held != reference.end() && held->second;
      if (inherited && held->second->name == component->name) continue;
      // A component that descends from the ancestor's (also through copies, as a
      // clone's do) is read as a refinement of the one copied from it, so it is
      // written against that one. Any other must replace it on the next load; under
      // the plain key it would be merged into the inherited one.
      const bool refines = inherited && held->second->type_name() == component->type_name() &&
                           component_member::descends_from(component, held->second);
      // A key that begins with "!" reads as a replacing one whatever follows.
      const bool replaced = (inherited && !refines) || (!key.empty() && key.front() == '!');
      const std::size_t entry_start = tokens.size();
      json::write_string_token(tokens, replaced ? "!" + key : key);
      tokens.emplace_back(":");
      if (refines && !replaced) {
        // A copy that refines nothing needs no entry: the reader keeps the copy.
        if (!component_member::write_if_refined(tokens, component, held->second)) {
          tokens.resize(entry_start);
          continue;
        }
      } else {
        component_member::write(tokens, component);
      }
      tokens.emplace_back(",");
      wrote = true;
    }
    if (!wrote) {
      tokens.resize(start);
      return;
    }
    json::drop_trailing_comma(tokens);
    tokens.emplace_back("}");
  }
  // A tree node under the member's label holds the entries while it is open.
  static bool tweak(Map& value, const std::string& label) { return editor::tweak<Map>(value, label); }
};

// An entity's components: the map's own codec, every change counted by the map (when
// it begins and when it is done, so that nothing read meanwhile is kept).
template <>
struct MemberCodec<ComponentMap> {
  using Entries = MemberCodec<ComponentMap::Map>;
  static void read(ComponentMap& member, const json::Value& value) {
    Entries::read(member.changing().entries(), value);
  }
  static void copy(const ComponentMap& source, ComponentMap& target) {
    Entries::copy(source.entries(), target.changing().entries());
  }
  static void write(json::Tokens& tokens, const ComponentMap& value) { Entries::write(tokens, value.entries()); }
  static void write_diff(json::Tokens& tokens, const ComponentMap& value, const ComponentMap& reference) {
    Entries::write_diff(tokens, value.entries(), reference.entries());
  }
  static bool tweak(ComponentMap& value, const std::string& label) {
    return Entries::tweak(value.changing().entries(), label);
  }
};

}  // namespace Corvale
