/*
 * Draws the creation forms and turns a filled form into an object through the registry of its
 * category. Half-filled settings live in one table keyed by form id; show_object_creator finds or
 * adds the entry, picks a layout and leaves the fields to draw_form, which ends on every path in
 * the finish callback that draws the buttons. Create and Cancel erase the entry before they call
 * on_create. creation_refusal is the shared gate: it disables the button and is asked again when
 * the object is made.
 */
#include "editor/widgets/object_creator.hpp"

#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "editor/data_writer.hpp"
#include "editor/saved_state.hpp"

#include <imgui.h>

#include <map>

namespace Corvale::editor {

const std::string none_option = "-none-";

const std::vector<std::string>& object_categories() {
  static const std::vector<std::string> categories{"entity", "component", "system"};
  return categories;
}

namespace {

const ImVec4 refusal_colour(0.8f, 0.3f, 0.3f, 1.0f);

using Finish = std::function<bool(bool complete)>;

// Which fields a form shows. Without name_always the name field is left out for the category
// "component"; the emitter layout sets it, so its form asks for a name even then.
struct FormLayout {
  bool choose_category = false;
  bool choose_type = false;
  bool name_always = false;
};

const std::map<std::string, FormLayout>& form_layouts() {
  static const std::map<std::string, FormLayout> layouts{
      {"object", {true, true, false}},
      {"component", {false, true, false}},
      {"emitter", {false, false, true}},
  };
  return layouts;
}

// The form's state, and what its caller fixed when it was first shown.
struct Form {
  CreatorSetting setting;
  bool category_fixed = false;
  bool type_fixed = false;
};

// Map nodes do not move, so a reference or pointer to one form survives the adding of others and
// ends only when that form is erased or the table is cleared.
std::map<std::string, Form>& forms() {
  static std::map<std::string, Form> table;
  return table;
}

std::shared_ptr<RegistryBase> find_registry(const std::shared_ptr<Engine>& engine, const std::string& category) {
  auto found = engine->registries.find(category);
  return found == engine->registries.end() ? nullptr : found->second;
}

bool is_placeholder(const std::string& name) { return name.empty() || name == none_option; }

// Searches the registries of all categories, and archetypes as well as live objects: a new entity
// cannot take the name of a component's archetype.
bool name_in_use(const std::shared_ptr<Engine>& engine, const std::string& name) {
  for (const auto& [category, registry] : engine->registries) {
    if (!registry) continue;
    if (!registry->get(name).expired() || !registry->get_archetype(name).expired()) return true;
  }
  return false;
}

void show_refusal(const std::string& text) {
  if (text.empty()) return;
  ImGui::PushStyleColor(ImGuiCol_Text, refusal_colour);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopStyleColor();
}

// Each choice narrows the next: the category gives the registry, the registry its types, the type
// its archetypes. Leaving early through finish(false) still draws both buttons, with Create
// disabled, so the form can be cancelled.
bool draw_form(const FormLayout& layout, Form& form, const Finish& finish) {
  CreatorSetting& setting = form.setting;
  auto engine = Engine::existing().lock();
  if (!engine) return finish(false);
  if (layout.choose_category) {
    if (form.category_fixed) {
      ImGui::TextUnformatted(("Class: " + setting.category).c_str());
    } else {
      const std::string before = setting.category;
      show_string_combo(setting.category, "Class", object_categories());
      // The archetype was chosen from the former category's registry. The type is kept, and if the
      // new registry has no builder for it, the check further down holds the form back until
      // another is picked.
      if (setting.category != before) setting.inherit = none_option;
    }
  }
  auto registry = find_registry(engine, setting.category);
  if (!registry) return finish(false);
  if (layout.choose_type) {
    if (form.type_fixed) {
      ImGui::TextUnformatted(("Type: " + setting.type).c_str());
    } else {
      std::vector<std::string> types;
      for (const auto& [key, builder] : registry->builders) types.push_back(key);
      const std::string before = setting.type;
      show_string_combo(setting.type, "Type", types);
      // An archetype of the former type would make an object of that type.
      if (setting.type != before) setting.inherit = none_option;
    }
  }
  if (!registry->builders.count(setting.type)) return finish(false);
  if (layout.name_always || setting.category != "component") tweak(setting.name, "Name");
  std::vector<std::string> archetypes{none_option};
  registry->for_each_archetype([&](const std::shared_ptr<Object>& archetype) {
    // Compares exact type names, so an archetype of a derived type is not offered.
    if (archetype && archetype->type_name() == setting.type) archetypes.push_back(archetype->name);
  });
  show_string_combo(setting.inherit, "Inherit: ", archetypes);
  return finish(true);
}

}  // namespace

std::string creation_refusal(const CreatorSetting& setting) {
  auto engine = Engine::existing().lock();
  if (!engine) return "no engine";
  auto registry = find_registry(engine, setting.category);
  if (!registry) return "unknown class";
  if (!registry->builders.count(setting.type)) return "unregistered type";
  // A missing name passes before the name checks, because creation replaces it with a generated
  // one.
  if (is_placeholder(setting.name)) return {};
  // The name becomes a file name when the data is saved.
  if (!is_safe_name(setting.name)) return "invalid name";
  // Creating under a held name would replace that object, and the next save its file.
  if (name_in_use(engine, setting.name)) return "name in use";
  return {};
}

std::weak_ptr<Object> create_object_from_setting(CreatorSetting& setting) {
  auto engine = Engine::existing().lock();
  if (!engine) return {};
  auto registry = find_registry(engine, setting.category);
  if (!registry) return {};
  // Both placeholders are cleared in the caller's setting before the check, so they stay cleared
  // even when the setting is then refused.
  if (setting.name == none_option) setting.name.clear();
  if (setting.inherit == none_option) setting.inherit.clear();
  if (!creation_refusal(setting).empty()) return {};
  if (setting.name.empty()) setting.name = generate_unique_id("CVID");
  auto made = setting.inherit.empty() ? registry->create(setting.type, setting.name)
                                      : registry->create(setting.type, setting.name, setting.inherit);
  SavedState::get().note_made(made.lock());
  return made;
}

bool show_object_creator(const std::string& id, const std::string& category, const std::string& type,
                         const std::function<bool(const std::shared_ptr<Object>&)>& on_create) {
  auto stored = forms().find(id);
  if (stored == forms().end()) {
    Form form;
    // The caller's category and type count only here; while the entry exists, later calls with
    // other values do not change it.
    form.setting = {category, type, none_option, none_option};
    form.category_fixed = !category.empty();
    form.type_fixed = !type.empty();
    stored = forms().emplace(id, form).first;
  }
  const auto& layouts = form_layouts();
  // The type is tried before the category: type "emitter" gets the emitter layout even under
  // "component", another type under "component" gets the component layout, and "entity" falls
  // through to "object".
  auto layout = layouts.find(type);
  if (layout == layouts.end()) layout = layouts.find(category);
  if (layout == layouts.end()) layout = layouts.find("object");

  Form& form = stored->second;
  const auto finish = [&](bool complete) {
    ImGui::Separator();
    // An incomplete form shows no reason, just a disabled button. The text is computed before the
    // buttons because they may erase the form.
    const std::string refusal = complete ? creation_refusal(form.setting) : std::string();
    ImGui::BeginDisabled(!complete || !refusal.empty());
    show_button("Create##" + id, [&] {
      CreatorSetting setting = form.setting;
      auto made = create_object_from_setting(setting).lock();
      // This ends the life of `form`, so nothing after it may use that reference. Erasing before
      // the callback lets on_create open the same id again with fresh defaults.
      forms().erase(id);
      if (on_create) on_create(made);
    });
    ImGui::EndDisabled();
    ImGui::SameLine();
    show_button("Cancel##" + id, [&] {
      forms().erase(id);
      if (on_create) on_create(nullptr);
    });
    show_refusal(refusal);
    return true;
  };
  return draw_form(layout->second, form, finish);
}

const CreatorSetting* find_creator_setting(const std::string& id) {
  auto found = forms().find(id);
  return found == forms().end() ? nullptr : &found->second.setting;
}

void reset_object_creators() { forms().clear(); }

}  // namespace Corvale::editor
