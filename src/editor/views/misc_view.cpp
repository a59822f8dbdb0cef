/*
 * Draws a panel of buttons, sliders and a noise plot that act on the running game. The actions
 * fetch the engine, window or system they need at the moment they run, and do nothing when it is
 * absent. Buttons go through the editor's confirm button, while the shake controls write directly
 * into the component attached to the garden scene. The noise plot touches no game state; its
 * samples live in the view and its seed in a global.
 */
#include "editor/views/misc_view.hpp"

#include "components/shake_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/event_system.hpp"
#include "core/engine.hpp"
#include "editor/confirm_button.hpp"
#include "editor/saved_state.hpp"
#include "editor/editor_system.hpp"
#include "editor/views/tweak_system.hpp"
#include "game/components/dirt_component.hpp"
#include "game/systems/day_system.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/plant_system.hpp"
#include "platform/window.hpp"
#include "systems/particle_system.hpp"
#include "utility/filesystem.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

#include <imgui.h>

#include <algorithm>

namespace Corvale::editor {

float noise_plot_seed = 0.0f;

namespace {

constexpr const char* garden_scene = "level_garden";
constexpr const char* stand_in_name = "test_ent";

// The actions given below capture nothing, being plain lambdas or static methods, so they do not
// depend on the view's lifetime. A new one that captures the view would.
void button(const std::string& label, const std::function<void()>& action) {
  show_confirm_button(label, action, "", "", {});
}

void float_slider(const char* label, float& value, float least, float most) {
  ImGui::SliderFloat(label, &value, least, most, "%.3f");
  note_item(label);
}

}  // namespace

// Runs every frame through draw_shake_controls, so showing the panel is enough to attach a shake.
// The has_component test keeps later frames from making another.
std::shared_ptr<ShakeComponent> garden_shake() {
  auto engine = Engine::existing().lock();
  if (!engine) return nullptr;
  auto scene = engine->get_scene(garden_scene).lock();
  if (!scene) return nullptr;
  if (!scene->has_component<ShakeComponent>()) {
    auto made = Engine::create<ShakeComponent>(generate_unique_id("CVID"), std::string()).lock();
    if (!made) return nullptr;
    // A trial: made outside the designer's edits, so no save writes it.
    scene->add_component(made);
  }
  return scene->get_component<ShakeComponent>();
}

void MiscView::bump_garden() {
  log_info(log_category(), "Shake invoked from editor");
  // A trauma of 0.2 becomes 0.7, while 0.7 would reach 1.2 and is held at 1.
  if (auto shake = garden_shake()) shake->trauma = std::clamp(shake->trauma + 0.5f, 0.0f, 1.0f);
}

void MiscView::sow_everywhere(const std::string& type) {
  auto plants = Engine::get_system<game::PlantSystem>().lock();
  auto garden = Engine::get_system<game::GardenSystem>().lock();
  if (!plants || !garden) return;
  // Walks the objects of the garden system and skips those that are no game objects. Every
  // remaining one is offered the seed, but only those with a dirt component are watered.
  garden->for_each_object([&](std::shared_ptr<Object> subscriber) {
    auto object = std::dynamic_pointer_cast<GameObject>(subscriber);
    if (!object) return;
    plants->place_seed(object, type, true);
    if (auto dirt = object->get_component<game::DirtComponent>()) dirt->hydration = 1.0f;
  });
}

void MiscView::fire_special_event(const std::string& event_name) {
  log_info(log_category(), "Button in IMGUI was pressed!");
  auto engine = Engine::existing().lock();
  auto events = Engine::get_system<EventSystem>().lock();
  if (!engine || !events) return;
  // The stand-in replaces only an earlier stand-in: an object of that name from the
  // data is the designer's, and stays. Made outside the designer's edits, it is never
  // saved.
  auto earlier = engine->get_game_object(stand_in_name).lock();
  if (!earlier || !SavedState::get().is_saved(earlier)) {
    if (auto stand_in = Engine::create<GameObject>(stand_in_name, std::string()).lock()) {
      if (auto transform = Engine::create<TransformComponent>(generate_unique_id("CVID"), std::string()).lock()) {
        stand_in->add_component(transform);
      }
    }
  }
  events->trigger(event_name, Event{});
}

// Looks up "mirel" in the "entity" registry, has the entity's own registry turn it into tokens,
// and writes them joined to mirel.json under the desktop root. Any missing step ends it without a
// file.
void MiscView::dump_mirel() {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  auto found = engine->registries.find("entity");
  if (found == engine->registries.end() || !found->second) return;
  auto mirel = found->second->get("mirel").lock();
  if (!mirel) return;
  auto registry = mirel->get_registry();
  if (!registry) return;
  json::Tokens tokens;
  registry->serialize(tokens, mirel, false);
  // A failed write is not reported: the dump is a convenience.
  filesystem::write_text(PathRoot::desktop, "mirel.json", join_tokens(tokens));
}

void MiscView::on_update(float) {
  button("Reload Lua", [] {
    log_info(log_category(), "Lua reset invoked from editor");
    if (auto engine = Engine::existing().lock()) engine->load_lua_functions();
  });
  button("Dump Mirel JSON", &MiscView::dump_mirel);
  button("Bump Garden", &MiscView::bump_garden);
  draw_shake_controls();
  const bool plot = ImGui::TreeNode("Perlin Noise:");
  note_item("Perlin Noise:");
  if (plot) {
    draw_noise_plot();
    ImGui::TreePop();
  }
  button("Plant Starfruit", [] { sow_everywhere("starfruit_plant"); });
  button("Plant Pumpkins", [] { sow_everywhere("pumpkin_plant"); });
  button("Plant Mangos", [] { sow_everywhere("mangosteen_plant"); });
  button("Plant Dragonfruits", [] { sow_everywhere("dragonfruit_plant"); });
  button("Spawn Particle", [] { fire_special_event("on_big_pumpy_harvest"); });
  button("Spawn Shower", [] { fire_special_event("on_lotta_starfruit"); });
  button("Spawn Fire", [] { fire_special_event("on_dragonfruit_center"); });
  button("Spawn storm", [] { fire_special_event("on_mangosteen_corners"); });
  button("Spawn Zidedid", [] { fire_special_event("on_achievements_complete"); });
  button("Spawn Particles", [] {
    log_info(log_category(), "Button in IMGUI was pressed!");
    if (auto events = Engine::get_system<EventSystem>().lock()) events->trigger("on_misc_button_particles", Event{});
  });
  // Only sets the engine's flag; "Unsuspend Game" further down clears it.
  button("Suspend Game", [] {
    log_info(log_category(), "Button in IMGUI was pressed!");
    if (auto engine = Engine::existing().lock()) engine->suspended = true;
  });
  button("set to windowed", [] {
    log_info(log_category(), "IMGUI setting windowed");
    // Both the window and its platform part must exist before the state is set.
    if (auto window = Window::existing().lock(); window && window->platform) window->platform->set_state(WindowState::windowed);
  });
  button("set to fullscreen", [] {
    log_info(log_category(), "IMGUI setting fullscreen");
    if (auto window = Window::existing().lock(); window && window->platform) {
      window->platform->set_state(WindowState::fullscreen);
    }
  });
  button("Unsuspend Game", [] {
    log_info(log_category(), "Button in IMGUI was pressed!");
    if (auto engine = Engine::existing().lock()) engine->suspended = false;
  });
  draw_engine_controls();
}

void MiscView::draw_shake_controls() {
  // The controls below edit the live component, so a change takes hold without a separate apply
  // step.
  auto shake = garden_shake();
  if (!shake) return;
  float_slider("GardenShake", shake->trauma, 0.0f, 1.0f);
  float_slider("ShakeFrequency", shake->frequency, 0.0f, 10.0f);
  ImGui::Checkbox("ShakeDecay", &shake->decay);
  note_item("ShakeDecay");
  float_slider("ShakeTarget", shake->target, 0.0f, 1.0f);
  // Dragging changes the seed by 1 per pixel, between 0 and 1000.
  ImGui::DragFloat("ShakeSeed", &shake->seed, 1.0f, 0.0f, 1000.0f, "%.3f");
  note_item("ShakeSeed");
}

void MiscView::draw_noise_plot() {
  float_slider("Plot Seed:", noise_plot_seed, 0.0f, 10.0f);
  // Must come before the plots: the slices are empty until the first update, yet PlotLines is told
  // to read 1000 values from each.
  slices.update(noise_plot_seed);
  // A width of 0 leaves the choice to Dear ImGui; the height is two lines of text.
  const ImVec2 plot_size(0.0f, ImGui::GetFontSize() * 2.0f);
  ImGui::PlotLines("Perlin Slice Y:", slices.along_y().data(), NoiseSlices::count, 0, nullptr, -1.0f, 1.0f, plot_size);
  ImGui::PlotLines("Perlin Slice X:", slices.along_x().data(), NoiseSlices::count, 0, nullptr, -1.0f, 1.0f, plot_size);
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  picture.draw(*ImGui::GetWindowDrawList(), corner);
  // Drawing into the list does not move the layout cursor. The dummy takes up the picture's 250 x
  // 250 pixels, so that the next widgets land below it and not on top.
  ImGui::Dummy(ImVec2(static_cast<float>(NoisePicture::side), static_cast<float>(NoisePicture::side)));
}

void MiscView::draw_engine_controls() {
  if (Engine::existing().expired()) return;
  if (auto editor = Engine::get_system<EditorSystem>().lock()) {
    ImGui::Checkbox("Should Systems Render?", &editor->render_systems);
    note_item("Should Systems Render?");
  }
  if (auto day = Engine::get_system<game::DaySystem>().lock()) {
    // The slider works on a copy, and set_progress is called only when it reports a change, so
    // merely showing the day's progress never writes it back.
    float progress = day->day_progress();
    if (ImGui::SliderFloat("Day Progress:", &progress, 0.0f, 1.0f, "%.3f")) day->set_progress(progress);
    note_item("Day Progress:");
  }
  if (auto particles = Engine::get_system<ParticleSystem>().lock()) tweak_system<ParticleSystem>(particles, "particle");
}

}  // namespace Corvale::editor
