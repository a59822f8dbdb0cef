#pragma once

#include "core/ecs/object.hpp"
#include "utility/enums.hpp"
#include "utility/json.hpp"
#include "utility/vector2d.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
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
class Entity;
class Component;
}  // namespace Corvale

// The editor widget of every reflected member kind. The bindings instantiate
// `tweak<T>` for their member's type, so these templates live beside the reflection
// core; what they need of the layers above (the confirmation dialogs, the object
// creator, the renderer) is reached through WidgetHooks, which the editor installs
// when its types are registered. Until then the hooks draw nothing, and a button acts
// on its click.
namespace Corvale::editor {

// ---- Labels and identities -------------------------------------------------------

namespace widget_detail {
// The address as the standard stream writes a pointer.
std::string address_text(const void* object);
// The label's visible part: what stands before its first "##".
std::string shown_text(const std::string& label);
// Visible text, "##" and the address: one identity per edited value.
std::string id_of(const void* object, const std::string& label);
// A percent sign doubled, so the text can be part of a format.
std::string escape_format(const std::string& text);
// A selectable showing text from data as it stands: a "##" or "%" in it is neither an
// identity nor a format. The caller pushes an id that tells the rows apart.
bool plain_selectable(const std::string& text, bool selected, ImGuiSelectableFlags flags = 0);
// Tells the installed observer (tests) where the widget just drawn under that label is.
void note(const std::string& label);
}  // namespace widget_detail

using PopupButtons = std::function<bool(const std::function<void()>&)>;
using PopupResultButtons = std::function<bool(const std::function<bool(const bool&)>&)>;

// ---- Hooks the editor installs ---------------------------------------------------

struct WidgetHooks {
  std::function<bool(const std::vector<std::shared_ptr<Entity>>&)> entity_editor;
  std::function<bool(const std::shared_ptr<Component>&)> texture_selector;
  // The editor's action button with its optional modal confirmation.
  std::function<void(const std::string& name, const std::function<void()>& action, const std::string& tooltip,
                     const std::string& confirmation, const PopupButtons& popup_buttons)>
      confirm_button;
  std::function<void(const std::string& name, const std::function<void()>& body,
                     const std::function<bool(const bool&)>& on_result, const PopupResultButtons& popup_buttons)>
      confirm_popup;
  // The object creator form (form id, category, type key, creation callback).
  std::function<bool(const std::string&, const std::string&, const std::string&,
                     const std::function<bool(const std::shared_ptr<Object>&)>&)>
      object_creator;
  // Whether a renderer draws the game screen, and a debug octagon queued on it.
  std::function<bool()> has_renderer;
  std::function<void(Vector2D centre, Vector2D size)> draw_ellipse;
  // Told the label of each widget drawn, while it is Dear ImGui's last item.
  std::function<void(const std::string& label)> note_item;
};
WidgetHooks& widget_hooks();

// The entity list and editor for the given entities.
bool show_entity_editor(const std::vector<std::shared_ptr<Entity>>& entities);
// The "Image:" and "UI Hover:" pickers of a component's image members.
bool show_texture_selector(const std::shared_ptr<Component>& component);

void show_button(const std::string& name, const std::function<void()>& action, const std::string& tooltip = {},
                 const std::string& confirmation = {}, const PopupButtons& popup_buttons = {});
void show_popup(const std::string& name, const std::function<void()>& body,
                const std::function<bool(const bool&)>& on_result, const PopupResultButtons& popup_buttons);

// The form that defines a record before it is added (a wave, a cloud): its popup's
// title and the form drawn in it, which calls done once with the record (Create) or an
// empty pointer (Cancel). Installed by the editor for the records it can define.
template <class T>
struct CreationForm {
  std::string title;
  std::function<void(const std::string& label, const std::function<bool(const std::shared_ptr<T>&)>& done)> draw;
};
template <class T>
CreationForm<T>& creation_form() {
  static CreationForm<T> form;
  return form;
}

// ---- Widget state that outlives a frame -----------------------------------------

// Tables keyed by a value's address must not outlive the objects they describe: a
// reloaded object may reuse an address and would inherit a stale rename or range. Each
// table registers how it is emptied; the editor empties them all at every reload.
void keep_widget_state(std::function<void()> clear);
void reset_widget_state();

// The float widgets' bounds by widget_id(&value, "min") and widget_id(&value, "max").
std::map<std::string, float>& slider_ranges();

// ---- Values ----------------------------------------------------------------------

// The largest magnitude a slider bound may take: Dear ImGui's slider asserts on
// ranges wider than half of FLT_MAX.
constexpr float slider_bound_limit = 1.0e18f;
// A bound as the slider can take it: finite, within the limit; NaN gives fallback.
float sane_bound(float bound, float fallback);

template <class T>
bool tweak(T& value, const std::string& label);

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

// The unsigned widget within [least, most]: counts that a loop runs over or that
// divide must not be 0 or billions.
bool tweak_count(uint32_t& value, const std::string& label, uint32_t least, uint32_t most);
// The same for a count kept in a signed member.
bool tweak_count(int32_t& value, const std::string& label, uint32_t least, uint32_t most);

// A combo over the options; a choice goes to on_change when set, else to the value.
bool show_string_combo(std::string& value, const std::string& label, const std::vector<std::string>& options,
                       const std::function<void(const std::string&)>& on_change = {});

// The names an entity keeps of its parent and children are the two halves of one link
// that only the entity editor's re-parenting changes; as text they would break.
bool is_link_member(const std::string& label);

// One enumeration combo over the enumeration's name table. offered, when not empty,
// lists the only names shown; on_select, when set, takes the choice instead of value.
template <class E>
  requires NamedEnum<E>
bool tweak_enum(E& value, const std::string& label, const std::vector<std::string>& offered = {},
                const std::function<void(const E&)>& on_select = {}) {
  const auto& names = EnumNames<E>::to_name();
  auto current = names.find(value);
  const std::string preview = current == names.end() ? std::string("-enum not found-") : current->second;
  const std::string id = widget_detail::id_of(&value, label);
  const bool open = ImGui::BeginCombo(id.c_str(), preview.c_str());
  widget_detail::note(id);
  if (open) {
    for (const auto& [option, name] : names) {
      if (!offered.empty() && std::find(offered.begin(), offered.end(), name) == offered.end()) continue;
      // The names come from the program's own tables, never from data.
      const bool chosen = ImGui::Selectable(name.c_str(), name == preview);
      widget_detail::note(name);
      if (chosen) {
        if (on_select) {
          on_select(option);
        } else {
          value = option;
        }
      }
    }
    ImGui::EndCombo();
  }
  return true;
}

// ---- Add buttons ------------------------------------------------------------------

namespace widget_detail {
template <class T>
struct IsSharedObject : std::false_type {};
template <class T>
struct IsSharedObject<std::shared_ptr<T>> : std::is_base_of<Object, T> {};

template <class T>
struct IsVector : std::false_type {};
template <class V, class A>
struct IsVector<std::vector<V, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V>
struct IsStringMap<std::map<std::string, V>> : std::true_type {};

template <class T>
struct IsEnumMap : std::false_type {};
template <class K, class V>
struct IsEnumMap<std::map<K, V>> : std::bool_constant<NamedEnum<K>> {};

// The category and type key that a class's creator is preset with: a registered type
// names both, a base class (Component) only its category.
template <class C>
std::string category_of() {
  return C::category_text;
}
template <class C>
std::string type_key_of() {
  if constexpr (requires { C::type_key; }) {
    return C::type_key;
  } else {
    return {};
  }
}

// A created object that is not of the requested class must not stay registered.
void discard_created(const std::shared_ptr<Object>& object);
}  // namespace widget_detail

// The object creator preset for C; the created object reaches on_done cast to C.
template <class C>
bool show_object_creator(const std::string& label, const std::function<bool(const std::shared_ptr<C>&)>& on_done) {
  auto& creator = widget_hooks().object_creator;
  if (!creator) return false;
  const auto wrapper = [on_done](const std::shared_ptr<Object>& object) {
    auto typed = std::dynamic_pointer_cast<C>(object);
    if (object && !typed) widget_detail::discard_created(object);
    return on_done ? on_done(typed) : false;
  };
  return creator(label, widget_detail::category_of<C>(), widget_detail::type_key_of<C>(), wrapper);
}

// "+": a value-initialised T; for an object pointer, the creator in a "Create New:"
// popup; for a record with a creation form, that form in its popup.
template <class T>
void show_add_button(const std::string& label, const std::function<bool(const T&)>& add,
                     const std::string& button_text, const std::string& tooltip);

template <class T>
void show_struct_add_button(const std::string& label, const std::function<bool(const T&)>& add,
                            const std::string& button_text, const std::string& tooltip,
                            const std::string& popup_title) {
  static const std::string title = popup_title;
  const std::string popup = title + "##" + label;
  show_button(button_text + "##" + label, [popup] { ImGui::OpenPopup(popup.c_str()); }, tooltip);
  auto& form = creation_form<T>();
  const auto on_result = [](const bool&) {
    ImGui::CloseCurrentPopup();
    return true;
  };
  show_popup(popup, {}, on_result, [&](const std::function<bool(const bool&)>& result) {
    if (!form.draw) {
      // No form installed: nothing can be defined, so the popup only closes.
      if (ImGui::Button(("Cancel##" + label).c_str())) result(false);
      return true;
    }
    form.draw(label, [&](const std::shared_ptr<T>& made) {
      if (made && add) add(*made);
      return result(made != nullptr);
    });
    return true;
  });
}

template <class T>
void show_add_button(const std::string& label, const std::function<bool(const T&)>& add,
                     const std::string& button_text, const std::string& tooltip) {
  if constexpr (widget_detail::IsSharedObject<T>::value) {
    using C = typename T::element_type;
    const std::string popup = "Create New:##" + label;
    show_button(button_text + "##" + label, [popup] { ImGui::OpenPopup(popup.c_str()); }, tooltip);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
                            ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(popup.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    show_object_creator<C>(label, [&add](const std::shared_ptr<C>& made) {
      // An object the container refuses (its key is held) must not stay registered.
      if (made && (!add || !add(made))) widget_detail::discard_created(made);
      ImGui::CloseCurrentPopup();
      return true;
    });
    ImGui::EndPopup();
  } else {
    if (!creation_form<T>().title.empty()) {
      show_struct_add_button<T>(label, add, button_text, tooltip, creation_form<T>().title);
      return;
    }
    show_button(button_text + "##" + label, [&add] {
      if (add) add(T{});
    }, tooltip);
  }
}

// ---- Confirmation editor -----------------------------------------------------------

// Edits a copy of a value (Edit, then Apply or Cancel); the value changes only when
// apply accepts the copy. True when not editing at the end of the call.
template <class T>
bool show_confirmation_editor(const std::string& id, const std::function<T()>& get,
                              const std::function<bool(const T&)>& apply, const std::function<void()>& show,
                              const std::function<void(T&)>& edit, const std::string& edit_text,
                              const std::string& apply_text) {
  struct State {
    bool editing = false;
    T buffer{};
  };
  static std::map<std::string, State>* states = [] {
    auto* table = new std::map<std::string, State>();
    keep_widget_state([table] { table->clear(); });
    return table;
  }();
  auto found = states->find(id);
  if (found == states->end()) found = states->emplace(id, State{false, get ? get() : T{}}).first;
  State& state = found->second;
  ImGui::PushID(id.c_str());
  if (!state.editing) {
    if (show) show();
    ImGui::SameLine();
    show_button(edit_text + "##" + id, [&state, &get] {
      state.buffer = get ? get() : T{};
      state.editing = true;
    });
  } else {
    ImGui::PushItemWidth(-110.0f);
    if (edit) edit(state.buffer);
    ImGui::PopItemWidth();
    ImGui::SameLine();
    show_button(apply_text + "##" + id, [&state, &apply] {
      if (apply && apply(state.buffer)) state.editing = false;
    });
    ImGui::SameLine();
    show_button("Cancel##" + id, [&state] { state.editing = false; });
  }
  ImGui::PopID();
  return !state.editing;
}

// ---- Lists and sets ----------------------------------------------------------------

template <class Vector>
bool tweak_vector(Vector& values, const std::string& label) {
  using Element = typename Vector::value_type;
  constexpr ImGuiTableFlags table_flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders;
  if (ImGui::BeginTable(widget_detail::id_of(&values, label).c_str(), 2, table_flags)) {
    constexpr ImGuiTableColumnFlags fixed = ImGuiTableColumnFlags_NoResize | ImGuiTableColumnFlags_NoHeaderLabel |
                                            ImGuiTableColumnFlags_DefaultSort;
    ImGui::TableSetupColumn(widget_detail::id_of(&values, "##name").c_str(),
                            ImGuiTableColumnFlags_WidthStretch | fixed);
    ImGui::TableSetupColumn(widget_detail::id_of(&values, "##del").c_str(), ImGuiTableColumnFlags_WidthFixed | fixed);
    std::vector<std::size_t> removed;
    // The same text on every row; the row's index keeps the buttons apart.
    const std::string delete_text = "delete" + widget_detail::shown_text(label) + "##" +
                                    widget_detail::address_text(&values) + "_";
    for (std::size_t i = 0; i < values.size(); ++i) {
      ImGui::TableNextRow();
      ImGui::PushID(static_cast<int>(i));
      ImGui::TableSetColumnIndex(0);
      tweak(values[i], label);
      ImGui::PopID();
      ImGui::TableSetColumnIndex(1);
      show_button(delete_text + std::to_string(i), [&removed, i] { removed.push_back(i); });
    }
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
      values.erase(values.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    ImGui::EndTable();
  }
  show_add_button<Element>(widget_detail::address_text(&values), [&values](const Element& element) {
    values.push_back(element);
    return true;
  }, "+", "create new");
  return true;
}

// The strings of a set, each renamed through a confirmation editor or deleted; "+"
// adds the name typed beside it. No name is empty and renames onto a held name are
// refused.
bool tweak_set(std::set<std::string>& values, const std::string& label);

// ---- Maps ----------------------------------------------------------------------------

namespace widget_detail {
// The rename state of the string-keyed map entries, by entry id.
struct MapRenames {
  std::map<std::string, std::string> buffers;
  std::map<std::string, bool> active;
};
MapRenames& map_renames();

template <class V>
std::string key_of_added(const V& value, std::size_t size, bool by_type) {
  if constexpr (IsSharedObject<V>::value) {
    if (value) return by_type ? value->type_name() : value->name;
  }
  (void)value;
  (void)by_type;
  return "new_item_" + std::to_string(size);
}
}  // namespace widget_detail

template <class Map>
bool tweak_string_map(Map& map, const std::string& label) {
  using Value = typename Map::mapped_type;
  // An entity's components are looked up by type key: they are added under it and
  // never renamed.
  constexpr bool by_type = std::is_same_v<Value, std::shared_ptr<Component>>;
  const bool map_open = ImGui::TreeNode(label.c_str());
  widget_detail::note(label);
  if (!map_open) return false;
  auto& renames = widget_detail::map_renames();
  std::map<std::string, std::string> pending;
  std::set<std::string> removed;
  for (auto& [key, value] : map) {
    const std::string id = widget_detail::id_of(&map, key);
    renames.buffers.try_emplace(id, key);
    renames.active.try_emplace(id, false);
    ImGui::PushID(key.c_str());
    const bool open = ImGui::TreeNode(("##" + id).c_str());
    widget_detail::note("##" + id);
    ImGui::SameLine();
    if (open) {
      ImGui::TextUnformatted(key.c_str());
      tweak(value, key + "##" + label);
      ImGui::TreePop();
    } else {
      if (!renames.active[id]) {
        ImGui::TextUnformatted(key.c_str());
        if constexpr (!by_type) {
          ImGui::SameLine();
          show_button(widget_detail::id_of(&value, "rename"), [&renames, id] { renames.active[id] = true; });
        }
      } else {
        ImGui::SetNextItemWidth(150.0f);
        ImGui::InputText(("##key_" + id).c_str(), &renames.buffers[id]);
        widget_detail::note("##key_" + id);
        ImGui::SameLine();
        show_button(widget_detail::id_of(&value, "apply"), [&, id, old = key] {
          const std::string& typed = renames.buffers[id];
          // A rename onto another entry's key would overwrite that entry.
          if (typed != old && map.count(typed)) return;
          if (typed != old) pending[old] = typed;
          renames.active[id] = false;
          renames.buffers.erase(id);
        });
      }
      ImGui::SameLine();
      show_button(widget_detail::id_of(&value, "x"), [&, id, old = key] {
        removed.insert(old);
        renames.active[id] = false;
        renames.buffers.erase(id);
      });
    }
    ImGui::PopID();
  }
  for (const auto& key : removed) {
    map.erase(key);
    pending.erase(key);
  }
  for (const auto& [old_key, new_key] : pending) {
    auto node = map.extract(old_key);
    if (node.empty() || map.count(new_key)) {
      if (!node.empty()) map.insert(std::move(node));
      continue;
    }
    node.key() = new_key;
    map.insert(std::move(node));
  }
  show_add_button<Value>(widget_detail::address_text(&map), [&map](const Value& value) {
    const std::string key = widget_detail::key_of_added(value, map.size(), by_type);
    return map.emplace(key, value).second;
  }, "+", "create new");
  ImGui::TreePop();
  return true;
}

template <class Map>
bool tweak_enum_map(Map& map, const std::string& label) {
  using Key = typename Map::key_type;
  const bool open = ImGui::TreeNode(widget_detail::id_of(&map, label).c_str());
  widget_detail::note(widget_detail::id_of(&map, label));
  if (!open) return false;
  const auto& names = EnumNames<Key>::to_name();
  for (auto& [key, value] : map) {
    auto name = names.find(key);
    const std::string text = "\"" + (name == names.end() ? std::string("unknown") : name->second) + "\"";
    const bool entry_open = ImGui::TreeNode(widget_detail::id_of(&value, text).c_str());
    widget_detail::note(widget_detail::id_of(&value, text));
    if (entry_open) {
      tweak(value, text);
      ImGui::TreePop();
    }
  }
  ImGui::TreePop();
  return true;
}

// ---- Objects ---------------------------------------------------------------------------

// A component (or any object) through its type's builder: one widget per member.
bool tweak_object(const std::shared_ptr<Object>& object, const std::string& label);

// ---- The generic instance ----------------------------------------------------------------

template <class T>
bool tweak(T& value, const std::string& label) {
  if constexpr (NamedEnum<T>) {
    return tweak_enum(value, label);
  } else if constexpr (widget_detail::IsSharedObject<T>::value) {
    return value ? tweak_object(value, label) : false;
  } else if constexpr (widget_detail::IsStringMap<T>::value) {
    return tweak_string_map(value, label);
  } else if constexpr (widget_detail::IsEnumMap<T>::value) {
    return tweak_enum_map(value, label);
  } else if constexpr (widget_detail::IsVector<T>::value) {
    return tweak_vector(value, label);
  } else {
    // A kind without a widget (a duration) draws nothing.
    (void)value;
    (void)label;
    return false;
  }
}

}  // namespace Corvale::editor
