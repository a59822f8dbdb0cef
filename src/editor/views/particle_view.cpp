/*
 * Draws the designer for the running ParticleSystem, editing its own emitters, waves, event
 * triggers and cloud descriptions in place. on_update draws the emitter choice first, then the
 * waves of the chosen emitter, the triggers and the point clouds, so that a choice can show in the
 * rows below it in the same frame. Clicks that reorder or delete entries are collected while a
 * table is drawn and applied after its last row. Firing compares the clouds the waves name with
 * the system's list before anything is spawned at preview_location.
 */
#include "editor/views/particle_view.hpp"

#include "components/emitter_component.hpp"
#include "components/wave.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"
#include "core/graphics/graphics.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "core/reflection/member_watch.hpp"
#include "editor/confirm_button.hpp"
#include "editor/editor_system.hpp"
#include "editor/views/tweak_system.hpp"
#include "editor/widgets/file_selector.hpp"
#include "editor/widgets/image_selector.hpp"
#include "editor/widgets/particle_forms.hpp"
#include "systems/particle_system.hpp"
#include "utility/log.hpp"

#include <imgui.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace Corvale::editor {

namespace {

// Doubles as the first entry of the emitter combo and as the value of emitter_name while nothing
// is chosen. It must match the member's default in the header.
constexpr const char* no_emitter = "-select-";
const ImVec4 refusal_colour(0.8f, 0.3f, 0.3f, 1.0f);

// Exact, case-sensitive match; an empty list gives false.
bool holds_cloud(const std::vector<std::string>& clouds, const std::string& name) {
  return std::find(clouds.begin(), clouds.end(), name) != clouds.end();
}

void separators(int count) {
  for (int i = 0; i < count; ++i) ImGui::Separator();
}

// A count that a sheet divides its texture by: at least 1, and not absurd.
void cell_field(const char* label, int32_t& value) {
  // InputInt accepts any int, so a typed 0 or -3 stays in value until the clamp below turns it
  // into 1. The clamp runs whenever the field is drawn, so a stored value out of range is
  // corrected as soon as its row is expanded, with no typing needed.
  ImGui::InputInt(label, &value);
  note_item(label);
  value = std::clamp<int32_t>(value, 1, static_cast<int32_t>(max_sheet_cells));
}

}  // namespace

// Each opening starts at the default location with no emitter chosen. The name and the pointer are
// reset together, because fire_current looks up the name while draw_waves shows the pointer.
void ParticleView::on_open() {
  preview_location = Vector2D();
  emitter_name = no_emitter;
  emitter.reset();
}

void ParticleView::fire_wave(ParticleSystem& particles, const Wave& wave) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  // Checked here as well as in fire_current, since the Fire button of a row calls this directly.
  if (!holds_cloud(particles.get_particle_clouds(), wave.cloud)) {
    log_warn(log_category(), "The wave of {} names the cloud {}, which does not exist; it is skipped", wave.emitter,
             wave.cloud);
    return;
  }
  particles.spawn_wave_at(engine->game_time, preview_location, wave);
}

void ParticleView::fire_current(ParticleSystem& particles) {
  // Looked up by name in the system at the moment of firing, not taken from the emitter member.
  auto listed = particles.emitters.find(emitter_name);
  if (listed == particles.emitters.end() || !listed->second) return;  // no emitter of that name: nothing
  // A copy, so the loop at the end walks its own vector whatever spawning does to the emitter.
  const std::vector<Wave> waves = listed->second->waves;
  const std::vector<std::string> clouds = particles.get_particle_clouds();
  // An emitter without waves counts as complete, as all_of is true for an empty range. With waves
  // on clouds a, b and c where b is gone, complete is false: the loop below spawns a and c one by
  // one, and fire_wave logs b.
  const bool complete =
      std::all_of(waves.begin(), waves.end(), [&clouds](const Wave& wave) { return holds_cloud(clouds, wave.cloud); });
  if (complete) {
    particles.fire_emitter_at(emitter_name, preview_location);
    return;
  }
  for (const Wave& wave : waves) fire_wave(particles, wave);
}

