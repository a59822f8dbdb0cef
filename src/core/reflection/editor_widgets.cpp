/*
 * Draws the Dear ImGui widgets of the basic member kinds, string sets and objects, and keeps the
 * state they need between frames. An object goes back to its type's builder through tweak_object,
 * whose bindings come here again for their members, so nested objects are drawn by recursion. Ids
 * and state keys are built from the address of the edited value, so a value has to stay in place
 * while it is edited, and reset_widget_state empties the tables when objects are replaced. Dialogs
 * and drawing on the game screen go through hooks and are reduced or left out without them.
 */
#include "core/reflection/editor_widgets.hpp"

#include "core/ecs/object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/reflection/builder.hpp"

#include <imgui_internal.h>  // GetActiveID: a bound field being typed in
#include <imgui_stdlib.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

namespace Corvale::editor {

namespace {

// The slider range of a float until its bounds are edited; a reset brings it back.
constexpr float default_lower_bound = -1.5f;
constexpr float default_upper_bound = 1.5f;
// The drag point of a Vector2D follows the pointer while it is this close (world units).
constexpr float drag_reach = 0.05f;

// A local static, so the list exists as soon as the first table registers, whatever the order of
// static initialisation.
std::vector<std::function<void()>>& state_clearers() {
  static std::vector<std::function<void()>> clearers;
  return clearers;
}

// A table that the editor empties at every reload (see keep_widget_state).
template <class Table>
Table& kept_table() {
  // Made and registered once per table type, and never deleted, so the pointer held by the clearer
  // stays valid until the program ends.
  static Table* table = [] {
    auto* made = new Table();
    keep_widget_state([made] { made->clear(); });
    return made;
  }();
  return *table;
}

// Types of their own, because kept_table holds one table per type: two uses of the same plain map
// type would share their entries.
struct SetDrafts : std::map<std::string, std::string> {};
struct DragSwitches : std::map<std::string, bool> {};

}  // namespace

namespace widget_detail {

std::string address_text(const void* object) {
  std::ostringstream text;
  text << object;
  return text.str();
}

// Without "##", find gives npos and the whole label is returned. "speed##7" gives "speed", and
// "##7" gives an empty text.
std::string shown_text(const std::string& label) { return label.substr(0, label.find("##")); }

std::string id_of(const void* object, const std::string& label) {
  return shown_text(label) + "##" + address_text(object);
}

// "50%" becomes "50%%", which a format prints as "50%" again.
std::string escape_format(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    escaped += c;
    if (c == '%') escaped += '%';
  }
  return escaped;
}

// The selectable has no visible label, and the text is painted over it through the draw list. The
// cursor position must be read first, since the selectable moves it. note comes right after the
// selectable, while that is still the last item.
bool plain_selectable(const std::string& text, bool selected, ImGuiSelectableFlags flags) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  const ImVec2 size = ImGui::CalcTextSize(begin, end, false);
  const ImVec2 position = ImGui::GetCursorScreenPos();
  const bool clicked = ImGui::Selectable("##plain", selected, flags, ImVec2(size.x, 0.0f));
  note(text);
  ImGui::GetWindowDrawList()->AddText(position, ImGui::GetColorU32(ImGuiCol_Text), begin, end);
  return clicked;
}

void note(const std::string& label) {
  if (auto& hook = widget_hooks().note_item) hook(label);
}

// Both maps are emptied together, because an entry's rename buffer and its active flag belong to
// the same edit.
MapRenames& map_renames() {
  static MapRenames* renames = [] {
    auto* made = new MapRenames();
    keep_widget_state([made] {
      made->buffers.clear();
      made->active.clear();
    });
    return made;
  }();
  return *renames;
}

// Removal goes by name, so the object must still carry the name it was registered under.
void discard_created(const std::shared_ptr<Object>& object) {
  if (!object) return;
  if (auto registry = object->get_registry()) registry->remove(object->name);
}

}  // namespace widget_detail

// ---- Hooks -----------------------------------------------------------------------

WidgetHooks& widget_hooks() {
  static WidgetHooks hooks;
  return hooks;
}

bool show_entity_editor(const std::vector<std::shared_ptr<Entity>>& entities) {
  auto& hook = widget_hooks().entity_editor;
  return hook ? hook(entities) : false;
}

bool show_texture_selector(const std::shared_ptr<Component>& component) {
  auto& hook = widget_hooks().texture_selector;
  return hook ? hook(component) : false;
}

