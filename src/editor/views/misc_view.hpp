#pragma once

#include "editor/view.hpp"
#include "editor/views/noise_picture.hpp"

#include <memory>
#include <string>

namespace Corvale {
class ShakeComponent;
}

namespace Corvale::editor {

// The plot's seed, kept for the whole run and not per view.
extern float noise_plot_seed;

// "Cheats & Utility": a tester's panel over the running game. What it makes only to
// try things out (the garden's shake, the "test_ent" stand-in of the special events)
// is transient: no save writes it.
struct MiscView : View<MiscView> {
  static constexpr const char* title = "Cheats & Utility";
  static constexpr const char* view_category = "Misc";
  static constexpr ViewSize size{500.0f, 500.0f};

  void on_update(float step) override;

  // "Bump Garden": half a unit of trauma, never above 1.
  static void bump_garden();
  // Sows the plant type on every garden object and waters every dirt to 1.
  static void sow_everywhere(const std::string& type);
  // Raises the event as the special harvests and achievements would.
  static void fire_special_event(const std::string& event_name);
  static void dump_mirel();

  NoiseSlices slices;
  NoisePicture picture;

 private:
  void draw_shake_controls();
  void draw_noise_plot();
  void draw_engine_controls();
};

// The shake of the scene "level_garden", made (transient) when it has none; empty
// without engine or scene.
std::shared_ptr<ShakeComponent> garden_shake();

}  // namespace Corvale::editor
