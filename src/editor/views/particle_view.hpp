#pragma once

#include "editor/view.hpp"
#include "utility/vector2d.hpp"

#include <map>
#include <memory>
#include <string>

namespace Corvale {
class EmitterComponent;
class ParticleSystem;
struct Wave;
}  // namespace Corvale

namespace Corvale::editor {

// "Particle Designer": the emitters, their waves, the event triggers and the cloud
// descriptions of the running particle system, fired at a preview point.
struct ParticleView : View<ParticleView> {
  static constexpr const char* title = "Particle Designer";
  static constexpr const char* view_category = "Editors";
  static constexpr ViewSize size{500.0f, 800.0f};

  void on_open() override;
  void on_update(float step) override;
  // Lets go of the emitter: a reload, which closes every view, replaces it.
  void on_close() override;

  Vector2D preview_location;
  std::string emitter_name = "-select-";
  std::shared_ptr<EmitterComponent> emitter;

  // Kept for the whole run, across openings.
  bool show_point_clouds = false;
  std::map<std::string, bool> cloud_expanded;
  bool show_raw_view = false;

  // Why the last new emitter was refused; shown until the next one.
  std::string refusal;

  // Fires the emitter of emitter_name. A wave whose cloud the renderer does not hold
  // (removed since the wave named it) is skipped with a warning, the others fire.
  void fire_current(ParticleSystem& particles);
  // One wave, unless its cloud is gone.
  void fire_wave(ParticleSystem& particles, const Wave& wave);

 private:
  void draw_emitter_choice(ParticleSystem& particles);
  void draw_waves(ParticleSystem& particles);
  void draw_point_clouds(ParticleSystem& particles);
};

}  // namespace Corvale::editor
