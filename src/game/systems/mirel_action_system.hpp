#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"

namespace Corvale::game {

// Mirel's spell buttons and the end of every spell. The water button casts the rain
// spell ("on_mirel_cast_rain", and the active corner watered 0.2 s of game time
// later), the harvest button only announces "on_mirel_cast_harvest"; both need her
// "idle" and the garden's interface shown. The casting sheet's frame event
// "mirel_spellcasting_finish" makes her "idle" again.
class MirelActionSystem : public Type<System, MirelActionSystem> {
 public:
  static constexpr const char* type_key_text = "mirel_action";
  static const Schema schema;  // empty

  // Seconds of game time between a cast and its effect on the garden.
  static constexpr float spell_delay = 0.2f;

  void initialize() override;
  void update(float) override {}
  void render() override {}
  void shutdown() override {}

  void finish_spell();
  void water_button();
  void harvest_button();
};

}  // namespace Corvale::game
