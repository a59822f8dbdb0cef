/*
 * Draws the forms that define particle clouds and waves, and judges in the same pass whether the
 * values may be created. Each editor draws its fields and returns a verdict; show_form wraps it
 * with a draft and disables Create while the verdict is false. The two public forms each keep one
 * static draft, shared by all labels of that kind. Create and Cancel both start a fresh draft and
 * then report through done, with null for a cancel.
 */
#include "editor/widgets/particle_forms.hpp"

#include "core/engine.hpp"
#include "core/graphics/graphics.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "editor/widgets/image_selector.hpp"

#include <imgui.h>

#include <algorithm>
#include <vector>

namespace Corvale::editor {

namespace {

const ImVec4 warning_colour(0.8f, 0.3f, 0.3f, 1.0f);

constexpr const char* rand_reset_tooltip =
    "Controls whether a particle wave resets the random generator.\n\nDisable this to use fresh random values;\n"
    "Enable this to allow random values to coincide between waves, ie for particles that are consistent between "
    "waves\n(like rain splashes after the droplet fall).";

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void warn(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, warning_colour);
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

bool cloud_name_taken(const Graphics& graphics, const std::string& name) {
  bool taken = false;
  graphics.for_each_cloud([&](const std::string& held) { taken |= held == name; });
  if (taken) return true;
  // Clouds still waiting in the particle settings are made on the next start: a new
  // seed of that name would replace them.
  if (auto particles = Engine::get_system<ParticleSystem>().lock()) {
    for (const auto& [key, seed] : particles->clouds) {
      // A waiting seed may be filed under a key that differs from its name, and both count: key
      // "rain" holding a seed named "storm" blocks both names.
      if (key == name || seed.name == name) return true;
    }
  }
  return false;
}

template <class T, class Editor>
void show_form(const std::string& label, std::shared_ptr<T>& draft, Editor&& editor,
               const std::function<bool(const std::shared_ptr<T>&)>& done) {
  if (!draft) draft = std::make_shared<T>();
  const bool valid = editor(*draft);
  ImGui::BeginDisabled(!valid);
  show_button("Create##" + label, [&] {
    // The draft is moved out and replaced before the callback runs, so the form no longer edits
    // the object it hands over, and done may safely show the form again.
    auto made = std::move(draft);
    draft = std::make_shared<T>();
    if (done) done(made);
  });
  ImGui::EndDisabled();
  ImGui::SameLine();
  show_button("Cancel##" + label, [&] {
    draft = std::make_shared<T>();
    if (done) done(nullptr);
  });
}

}  // namespace

// A missing name is noted and the other fields are still drawn, while a conflicting name hides
// them until it is changed. Their values stay in the seed meanwhile.
bool show_cloudseed_editor(const std::string& label, CloudSeed& seed) {
  (void)label;
  bool valid = true;
  tweak(seed.name, "Name:");
  if (seed.name.empty()) {
    warn("Name required");
    valid = false;
  }
  auto graphics = Graphics::existing().lock();
  if (!graphics) return valid;
  if (cloud_name_taken(*graphics, seed.name)) {
    warn("Conflicting Name");
    return false;
  }
  const std::vector<std::string> scenes = get_scene_names();
  show_string_combo(seed.scene, "Scene:", scenes);
  // The seed may hold a scene that is empty or no longer exists, so the combo alone proves
  // nothing. Combo and check use the same list, which keeps them in agreement within the frame.
  if (!contains(scenes, seed.scene)) valid = false;
  tweak(seed.depth_offset, "Depth Offset:");
  show_image_selector(seed.asset_path, "Image:");
  const std::vector<std::string> shaders = get_shader_names();
  show_string_combo(seed.shader_name, "Shader:", shaders);
  if (!contains(shaders, seed.shader_name)) valid = false;
  tweak_count(seed.frames, "Animation Frames:", 1, max_sheet_cells);
  tweak_count(seed.columns, "Animation Sheet Columns:", 1, max_sheet_cells);
  // Repeats the lower bound for a seed that arrives with 0.
  if (seed.frames < 1 || seed.columns < 1) valid = false;
  return valid;
}

bool show_wave_editor(const std::string& label, Wave& wave) {
  auto engine = Engine::existing().lock();
  auto graphics = Graphics::existing().lock();
  auto particles = Engine::get_system<ParticleSystem>().lock();
  if (!engine || !graphics || !particles) return true;
  const std::vector<std::string> functions = particles->get_wave_functions();
  // ImGui hides the text after "##" but includes it in the widget's identity, so waves with
  // different labels can share a window.
  show_string_combo(wave.emitter, "Emitter Function:##" + label, functions);
  bool valid = contains(functions, wave.emitter);
  const std::vector<std::string> clouds = particles->get_particle_clouds();
  show_string_combo(wave.cloud, "Particle Cloud:##" + label, clouds);
  if (!contains(clouds, wave.cloud)) valid = false;
  tweak_count(wave.size, "Particle Count:##" + label, 0, max_wave_size);
  // The limit itself passes: 100000 particles are accepted, 100001 are not, and 0 is allowed.
  if (wave.size > max_wave_size) valid = false;
  tweak(wave.rand_reset, "Reset random seed:##" + label);
  // Refers to the item drawn last, so it must directly follow the field above. The flag lets the
  // tooltip appear on a disabled field too.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", rand_reset_tooltip);
  return valid;
}

void show_cloud_form(const std::string& label, const std::function<bool(const std::shared_ptr<CloudSeed>&)>& done) {
  static std::shared_ptr<CloudSeed> draft;
  show_form<CloudSeed>(label, draft, [](CloudSeed& seed) { return show_cloudseed_editor({}, seed); }, done);
}

void show_wave_form(const std::string& label, const std::function<bool(const std::shared_ptr<Wave>&)>& done) {
  static std::shared_ptr<Wave> draft;
  show_form<Wave>(label, draft, [&label](Wave& wave) { return show_wave_editor(label, wave); }, done);
}

}  // namespace Corvale::editor
