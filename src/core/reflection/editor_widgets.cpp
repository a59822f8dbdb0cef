#include "core/reflection/editor_widgets.hpp"

#include "core/ecs/object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/reflection/builder.hpp"

#include <imgui_stdlib.h>

#include <vector>

namespace Corvale::editor {

bool tweak_object(const std::shared_ptr<Object>& object, const std::string& label) {
  if (!object) return false;
  auto registry = object->get_registry();
  if (!registry) return false;
  auto builder = registry->get_builder(object->type_name());
  if (!builder) return false;
  bool changed = false;
  if (ImGui::TreeNode((object->name + "##" + label).c_str())) {
    changed = builder->tweak(object, label);
    ImGui::TreePop();
  }
  return changed;
}

template <>
bool tweak<bool>(bool& value, const std::string& label) {
  return ImGui::Checkbox(label.c_str(), &value);
}

template <>
bool tweak<int32_t>(int32_t& value, const std::string& label) {
  return ImGui::InputInt(label.c_str(), &value);
}

template <>
bool tweak<uint32_t>(uint32_t& value, const std::string& label) {
  return ImGui::InputScalar(label.c_str(), ImGuiDataType_U32, &value);
}

template <>
bool tweak<float>(float& value, const std::string& label) {
  return ImGui::InputFloat(label.c_str(), &value);
}

template <>
bool tweak<std::string>(std::string& value, const std::string& label) {
  return ImGui::InputText(label.c_str(), &value);
}

template <>
bool tweak<Vector2D>(Vector2D& value, const std::string& label) {
  float pair[2] = {value.x, value.y};
  if (!ImGui::InputFloat2(label.c_str(), pair)) return false;
  value = {pair[0], pair[1]};
  return true;
}

template <>
bool tweak<vec3>(vec3& value, const std::string& label) {
  float triple[3] = {value.x, value.y, value.z};
  if (!ImGui::InputFloat3(label.c_str(), triple)) return false;
  value = {triple[0], triple[1], triple[2]};
  return true;
}

bool tweak_set(std::set<std::string>& values, const std::string& label) {
  bool changed = false;
  ImGui::PushID(label.c_str());
  ImGui::TextUnformatted(label.substr(0, label.find("##")).c_str());
  std::vector<std::string> removed;
  for (const auto& value : values) {
    ImGui::PushID(value.c_str());
    if (ImGui::SmallButton("-")) removed.push_back(value);
    ImGui::SameLine();
    ImGui::TextUnformatted(value.c_str());
    ImGui::PopID();
  }
  for (const auto& value : removed) values.erase(value);
  changed = !removed.empty();
  // One text being typed for every set widget: only one field has the keyboard.
  static std::string pending;
  ImGui::InputText("##new", &pending);
  ImGui::SameLine();
  if (ImGui::SmallButton("+") && !pending.empty()) {
    changed |= values.insert(pending).second;
    pending.clear();
  }
  ImGui::PopID();
  return changed;
}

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

}  // namespace Corvale::editor