void ParticleView::on_close() { emitter.reset(); }

void ParticleView::on_update(float) {
  auto engine = Engine::existing().lock();
  auto graphics = Graphics::existing().lock();
  auto particles = Engine::get_system<ParticleSystem>().lock();
  // All three must exist before anything is drawn; the locked pointers then keep them alive until
  // this method returns.
  if (!engine || !graphics || !particles) return;
  // The emitters, waves, clouds and events edited below are the designer's.
  const MemberWatch watch(std::static_pointer_cast<Object>(particles));

  ImGui::TextUnformatted("Preview Settings:");
  ImGui::SameLine();
  tweak<Vector2D>(preview_location, "Preview Location");
  separators(2);
  ImGui::TextUnformatted("Particle System:");
  separators(1);

  draw_emitter_choice(*particles);
  // Tested after the choice is drawn, as a callback in there may set or clear emitter.
  if (emitter) draw_waves(*particles);

  separators(2);
  tweak_string_map(particles->events, "Emitter Event Triggers:");
  separators(2);

  draw_point_clouds(*particles);

  separators(3);
  if (ImGui::Selectable("Raw View", show_raw_view)) show_raw_view = !show_raw_view;
  note_item("Raw View");
  // The result is ignored: without a builder for the system's type the raw view just stays empty.
  if (show_raw_view) tweak_system<ParticleSystem>(particles, "Particle System");

  // While the systems render, the particle system queues its clouds itself; a second
  // queueing would draw every cloud twice.
  auto editor = Engine::get_system<EditorSystem>().lock();
  // Needs an editor system that has render_systems off; with no editor system at all, nothing is
  // rendered from here.
  if (editor && !editor->render_systems) particles->render();
}

void ParticleView::draw_emitter_choice(ParticleSystem& particles) {
  ImGui::TextUnformatted("Emitter:");
  ImGui::SameLine();
  // Rebuilt each frame from the system's map, so emitters added or removed elsewhere are followed.
  std::vector<std::string> options{no_emitter};
  for (const auto& [name, held] : particles.emitters) options.push_back(name);
  // Choosing the first entry finds no emitter and leaves the pointer null, which hides the waves
  // and the Fire button. Pointer and name are written together here and in the add callback, since
  // the wave table uses one and firing the other.
  show_string_combo(emitter_name, "##emitter choice", options, [this, &particles](const std::string& chosen) {
    auto found = particles.emitters.find(chosen);
    emitter = found == particles.emitters.end() ? nullptr : found->second;
    emitter_name = chosen;
  });
  ImGui::SameLine();
  show_add_button<std::shared_ptr<EmitterComponent>>(
      address_string(&emitter), [this, &particles](const std::shared_ptr<EmitterComponent>& made) {
        if (!made) return false;
        // The name is the key of particles.emitters, so a duplicate is turned down before anything
        // is stored: the current choice stays, and the message is kept in refusal for the
        // following frames.
        if (particles.emitters.count(made->name) != 0) {
          // Replacing would drop the designed emitter and its waves.
          refusal = "An emitter named " + made->name + " exists already";
          if (auto registry = made->get_registry()) registry->remove(made->name);
          return false;
        }
        refusal.clear();
        emitter = made;
        emitter_name = made->name;
        particles.emitters[made->name] = made;
        return true;
      }, "+", "create new");
  if (!refusal.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, refusal_colour);
    ImGui::TextUnformatted(refusal.c_str());
    ImGui::PopStyleColor();
  }
  if (emitter) {
    ImGui::SameLine();
    show_confirm_button("Fire##emitter", [this, &particles] { fire_current(particles); }, "Trigger this emitter", "", {});
  }
}

