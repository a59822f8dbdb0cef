// What a built-in wave may make and raise at its limits: the particle cap over every
// cloud a wave fills, and the strike's events only where the garden scene exists.
#include "particles/particle_fixture.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

class WaveLimitsTest : public ParticleTest {
 protected:
  WaveLimitsTest() {
    scene("level_garden", 1, true);
    sender_ = object_at("tile", {0.1f, 0.2f});
    mythicality_["tile"] = 0.8f;
  }
  // Every particle of every cloud.
  std::size_t all_particles() const {
    std::size_t total = 0;
    for (const auto& [name, cloud] : graphics_->clouds) total += count(name);
    return total;
  }
  std::shared_ptr<GameObject> sender_;
};

// Before the mend "dragon_appear" and "lantern_appear" made about 115,000 particles at
// the largest size, their poofs on top of the shape.
TEST_F(WaveLimitsTest, NoBuiltInWaveMakesMoreThanTheCapInAllItsClouds) {
  for (const auto& [name, function] : particle_waves::functions()) {
    SCOPED_TRACE(name);
    graphics_->clouds.clear();
    // No particle's life ends while the wave is made, so no slot is used twice.
    engine_->game_time = 1.0f;
    system_->spawn_wave(1.0f, Event(sender_, nullptr), wave(name, 4000000000u, name));
    EXPECT_LE(all_particles(), particle_waves::max_particles);
    EXPECT_LE(all_particles(), particle_waves::particles_at_most(name, particle_waves::max_size(name)));
    EXPECT_GT(all_particles(), particle_waves::max_particles * 9 / 10) << "the cap is not far below the size";
    engine_->timers.clear();
    if (name == "mythicality") continue;  // its count comes from the plant, capped on its own
    // One more and the cap would be passed: the size is the largest that fits.
    graphics_->clouds.clear();
    function(1.0f, Event(sender_, nullptr), wave(name, particle_waves::max_size(name) + 1, name));
    EXPECT_GT(all_particles(), particle_waves::max_particles);
    engine_->timers.clear();
  }
}

TEST_F(WaveLimitsTest, AStrikeIsAnnouncedOnlyWhereTheGardenSceneExists) {
  watch("on_lightning_strike");
  watch("on_shake_thud");
  system_->spawn_wave(1.0f, Event{}, wave("lightning_strike_2", 1, "strike"));
  engine_->registries.at("entity")->remove("level_garden");
  ASSERT_TRUE(engine_->get_scene("level_garden").expired());
  run_timers(10.0f);
  deliver();
  EXPECT_TRUE(seen_["on_lightning_strike"].empty());
  EXPECT_TRUE(seen_["on_shake_thud"].empty());
  EXPECT_EQ(count("strike"), 1u) << "the particle is made all the same";
}

}  // namespace
}  // namespace Corvale::testing