// Without the hook this is a plain button: tooltip, confirmation and popup buttons are not used,
// and the action runs in the frame of the click.
void show_button(const std::string& name, const std::function<void()>& action, const std::string& tooltip,
                 const std::string& confirmation, const PopupButtons& popup_buttons) {
  if (auto& hook = widget_hooks().confirm_button) {
    hook(name, action, tooltip, confirmation, popup_buttons);
    return;
  }
  if (ImGui::Button(name.c_str()) && action) action();
}

// Without the hook neither body nor on_result is called.
void show_popup(const std::string& name, const std::function<void()>& body,
                const std::function<bool(const bool&)>& on_result, const PopupResultButtons& popup_buttons) {
  if (auto& hook = widget_hooks().confirm_popup) hook(name, body, on_result, popup_buttons);
}

// ---- State -------------------------------------------------------------------------

void keep_widget_state(std::function<void()> clear) { state_clearers().push_back(std::move(clear)); }

// Only the contents go; the tables and their clearers remain, so this can run again at the next
// reload. References into a table, such as a slider bound or a set's draft, do not survive the
// call.
void reset_widget_state() {
  for (const auto& clear : state_clearers()) clear();
}

std::map<std::string, float>& slider_ranges() { return kept_table<std::map<std::string, float>>(); }

// NaN needs its own test because it compares false with both limits and clamp would hand it back.
// An infinity, which "1e39" becomes as a float, is clamped to the limit.
float sane_bound(float bound, float fallback) {
  if (std::isnan(bound)) return fallback;
  return std::clamp(bound, -slider_bound_limit, slider_bound_limit);
}

// ---- Values --------------------------------------------------------------------------

bool is_link_member(const std::string& label) {
  // Goes by the visible text alone, so "parent##7" counts as a link whatever object it belongs to.
  const std::string shown = widget_detail::shown_text(label);
  return shown == "children" || shown == "parent";
}

template <>
bool tweak<bool>(bool& value, const std::string& label) {
  // The name is drawn as separate text and the checkbox is identified by address, so two members
  // with the same name do not share an id.
  ImGui::TextUnformatted(widget_detail::shown_text(label).c_str());
  ImGui::SameLine();
  ImGui::Checkbox(("##" + widget_detail::address_text(&value)).c_str(), &value);
  widget_detail::note("##" + widget_detail::address_text(&value));
  return true;
}

template <>
bool tweak<int32_t>(int32_t& value, const std::string& label) {
  ImGui::TextUnformatted(widget_detail::shown_text(label).c_str());
  const int32_t step = 1, fast_step = 100;
  // The leading "##" leaves no visible part, so the id is just "##" and the address, and the name
  // is not drawn a second time beside the field.
  const std::string id = widget_detail::id_of(&value, "##" + label);
  const bool changed = ImGui::InputScalar(id.c_str(), ImGuiDataType_S32, &value, &step, &fast_step, "%d");
  widget_detail::note(id);
  return changed;
}

namespace {

// The unsigned field: edited through one signed scratch for every field (only one has
// the keyboard at a time), so a negative entry can be seen and turned into 0.
template <class Count>
bool count_field(Count& value, const std::string& label, uint32_t least, uint32_t most) {
  // 64 bits wide, so a typed number past the 32-bit range is clamped to the top of the
  // range instead of wrapping around to a negative one.
  static int64_t scratch = 0;
  // Refilled from the value on each call, so nothing carries over from the field drawn before.
  scratch = static_cast<int64_t>(value);
  ImGui::TextUnformatted(widget_detail::shown_text(label).c_str());
  ImGui::SameLine();
  const int64_t step = 1, fast_step = 100;
  const std::string id = "##" + widget_detail::address_text(&value);
  const bool written = ImGui::InputScalar(id.c_str(), ImGuiDataType_S64, &scratch, &step, &fast_step, "%lld");
  widget_detail::note(id);
  if (!written) return false;
  // least must not exceed most, or clamp is undefined. With a range of 1 to 64, a typed -5 gives 1
  // and 500 gives 64; the result fits Count as long as most does.
  const int64_t bounded = std::clamp<int64_t>(scratch, least, most);
  value = static_cast<Count>(bounded);
  scratch = bounded;
  return true;
}

}  // namespace

bool tweak_count(uint32_t& value, const std::string& label, uint32_t least, uint32_t most) {
  return count_field(value, label, least, most);
}

bool tweak_count(int32_t& value, const std::string& label, uint32_t least, uint32_t most) {
  // Lowers the top to 2147483647, so the cast back to the signed member cannot overflow. A caller
  // asking for 4000000000 gets that limit instead.
  most = std::min<uint32_t>(most, static_cast<uint32_t>(std::numeric_limits<int32_t>::max()));
  return count_field(value, label, least, most);
}