void ParticleView::draw_waves(ParticleSystem& particles) {
  // Held for the frame: a choice made in a row cannot drop the emitter under it.
  const std::shared_ptr<EmitterComponent> shown = emitter;
  // A reference into the emitter itself, so edits in the rows need no save step. The vector must
  // keep its size and order while the rows hold references to its elements.
  std::vector<Wave>& waves = shown->waves;
  constexpr ImGuiTableFlags table_flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders;
  if (ImGui::BeginTable("ParticleWaves", 3, table_flags)) {
    ImGui::TableSetupColumn("ParticleWaves.attributes", ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoResize);
    ImGui::TableSetupColumn("ParticleWaves.rank", ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize);
    ImGui::TableSetupColumn("ParticleWaves.fire", ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize);
    // Requests noted by the buttons. Changing waves inside the loop would shift the elements under
    // the wave reference and under the callbacks that capture it.
    std::vector<std::pair<std::size_t, std::size_t>> exchanges;
    std::vector<std::size_t> deleted;
    const std::vector<std::string> functions = particles.get_wave_functions();
    const std::vector<std::string> clouds = particles.get_particle_clouds();
    for (std::size_t i = 0; i < waves.size(); ++i) {
      Wave& wave = waves[i];
      const std::string address = address_string(&wave);
      const std::string row = std::to_string(i);
      ImGui::TableNextRow();
      ImGui::PushID(static_cast<int>(i));
      ImGui::TableSetColumnIndex(0);
      show_string_combo(wave.emitter, "Spawner:##" + address, functions);
      show_string_combo(wave.cloud, "Cloud:##" + address, clouds);
      ImGui::SameLine();
      // Describes the cloud, creates it and assigns it to this wave in one step. A name already in
      // the map has its description overwritten.
      show_struct_add_button<CloudSeed>(address, [&particles, &wave](const CloudSeed& seed) {
        particles.clouds[seed.name] = seed;
        particles.create_cloud(seed);
        wave.cloud = seed.name;
        return true;
      }, "+", "create new", "Define Particle Cloud:");
      tweak<bool>(wave.rand_reset, "Re-Seed Randoms:");
      ImGui::SameLine();
      ImGui::TextUnformatted("Quantity:");
      ImGui::SameLine();
      // A negative width in ImGui leaves that many pixels free at the right edge.
      ImGui::SetNextItemWidth(-50.0f);
      tweak_count(wave.size, "##wave size", 0, max_wave_size);

      ImGui::TableSetColumnIndex(1);
      // The first row has no up arrow and the last no down arrow, so an exchange names two
      // existing neighbours: with 3 waves (1, 0), (2, 1), (0, 1) or (1, 2).
      if (i > 0) {
        if (ImGui::ArrowButton(("up" + address).c_str(), ImGuiDir_Up)) exchanges.emplace_back(i, i - 1);
        note_item("wave up " + row);
      }
      show_confirm_button("X##wave" + row, [&deleted, i] { deleted.push_back(i); }, "delete this wave", "", {});
      if (i + 1 < waves.size()) {
        if (ImGui::ArrowButton(("down" + address).c_str(), ImGuiDir_Down)) exchanges.emplace_back(i, i + 1);
        note_item("wave down " + row);
      }

      ImGui::TableSetColumnIndex(2);
      show_confirm_button("Fire##wave" + row, [this, &particles, &wave] { fire_wave(particles, wave); },
                          "Fire this wave specifically", "", {});
      ImGui::PopID();
    }
    // Exchanges come before deletions, while the vector still has the size the indexes were taken
    // from.
    for (const auto& [a, b] : exchanges) {
      if (a < waves.size() && b < waves.size()) std::swap(waves[a], waves[b]);
    }
    std::sort(deleted.begin(), deleted.end());
    deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
    // From the highest index down, since an erase moves later elements forward. With 1 and 3
    // marked, erasing 3 first leaves 1 on the same wave; erasing 1 first would make 3 hit the
    // former wave 4. The unique above keeps an index from being erased twice.
    for (auto index = deleted.rbegin(); index != deleted.rend(); ++index) {
      if (*index < waves.size()) waves.erase(waves.begin() + static_cast<std::ptrdiff_t>(*index));
    }
    ImGui::EndTable();
  }
  // Stands after the table because push_back may reallocate waves and invalidate references taken
  // in the rows. The callback holds its own shared_ptr, so it adds to this emitter even if the
  // view has moved on to another.
  show_struct_add_button<Wave>("waves" + address_string(shown.get()), [shown](const Wave& wave) {
    shown->waves.push_back(wave);
    return true;
  }, "+", "create new", "Define Wave:");
}

