#include "motion_systems/motion_fixture.hpp"

#include "components/animation_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/registry.hpp"
#include "utility/json.hpp"

#include <gmock/gmock.h>

#include <cstdint>
#include <limits>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr int32_t int_max = std::numeric_limits<int32_t>::max();
constexpr int32_t int_min = std::numeric_limits<int32_t>::min();

class AnimationTest : public MotionTest {
 protected:
  // An active animated object: a sheet of `frames` frames showing `start`, each
  // lasting `duration` seconds.
  std::shared_ptr<GameObject> animated(const std::string& name, int32_t frames, int32_t start, float duration,
                                       bool reverse = false, bool active = true) {
    auto object = make_object(name, nullptr, {}, active);
    auto sheet = add<SpriteSheetComponent>(object);
    sheet->total_frames = frames;
    sheet->start_frame = start;
    sheet->duration = Seconds(duration);
    sheet->image_file = name + ".png";
    add<AnimationComponent>(object)->reverse = reverse;
    return object;
  }
  static int32_t frame_of(const std::shared_ptr<GameObject>& object) {
    return object->get_component<AnimationComponent>()->currentFrame;
  }
  bool registered(const std::string& name) const { return !engine_->get_game_object(name).expired(); }
};

struct PlaybackCase {
  const char* label;
  int32_t frames;
  int32_t start;
  float duration;
  bool reverse;
  float step;
  std::vector<int32_t> after_each_update;
};

// The frame shown after each update, from the object's first update on.
TEST_F(AnimationTest, PlaybackTable) {
  const std::vector<PlaybackCase> cases = {
      // A duration of 0 steps one frame on every update, the first one included.
      {"forward", 4, 0, 0.0f, false, 0.016f, {1, 2, 3, 0, 1}},
      {"reverse", 4, 0, 0.0f, true, 0.016f, {3, 2, 1, 0, 3}},
      // The animation starts on the sheet's frame and waits a full frame time first.
      {"start frame", 4, 2, 0.1f, false, 0.05f, {2, 2, 3, 3, 0}},
      // A step longer than the frame still moves one frame per update.
      {"long step", 4, 0, 0.04f, false, 0.1f, {0, 1, 2, 3, 0}},
      // Frames beyond the sheet or the 32-bit range come back into the sheet.
      {"at the int limit", 4, int_max, 0.0f, false, 0.016f, {0, 1, 2, 3, 0}},
      {"at the int minimum, reverse", 4, int_min, 0.0f, true, 0.016f, {3, 2, 1, 0, 3}},
      {"negative start", 4, -6, 0.0f, false, 0.016f, {3, 0, 1, 2, 3}},
      {"past the end", 3, 7, 0.0f, true, 0.016f, {0, 2, 1, 0, 2}},
      {"one frame", 1, 0, 0.0f, false, 0.016f, {0, 0, 0, 0, 0}},
  };
  for (const PlaybackCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto object = animated(c.label, c.frames, c.start, c.duration, c.reverse);
    std::vector<int32_t> frames;
    for (std::size_t i = 0; i < c.after_each_update.size(); ++i) {
      update(c.step);
      frames.push_back(frame_of(object));
      // The renderer's frame follows the animation's.
      EXPECT_EQ(object->get_component<SpriteSheetComponent>()->start_frame, frames.back());
    }
    EXPECT_THAT(frames, ElementsAreArray(c.after_each_update));
    engine_->remove_entity(c.label);
  }
}

TEST_F(AnimationTest, StepFrameIsWideAndNormalised) {
  const struct {
    int32_t frame, total, step;
    std::optional<int32_t> next;
  } cases[] = {
      {0, 4, 1, 1},       {3, 4, 1, 0},          {0, 4, -1, 3},        {int_max, 4, 1, 0},  {int_min, 4, -1, 3},
      {int_max, int_max, 1, 1}, {int_min, int_max, -1, int_max - 2}, {-1, 5, 1, 0},
      {2, 0, 1, std::nullopt}, {2, -4, 1, std::nullopt}, {2, int_min, -1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frame << " of " << c.total << " by " << c.step);
    EXPECT_EQ(AnimationSystem::step_frame(c.frame, c.total, c.step), c.next);
  }
}

TEST_F(AnimationTest, ASheetWithoutFramesReportsEveryUpdateAndStaysPut) {
  for (int32_t frames : {0, -3}) {
    SCOPED_TRACE(frames);
    log_.clear();
    auto object = animated("empty", frames, 1, 0.0f);
    object->get_component<SpriteSheetComponent>()->events = {{"never", {1, 2}}};
    object->get_component<SpriteSheetComponent>()->rebuild_frame_events();
    watch("on_never");
    update(0.1f);
    update(0.1f);
    EXPECT_EQ(count_logged(AnimationSystem::no_frames_message), 2);
    EXPECT_EQ(frame_of(object), 1);
    // The timer is not reset while there is nothing to step to.
    EXPECT_FLOAT_EQ(animation_->frame_timers.at(object), 0.1f);
    update(0.0f);
    EXPECT_TRUE(seen.empty());
    engine_->remove_entity("empty");
  }
}