template <>
bool tweak<uint32_t>(uint32_t& value, const std::string& label) {
  return tweak_count(value, label, 0, std::numeric_limits<uint32_t>::max());
}

template <>
bool tweak<float>(float& value, const std::string& label) {
  // try_emplace writes the default only for a value not seen since the last reset. The references
  // to both bounds stay valid, since inserting into a std::map does not move its elements.
  auto& ranges = slider_ranges();
  const std::string min_key = widget_detail::id_of(&value, "min");
  const std::string max_key = widget_detail::id_of(&value, "max");
  float& lower = ranges.try_emplace(min_key, default_lower_bound).first->second;
  float& upper = ranges.try_emplace(max_key, default_upper_bound).first->second;
  // Typed bounds ("1e39", "nan") and clicks past the limit would make the slider
  // assert; a bound stays finite, and the two stay in order.
  // A bound field being typed in writes its text back every frame, so the bounds are
  // put in order once it is left; the slider always gets them in order.
  const auto settle = [&lower, &upper](float old_lower, float old_upper, bool typing) {
    // The old values serve only a NaN bound, which goes back to what it was before the widgets
    // just drawn.
    lower = sane_bound(lower, old_lower);
    upper = sane_bound(upper, old_upper);
    // From -1.5 and 1.5, the fourth click on the lower ">>" makes the lower bound 2.5, and the
    // swap leaves 1.5 and 2.5. While a field is being typed in, a swap would move the half-typed
    // number into the other field.
    if (lower > upper && !typing) std::swap(lower, upper);
  };

  // These ids must be built from the same strings, in the same ID stack, as the two bound fields
  // below. If one label changed alone, typing in its field would go unnoticed and the bounds could
  // swap in the middle of an entry.
  const ImGuiID active = ImGui::GetActiveID();
  const bool typing = active != 0 && (active == ImGui::GetID(("####" + min_key).c_str()) ||
                                      active == ImGui::GetID(("####" + max_key).c_str()));
  float old_lower = lower, old_upper = upper;
  if (ImGui::SmallButton(("<<##" + min_key).c_str())) lower -= 1.0f;
  widget_detail::note("<<##" + min_key);
  ImGui::SameLine();
  ImGui::PushItemWidth(50.0f);
  ImGui::InputScalar(("####" + min_key).c_str(), ImGuiDataType_Float, &lower, nullptr, nullptr, "%.1f",
                     ImGuiInputTextFlags_CharsScientific);
  widget_detail::note("####" + min_key);
  ImGui::PopItemWidth();
  ImGui::SameLine();
  if (ImGui::SmallButton((">>##" + min_key).c_str())) lower += 1.0f;
  widget_detail::note(">>##" + min_key);
  settle(old_lower, old_upper, typing);

  ImGui::SameLine();
  ImGui::PushItemWidth(-150.0f);
  // While typing, the stored bounds may be reversed. With 20 typed as the lower bound and 1.5 as
  // the upper, the slider runs from 1.5 to 20 and the table keeps both as typed.
  const float slider_min = std::min(lower, upper), slider_max = std::max(lower, upper);
  // The member's name is drawn inside the slider as part of its number format, hence the escaping:
  // "gain%" becomes "gain%% %.3f".
  const std::string format = widget_detail::escape_format(widget_detail::shown_text(label)) + " %.3f";
  const bool changed = ImGui::SliderScalar(("##" + widget_detail::id_of(&value, label)).c_str(), ImGuiDataType_Float,
                                           &value, &slider_min, &slider_max, format.c_str());
  widget_detail::note("##" + widget_detail::id_of(&value, label));
  ImGui::PopItemWidth();

  // Taken again, because the first settle may have replaced or swapped the bounds.
  old_lower = lower, old_upper = upper;
  ImGui::SameLine();
  if (ImGui::SmallButton(("<<##" + max_key).c_str())) upper -= 1.0f;
  widget_detail::note("<<##" + max_key);
  ImGui::SameLine();
  ImGui::PushItemWidth(50.0f);
  ImGui::InputScalar(("####" + max_key).c_str(), ImGuiDataType_Float, &upper, nullptr, nullptr, "%.1f",
                     ImGuiInputTextFlags_CharsScientific);
  widget_detail::note("####" + max_key);
  ImGui::PopItemWidth();
  ImGui::SameLine();
  if (ImGui::SmallButton((">>##" + max_key).c_str())) upper += 1.0f;
  widget_detail::note(">>##" + max_key);
  settle(old_lower, old_upper, typing);
  // Reports the slider alone; moving a bound does not touch the value.
  return changed;
}