void ParticleView::draw_point_clouds(ParticleSystem& particles) {
  if (ImGui::Selectable(show_point_clouds ? "Point Clouds:" : "Point Clouds", show_point_clouds)) {
    show_point_clouds = !show_point_clouds;
  }
  note_item("Point Clouds");
  // Runs before the early return, so the map follows particles.clouds even while the section is
  // folded. Entries of vanished clouds go, new clouds start collapsed, and try_emplace leaves
  // known ones as they were.
  std::erase_if(cloud_expanded, [&particles](const auto& entry) { return particles.clouds.count(entry.first) == 0; });
  for (const auto& [key, seed] : particles.clouds) cloud_expanded.try_emplace(key, false);
  if (!show_point_clouds) return;

  if (ImGui::BeginTable("PointCloudTable", 2, ImGuiTableFlags_RowBg)) {
    ImGui::TableSetupColumn("PointCloudTable.attributes",
                            ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoResize);
    ImGui::TableSetupColumn("PointCloudTable.modifiers", ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize);
    // Keys to erase after the loop; erasing the current entry inside it would invalidate the
    // iterator the loop stands on.
    std::vector<std::string> removed;
    int row = 0;
    for (auto& [key, seed] : particles.clouds) {
      const std::string address = address_string(&seed);
      ImGui::TableNextRow();
      ImGui::PushID(++row);
      ImGui::TableSetColumnIndex(0);
      separators(2);
      bool& expanded = cloud_expanded[key];
      if (widget_detail::plain_selectable(key, expanded)) expanded = !expanded;
      note_item("cloud/" + key);
      if (expanded) {
        ImGui::Separator();
        show_string_combo(seed.scene, "Scene:##" + address, get_scene_names());
        tweak<int32_t>(seed.depth_offset, "Depth Offset: ");
        ImGui::PushItemWidth(-50.0f);
        tweak<std::string>(seed.asset_path, "Image:");
        ImGui::PopItemWidth();
        ImGui::SameLine();
        ImGui::SetNextItemWidth(50.0f);
        std::string& asset_path = seed.asset_path;
        // The selector returns paths relative to art: picking art/ui/a.png stores ui/a.png.
        show_file_selector(address_string(&seed.asset_path), seed.asset_path, PathRoot::exe, "art",
                           [&asset_path](const std::string& picked) {
                             if (picked == "?") return false;  // cancelled
                             asset_path = picked;
                             return true;
                           });
        show_string_combo(seed.shader_name, "Shader:##" + address, get_shader_names());
        ImGui::PushItemWidth(-50.0f);
        cell_field("Animation Frames:", seed.frames);
        cell_field("Spritesheet Width:", seed.columns);
        ImGui::PopItemWidth();
        separators(2);
      }
      ImGui::TableSetColumnIndex(1);
      if (ImGui::Button(("x##" + address).c_str())) removed.push_back(key);
      note_item("cloud/" + key + "/x");
      if (expanded) {
        // The fields above write straight into the stored description, but the row passes it to
        // create_cloud only on this click.
        if (ImGui::Button(("Apply##" + address).c_str())) particles.create_cloud(seed);
        note_item("cloud/" + key + "/Apply");
      }
      ImGui::PopID();
    }
    for (auto key = removed.rbegin(); key != removed.rend(); ++key) particles.clouds.erase(*key);
    ImGui::EndTable();
  }
  // Comes after the loop, so no key is added to the map while it is walked. A name in use has its
  // description overwritten and is passed to create_cloud again.
  show_struct_add_button<CloudSeed>(address_string(&particles.clouds), [&particles](const CloudSeed& seed) {
    particles.clouds[seed.name] = seed;
    particles.create_cloud(seed);
    return true;
  }, "+", "create new", "Define Particle Cloud:");
}

}  // namespace Corvale::editor
