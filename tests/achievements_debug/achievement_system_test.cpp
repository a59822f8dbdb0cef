#include "achievements_debug/flow_fixture.hpp"
#include "components/animation_component.hpp"
#include "components/shake_component.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/lookup.hpp"
#include "game/systems/achievement_system.hpp"
#include "systems/animation_system.hpp"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using game::AchievementSystem;
using ::testing::ElementsAre;

class AchievementTest : public FlowTest {
 protected:
  AchievementTest() {
    load("achievements.json");
    system_ = Engine::get_system<AchievementSystem>().lock();
    for (const char* name : {"on_big_pumpy_sticker", "on_starfruit_sticker", "on_mangosteen_sticker",
                             "on_dragonfruit_sticker", "on_patient_sticker", "on_zidedid_earned",
                             "on_achievements_complete", "on_zidedid_appear", "on_zidedid_appear_particles",
                             "on_shake_rumble", "on_shake_thud"}) {
      watch(name);
    }
  }

  // A special harvest's event, sent by the garden.
  void harvest_event(const std::string& achievement) {
    raise("on_" + achievement, Event(lookup::scene("level_garden"), nullptr));
  }
  std::shared_ptr<GameObject> sticker(const std::string& achievement) const {
    return lookup::game_object(achievement + "_prop");
  }
  std::shared_ptr<ShakeComponent> shake() const {
    return lookup::scene("level_garden")->get_component<ShakeComponent>();
  }
  std::shared_ptr<GameObject> zidedid() const { return lookup::game_object("garden_zidedid"); }

  std::shared_ptr<AchievementSystem> system_;
};

TEST_F(AchievementTest, EarnedOnceWithItsStickerPlacedHidden) {
  ASSERT_TRUE(system_);
  harvest_event("big_pumpy_harvest");
  EXPECT_THAT(seen(), ElementsAre(SeenEvent{"on_big_pumpy_sticker", "level_garden"}));
  EXPECT_TRUE(system_->achievements["big_pumpy_harvest"].achievement);
  EXPECT_EQ(AchievementSystem::sticker_count, 1);

  auto prop = sticker("big_pumpy_harvest");
  ASSERT_TRUE(prop);
  EXPECT_FALSE(prop->active);
  EXPECT_EQ(prop->get_parent().lock(), lookup::scene("level_end"));
  auto transform = prop->get_component<TransformComponent>();
  auto sprite = prop->get_component<SpriteComponent>();
  ASSERT_TRUE(transform && sprite);
  EXPECT_EQ(transform->position, Vector2D(0.1f, 0.2f));
  EXPECT_FLOAT_EQ(transform->p, 1.5f);
  EXPECT_EQ(sprite->image_file, "stickers/pumpkin.png");
  EXPECT_EQ(sprite->scale, Vector2D(0.3f, 0.3f));
  EXPECT_EQ(sprite->depth_offset, 5);
  EXPECT_FALSE(sprite->is_visible);

  // A second harvest of the same kind earns nothing more.
  harvest_event("big_pumpy_harvest");
  EXPECT_TRUE(seen().empty());
  EXPECT_EQ(AchievementSystem::sticker_count, 1);
}

// The fourth sticker of the run completes the set, once; the drobble is no sticker.
TEST_F(AchievementTest, FourthStickerCompletesOnce) {
  harvest_event("big_pumpy_harvest");
  harvest_event("zidedid_found");
  harvest_event("lotta_starfruit");
  harvest_event("mangosteen_corners");
  EXPECT_EQ(AchievementSystem::sticker_count, 3);
  EXPECT_EQ(count("on_achievements_complete"), 0);
  seen();

  harvest_event("dragonfruit_center");
  EXPECT_THAT(seen(), ElementsAre(SeenEvent{"on_achievements_complete", "level_garden"},
                                  SeenEvent{"on_dragonfruit_sticker", "level_garden"}));
  harvest_event("patient_gardener");
  EXPECT_EQ(AchievementSystem::sticker_count, 5);
  EXPECT_THAT(seen_names(), ElementsAre("on_patient_sticker"));
}