// Two events on one frame are raised in name order, with the object as sender; an
// inactive object does not step, and keeps its growing timer.
TEST_F(AnimationTest, FrameEventsInNameOrder) {
  auto object = animated("sheet", 4, 0, 0.0f);
  auto sheet = object->get_component<SpriteSheetComponent>();
  sheet->events = {{"b", {1}}, {"a", {1, 3}}};
  sheet->rebuild_frame_events();
  for (const char* name : {"on_a", "on_b"}) watch(name);
  update(0.016f);  // onto frame 1; its events are queued
  update(0.016f);  // delivered
  EXPECT_THAT(seen, ElementsAre(Seen{"on_a", "sheet", 0.016f}, Seen{"on_b", "sheet", 0.016f}));

  object->set_active(false);
  seen.clear();
  update(5.0f);
  update(5.0f);
  EXPECT_EQ(frame_of(object), 2);
  EXPECT_FLOAT_EQ(animation_->frame_timers.at(object), 10.0f);
  EXPECT_TRUE(seen.empty());
}

// "deleteWhenDone": removed on the update that brings it back to frame 0, after the
// pass over every object (later names still step), with its frame-0 event raised.
TEST_F(AnimationTest, DeleteWhenDoneRemovesAfterThePass) {
  auto effect = animated("effect", 3, 0, 0.0f);
  effect->get_component<AnimationComponent>()->deleteWhenDone = true;
  auto sheet = effect->get_component<SpriteSheetComponent>();
  sheet->events = {{"done", {0}}};
  sheet->rebuild_frame_events();
  auto later = animated("zz_later", 5, 0, 0.0f);
  watch("on_done");
  std::weak_ptr<GameObject> weak = effect;
  effect.reset();
  sheet.reset();

  update(0.016f);
  update(0.016f);
  EXPECT_TRUE(registered("effect"));
  update(0.016f);  // back on frame 0
  EXPECT_FALSE(registered("effect"));
  EXPECT_EQ(frame_of(later), 3) << "the pass went on past the deleted object";
  EXPECT_EQ(animation_->frame_timers.size(), 1u);
  update(0.016f);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].name, "on_done");
  EXPECT_EQ(seen[0].sender, "effect");
  seen.clear();
  EXPECT_TRUE(weak.expired()) << "nothing holds the deleted object";
}

// An object taken out of the registry in any other way is let go by the frame
// timers too; an inactive object that is still filed keeps its entry.
TEST_F(AnimationTest, ObjectsRemovedElsewhereAreFreed) {
  auto removed = animated("removed", 4, 0, 0.0f);
  auto resting = animated("resting", 4, 0, 0.0f);
  auto replaced = animated("replaced", 4, 0, 0.0f);
  update(0.016f);
  ASSERT_EQ(animation_->frame_timers.size(), 3u);
  std::weak_ptr<GameObject> weak_removed = removed;
  std::weak_ptr<GameObject> weak_replaced = replaced;
  removed.reset();
  replaced.reset();
  engine_->remove_entity("removed");
  resting->set_active(false);
  // Another object filed under the old one's name.
  Engine::create<GameObject>("replaced");

  update(0.016f);
  EXPECT_TRUE(weak_removed.expired());
  EXPECT_TRUE(weak_replaced.expired());
  ASSERT_EQ(animation_->frame_timers.size(), 1u);
  EXPECT_EQ(animation_->frame_timers.begin()->first, resting);
}

TEST_F(AnimationTest, SpawnEffectPlacesAndActivates) {
  const json::Document archetype = json::parse(R"({
    "class": "entity", "type": "game_object", "archetype": "poof_effect",
    "data": {"components": {
      "transform": {"class": "component", "type": "transform", "data": {"position": {"x": 0.1, "y": -0.2}}},
      "spritesheet": {"class": "component", "type": "spritesheet", "data": {"total_frames": 2, "frame_columns": 2}},
      "animation": {"class": "component", "type": "animation", "data": {"deleteWhenDone": true}}}}})");
  const json::Document bare = json::parse(R"({
    "class": "entity", "type": "game_object", "archetype": "bare_effect", "data": {"components": {}}})");
  ASSERT_FALSE(Engine::create_from_json(archetype).expired());
  ASSERT_FALSE(Engine::create_from_json(bare).expired());
  auto entities = get_registry<Entity>();
  const std::size_t before = entities->instances.size();

  animation_->spawn_effect({0.5f, 0.5f}, "poof_effect");
  ASSERT_EQ(entities->instances.size(), before + 1);
  std::shared_ptr<GameObject> effect;
  for (const auto& [name, entity] : entities->instances) {
    if (name.rfind("CVID_", 0) == 0) effect = std::dynamic_pointer_cast<GameObject>(entity);
  }
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->get_archetype(), "poof_effect");
  EXPECT_TRUE(effect->is_active_in_hierarchy());
  const Vector2D at = effect->get_component<TransformComponent>()->position;
  EXPECT_FLOAT_EQ(at.x, 0.6f);
  EXPECT_FLOAT_EQ(at.y, 0.3f);
  const std::string name = effect->name;
  effect.reset();
  update(0.016f);  // frame 1
  update(0.016f);  // frame 0: done
  EXPECT_FALSE(registered(name));
  EXPECT_EQ(entities->instances.size(), before);

  // Without a transform (or with no such archetype) nothing is left behind.
  for (const char* archetype_name : {"bare_effect", "no_such_effect"}) {
    SCOPED_TRACE(archetype_name);
    log_.clear();
    animation_->spawn_effect({0.0f, 0.0f}, archetype_name);
    EXPECT_EQ(entities->instances.size(), before);
    EXPECT_TRUE(logged("gives no transform"));
  }
}

}  // namespace
}  // namespace Corvale::testing