template <>
bool tweak<std::string>(std::string& value, const std::string& label) {
  const std::string shown = widget_detail::shown_text(label);
  if (is_link_member(label)) {
    // Shown only: re-parenting is the entity editor's drag.
    ImGui::TextUnformatted((shown + ": " + value).c_str());
    return false;
  }
  // An empty label draws the field alone, as the rename editor in tweak_set asks for.
  if (!label.empty()) {
    ImGui::TextUnformatted((shown + ":").c_str());
    ImGui::SameLine();
  }
  ImGui::InputText(("##" + widget_detail::address_text(&value)).c_str(), &value);
  widget_detail::note("##" + widget_detail::address_text(&value));
  return true;
}

template <>
bool tweak<Vector2D>(Vector2D& value, const std::string& label) {
  const std::string address = widget_detail::address_text(&value);
  ImGui::TextUnformatted(widget_detail::shown_text(label).c_str());
  ImGui::SameLine();
  ImGui::TextUnformatted("X:");
  float pair[2] = {value.x, value.y};
  // Equal minimum and maximum mean no limits to Dear ImGui. The value is written back only when
  // one of the two numbers changed.
  if (ImGui::DragFloat2(("##" + address).c_str(), pair, 1.0f, 0.0f, 0.0f, "%.3f")) value = {pair[0], pair[1]};

  auto& hooks = widget_hooks();
  // Both hooks are tested for being installed before has_renderer is called, since calling an
  // empty std::function throws.
  if (!hooks.has_renderer || !hooks.draw_ellipse || !hooks.has_renderer()) return true;
  auto& draw_ellipse = hooks.draw_ellipse;
  bool& dragging = kept_table<DragSwitches>().try_emplace(address, false).first->second;
  ImGui::Checkbox(("Enable Screen Dragging##" + address).c_str(), &dragging);
  widget_detail::note("Enable Screen Dragging##" + address);
  if (!dragging) return true;

  const ImGuiIO& io = ImGui::GetIO();
  // The drawing area's size in window units, as Dear ImGui reports the mouse; a
  // minimised window has no height, and without a mouse there is nothing to follow.
  const float width = io.DisplaySize.x;
  const float height = io.DisplaySize.y;
  if (!(height > 0.0f) || !ImGui::IsMousePosValid()) return true;
  // Converts window pixels to world units: the origin is the centre, y points up and the window's
  // height is 1. In a 1600 by 900 window, pixel (1250, 225) gives x = 1.389 - 0.889 = 0.5 and y =
  // -(0.25 - 0.5) = 0.25.
  const Vector2D mouse{io.MousePos.x / height - (width / height) * 0.5f, -(io.MousePos.y / height - 0.5f)};
  draw_ellipse(mouse, {0.01f, 0.01f});
  draw_ellipse(value, {0.1f, 0.1f});
  // The mouse has already moved this frame and the value has not. A jump that ends 0.05 or more
  // from the point, 45 pixels at a height of 900, therefore lets go of it.
  const float dx = mouse.x - value.x, dy = mouse.y - value.y;
  // A drag that began over an editor window (a slider, say) belongs to that window.
  if (std::sqrt(dx * dx + dy * dy) < drag_reach && ImGui::IsMouseDragging(ImGuiMouseButton_Left) &&
      !io.WantCaptureMouse) {
    // Adds the mouse's movement instead of its position, so the point keeps its offset from the
    // pointer. Dividing by the height matches the conversion above, and y is subtracted because
    // window y grows downwards.
    value.x += io.MouseDelta.x / height;
    value.y -= io.MouseDelta.y / height;
  }
  return true;
}

template <>
bool tweak<vec3>(vec3& value, const std::string& label) {
  ImGui::TextUnformatted(widget_detail::shown_text(label).c_str());
  // Edited as a copy, which reaches the value only when a field reports a change.
  float triple[3] = {value.x, value.y, value.z};
  if (!ImGui::InputFloat3(("##" + widget_detail::address_text(&value)).c_str(), triple)) return false;
  value = {triple[0], triple[1], triple[2]};
  return true;
}

bool show_string_combo(std::string& value, const std::string& label, const std::vector<std::string>& options,
                       const std::function<void(const std::string&)>& on_change) {
  ImGui::TextUnformatted(widget_detail::shown_text(label).c_str());
  ImGui::SameLine();
  // The preview is drawn by hand: a name from data may hold "##" or "%".
  const std::string id = "##" + widget_detail::address_text(&value);
  const bool open = ImGui::BeginCombo(id.c_str(), value.c_str(), ImGuiComboFlags_None);
  widget_detail::note(id);
  if (!open) return true;
  // The choice is copied and acted on after EndCombo, so on_change may alter the options or the
  // value without disturbing the loop that reads them.
  std::string chosen;
  bool picked = false;
  for (std::size_t i = 0; i < options.size(); ++i) {
    // The rows share one selectable id, so the index is what tells them apart, even for equal
    // texts.
    ImGui::PushID(static_cast<int>(i));
    if (widget_detail::plain_selectable(options[i], options[i] == value)) {
      chosen = options[i];
      picked = true;
    }
    ImGui::PopID();
  }
  ImGui::EndCombo();
  if (picked) {
    if (on_change) {
      on_change(chosen);
    } else {
      value = chosen;
    }
  }
  return true;
}

