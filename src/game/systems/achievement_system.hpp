#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/event.hpp"
#include "core/reflection/schema.hpp"
#include "game/components/achievement_data.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Corvale {
class GameObject;
}

namespace Corvale::game {

// Awards the achievements: the first "on_" + name of an achievement places its sticker
// (hidden, shown a little later) or, for the drobble's achievement, starts the
// drobble's appearance in the garden; either way the achievement's own event is
// raised and it is marked earned. The fourth sticker of the run raises
// "on_achievements_complete". A click on the drobble arms its blink animation.
class AchievementSystem : public Type<System, AchievementSystem> {
 public:
  static constexpr const char* type_key_text = "achievement";
  // "achievements", "achievements_list".
  static const Schema schema;

  // Scaled seconds, so that a paused game holds them.
  static constexpr float sticker_reveal_delay = 3.0f;
  static constexpr float drobble_start_delay = 6.0f;
  static constexpr float thud_delay = 4.0f;
  // How often a held reveal looks again whether its scene is on.
  static constexpr float held_reveal_poll = 0.25f;
  static constexpr int32_t stickers_for_completion = 4;

  static constexpr const char* garden_scene = "level_garden";
  static constexpr const char* drobble_object = "garden_zidedid";
  static constexpr const char* drobble_archetype = "Button";
  static constexpr const char* idle_sheet_name = "Zidedid_Idle_Spritesheet";
  static constexpr const char* idle_sheet_archetype = "zidedid_idle_spritesheet";
  static constexpr const char* blink_sheet_name = "Zidedid_Blink_Spritesheet";
  static constexpr const char* blink_sheet_archetype = "zidedid_blink_spritesheet";

  void initialize() override;
  void update(float) override {}
  void render() override {}
  void shutdown() override {}

  // Nothing in the game reads it; it is kept, saved and edited with the data.
  std::map<std::string, std::string> achievements_list;
  std::map<std::string, AchievementData> achievements;

  // Of the whole run: neither a new game nor a reload of the data resets them, so
  // completion is announced once per run.
  inline static int32_t sticker_count = 0;
  inline static bool zidedid_clicked = false;

 private:
  // The first "on_" + key; `record` is the entry as it was at initialisation.
  static void earn(const std::string& key, const AchievementData& record, const Event& incoming);
  static void place_sticker(const std::string& key, const AchievementData& record, const Event& incoming);
  static void prepare_drobble(const std::string& key, const AchievementData& record);
};

// The drobble's appearance and animation, run from the achievement's timers and events.
namespace drobble {
// The rumble, the particle bursts and, a few seconds later, the thud that brings the
// drobble into the garden.
void begin_appearance(const AchievementData& record);
void thud();
// Puts a new sheet made from the archetype in place of the drobble's current one; the
// animation starts from the new sheet's first frame with a fresh frame timer.
void switch_sheet(const std::string& name, const std::string& archetype);
}  // namespace drobble

// Shows the sticker: its own active flag (announced) and its sprite. While the
// sticker's scene is off the reveal waits, so that a late timer neither shows the
// sticker nor switches its scene on.
void reveal_sticker(const std::shared_ptr<GameObject>& sticker);

}  // namespace Corvale::game