// The count belongs to the run: a system made again from the data (a reload) finds it
// where it was, and never completes the set a second time.
TEST_F(AchievementTest, CountOutlastsTheSystem) {
  AchievementSystem::sticker_count = 4;
  harvest_event("lotta_starfruit");
  EXPECT_EQ(AchievementSystem::sticker_count, 5);
  EXPECT_EQ(count("on_achievements_complete"), 0);
}

TEST_F(AchievementTest, RevealWaitsForScaledTime) {
  harvest_event("dragonfruit_center");  // its scene does not exist
  auto prop = sticker("dragonfruit_center");
  ASSERT_TRUE(prop);
  EXPECT_FALSE(prop->get_parent().lock());
  auto sprite = prop->get_component<SpriteComponent>();

  engine_->time_scale = 0.0f;
  run_for(10.0f);
  EXPECT_FALSE(sprite->is_visible) << "a paused game holds the reveal";
  engine_->time_scale = 1.0f;
  run_for(2.9f);
  EXPECT_FALSE(sprite->is_visible);
  run_for(0.2f);
  EXPECT_TRUE(sprite->is_visible);
  EXPECT_TRUE(prop->active);
}

// A reveal that falls due while the sticker's scene is off neither shows the scene nor
// the sticker; it shows once the scene is on again.
TEST_F(AchievementTest, RevealLeavesAnInactiveSceneInactive) {
  harvest_event("lotta_starfruit");
  auto prop = sticker("lotta_starfruit");
  auto scene = lookup::scene("level_end");
  ASSERT_TRUE(prop && scene);
  run_for(5.0f);
  EXPECT_FALSE(scene->active);
  EXPECT_FALSE(prop->get_component<SpriteComponent>()->is_visible);

  scene->set_active(true);
  run_for(0.5f);
  EXPECT_TRUE(scene->active);
  EXPECT_TRUE(prop->active);
  EXPECT_TRUE(prop->is_active_in_hierarchy());
  EXPECT_TRUE(prop->get_component<SpriteComponent>()->is_visible);
}

// 6 s after the achievement the drobble appears: particles at once and 1, 2, 3 s
// later, the rumble at once and the thud at 4 s, when it enters the garden idling.
// Paused time holds every step.
TEST_F(AchievementTest, DrobbleTimeline) {
  harvest_event("zidedid_found");
  EXPECT_THAT(seen_names(), ElementsAre("on_zidedid_earned"));
  EXPECT_EQ(AchievementSystem::sticker_count, 0);
  EXPECT_TRUE(sticker("zidedid_found"));

  run_for(5.9f);
  EXPECT_TRUE(seen().empty());
  engine_->time_scale = 0.0f;
  run_for(3.0f);
  EXPECT_TRUE(seen().empty());
  engine_->time_scale = 1.0f;
  run_for(0.2f);  // 6.1 s
  const std::vector<SeenEvent> appear = seen();
  EXPECT_THAT(appear, ElementsAre(SeenEvent{"on_zidedid_appear", ""}, SeenEvent{"on_zidedid_appear_particles", ""},
                                  SeenEvent{"on_shake_rumble", ""}));
  EXPECT_FLOAT_EQ(shake()->frequency, 8.5f);
  EXPECT_FLOAT_EQ(shake()->decay_rate, 2.5f);
  EXPECT_FLOAT_EQ(shake()->target, 0.4f);
  EXPECT_TRUE(shake()->decay);

  const std::vector<std::vector<std::string>> expected = {
      {"on_zidedid_appear_particles"}, {"on_zidedid_appear_particles"}, {"on_zidedid_appear_particles"},
      {"on_shake_thud"}};
  for (std::size_t second = 0; second < expected.size(); ++second) {
    run_for(0.8f);
    EXPECT_TRUE(seen().empty()) << "before second " << second + 1;
    engine_->time_scale = 0.0f;
    run_for(2.0f);
    EXPECT_TRUE(seen().empty()) << "paused before second " << second + 1;
    engine_->time_scale = 1.0f;
    run_for(0.2f);
    EXPECT_EQ(seen_names(), expected[second]) << "second " << second + 1;
  }
  EXPECT_FLOAT_EQ(shake()->decay_rate, 2.3f);
  EXPECT_FLOAT_EQ(shake()->target, 0.0f);

  auto drobble = zidedid();
  EXPECT_TRUE(drobble->active);
  EXPECT_FALSE(drobble->has_component<SpriteComponent>());
  auto sheet = drobble->get_component<SpriteSheetComponent>();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->name, "Zidedid_Idle_Spritesheet");
  EXPECT_EQ(sheet->image_file, "character/zidedid_idle.png");
}