// ---- Sets ----------------------------------------------------------------------------

bool tweak_set(std::set<std::string>& values, const std::string& label) {
  const std::string shown = widget_detail::shown_text(label);
  ImGui::TextUnformatted((shown + ":").c_str());
  if (is_link_member(label)) {
    // Shown only: the children's own parent names are the other half of each link.
    for (const auto& value : values) ImGui::BulletText("%s", value.c_str());
    return false;
  }
  constexpr ImGuiTableFlags table_flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders;
  if (ImGui::BeginTable(widget_detail::id_of(&values, label).c_str(), 2, table_flags)) {
    constexpr ImGuiTableColumnFlags fixed = ImGuiTableColumnFlags_NoResize | ImGuiTableColumnFlags_NoHeaderLabel |
                                            ImGuiTableColumnFlags_DefaultSort;
    ImGui::TableSetupColumn(widget_detail::id_of(&values, "##name").c_str(),
                            ImGuiTableColumnFlags_WidthStretch | fixed);
    ImGui::TableSetupColumn(widget_detail::id_of(&values, "##del").c_str(), ImGuiTableColumnFlags_WidthFixed | fixed);
    // Changes are gathered as copies and applied after the loop: erasing an element here would
    // invalidate the iterator and the row's references to it.
    std::vector<std::string> removed, inserted;
    for (const auto& element : values) {
      // Elements of a std::set do not move, so the address names the same row from frame to frame
      // while others are added or removed.
      const std::string id = widget_detail::address_text(&element);
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      show_confirmation_editor<std::string>(
          id, [&element] { return element; },
          [&](const std::string& text) {
            // True closes the row's editor and false leaves it open with the typed text. An
            // unchanged name is accepted with nothing to do; an empty one or one already in the
            // set is refused.
            if (text == element) return true;
            if (text.empty() || values.count(text)) return false;
            removed.push_back(element);
            inserted.push_back(text);
            return true;
          },
          [&element] { ImGui::TextUnformatted(element.c_str()); },
          [](std::string& buffer) { tweak(buffer, std::string()); }, "Edit", "Apply");
      ImGui::TableNextColumn();
      show_button("delete##" + id, [&removed, &element] { removed.push_back(element); });
    }
    // Renaming "a" to "b" arrives as one removal and one insertion, and takes effect here.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) values.erase(*it);
    for (auto it = inserted.rbegin(); it != inserted.rend(); ++it) values.insert(*it);
    ImGui::EndTable();
  }
  // "+" adds the name typed beside it: an empty name would save a child or a system
  // that does not exist.
  std::string& draft = kept_table<SetDrafts>()[widget_detail::address_text(&values)];
  ImGui::SetNextItemWidth(150.0f);
  ImGui::InputText(("##new_" + widget_detail::address_text(&values)).c_str(), &draft);
  widget_detail::note("##new_" + widget_detail::address_text(&values));
  ImGui::SameLine();
  // Worked out after the input field, so a name typed in this frame already counts.
  const bool addable = !draft.empty() && !values.count(draft);
  ImGui::BeginDisabled(!addable);
  show_button("+##" + widget_detail::address_text(&values), [&values, &draft] {
    // insert tells whether the name was new; the draft is cleared only then, so a refused name
    // stays in the field.
    if (draft.empty() || !values.insert(draft).second) return;
    draft.clear();
  }, "create new");
  ImGui::EndDisabled();
  return true;
}

// ---- Objects ---------------------------------------------------------------------------

bool tweak_object(const std::shared_ptr<Object>& object, const std::string& label) {
  // Each missing link, be it object, registry or builder, ends in false with nothing drawn.
  if (!object) return false;
  auto registry = object->get_registry();
  if (!registry) return false;
  auto builder = registry->get_builder(object->type_name());
  if (!builder) return false;
  // The label becomes the suffix of the member labels: "mass" under "body##7" is passed on as
  // "mass##body##7" and still shows as "mass".
  return builder->tweak(object, label);
}

}  // namespace Corvale::editor