// The appearance is announced in the log once, not on every frame that follows.
TEST_F(AchievementTest, AppearanceLoggedOnce) {
  harvest_event("zidedid_found");
  log_.clear();
  run_for(12.0f);
  int lines = 0;
  for (const auto& line : log_.lines()) lines += line.find("drobble") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1) << log_.text();
}

// The thud brings in the drobble with its own flag only: a garden that has been left
// stays off.
TEST_F(AchievementTest, ThudLeavesALeftGardenOff) {
  harvest_event("zidedid_found");
  auto garden = lookup::scene("level_garden");
  garden->active = false;
  garden->on_activity_change();
  run_for(10.5f);
  EXPECT_FALSE(garden->active);
  EXPECT_TRUE(zidedid()->active);
  EXPECT_FALSE(zidedid()->is_active_in_hierarchy());
}

TEST_F(AchievementTest, WithoutShakeTheAppearanceStillRuns) {
  lookup::scene("level_garden")->components.erase(ShakeComponent::type_key);
  harvest_event("zidedid_found");
  run_for(10.5f);
  const auto names = seen_names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "on_zidedid_appear_particles"), 4);
  EXPECT_EQ(std::count(names.begin(), names.end(), "on_shake_rumble"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "on_shake_thud"), 0);
  EXPECT_EQ(zidedid()->get_component<SpriteSheetComponent>()->name, "Zidedid_Idle_Spritesheet");
}

// A click arms the blink; the blink shows from its first frame with a fresh frame
// timer; the idle animation disarms it again.
TEST_F(AchievementTest, BlinkAndIdleSwitching) {
  auto animations = Engine::create<AnimationSystem>().lock();
  auto drobble = zidedid();
  animations->frame_timers[drobble] = 0.07f;
  const auto sheet_name = [&] { return drobble->get_component<SpriteSheetComponent>()->name; };
  const std::string old_sheet = sheet_name();

  raise("on_switch_zidedid_blink");
  EXPECT_EQ(sheet_name(), old_sheet) << "not clicked yet";

  raise("on_zidedid_click");
  raise("on_switch_zidedid_blink");
  EXPECT_EQ(sheet_name(), "Zidedid_Blink_Spritesheet");
  EXPECT_EQ(drobble->get_component<SpriteSheetComponent>()->image_file, "character/zidedid_blink.png");
  EXPECT_EQ(drobble->get_component<AnimationComponent>()->currentFrame, 1) << "the blink sheet's first frame";
  EXPECT_FLOAT_EQ(animations->frame_timers[drobble], 0.0f);
  EXPECT_TRUE(AchievementSystem::zidedid_clicked);

  animations->frame_timers[drobble] = 0.05f;
  drobble->get_component<AnimationComponent>()->currentFrame = 4;
  raise("on_switch_zidedid_idle");
  EXPECT_EQ(sheet_name(), "Zidedid_Idle_Spritesheet");
  EXPECT_EQ(drobble->get_component<AnimationComponent>()->currentFrame, 0);
  EXPECT_FLOAT_EQ(animations->frame_timers[drobble], 0.0f);

  raise("on_switch_zidedid_blink");
  EXPECT_EQ(sheet_name(), "Zidedid_Idle_Spritesheet") << "the idle animation disarmed the blink";
}

}  // namespace
}  // namespace Corvale::testing
