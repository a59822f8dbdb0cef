#include "motion_systems/motion_fixture.hpp"

#include "components/fade_component.hpp"
#include "components/scale_component.hpp"
#include "components/sprite_component.hpp"
#include "components/transform_component.hpp"
#include "components/translate_component.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <optional>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();
using Duration = TransitionSystem::Duration;

const Interstitial title_to_letter{"", {0.0f, 1.0f}, 2.0f, 2.0f, 0};

class TransitionTest : public MotionTest {
 protected:
  TransitionTest() {
    title_ = make_scene("title", true);
    letter_ = make_scene("letter", false);
    overlay_ = make_object("overlay_solid", nullptr, {"transition"});
    overlay_sprite_ = add<SpriteComponent>(overlay_);
    overlay_fade_ = add<FadeComponent>(overlay_);
    for (const char* name : {"on_exit_transition", "on_exit_title", "on_exit_letter", "on_exit_gone", "on_interstitial",
                             "on_interstitial_title_letter", "on_interstitial_letter_title",
                             "on_interstitial_gone_letter", "on_interstitial_title_void", "on_arrive_transition",
                             "on_arrive_letter", "on_arrive_title", "on_arrive_void"}) {
      watch(name);
    }
  }

  static Composition side(const std::string& name, std::vector<std::string> scenes) {
    return Composition{name, std::move(scenes), {0.0f, 0.0f}};
  }
  // A transition whose calls leave markers among the events.
  bool start(const Composition& from, const Composition& to, const Interstitial& interstitial, float seconds) {
    return transition_->transition(from, to, interstitial, Duration(seconds), [this] { mark("call interstitial"); },
                                   [this] { mark("call arrive"); });
  }
  bool finish(float step = 0.25f, int limit = 100) {
    return update_until([this] { return !transition_->is_running(); }, step, limit);
  }

  std::shared_ptr<Scene> title_;
  std::shared_ptr<Scene> letter_;
  std::shared_ptr<GameObject> overlay_;
  std::shared_ptr<SpriteComponent> overlay_sprite_;
  std::shared_ptr<FadeComponent> overlay_fade_;
};

// The game flow's change from the title to the letter (2 s, fade 2 s, arrive 2 s), in
// steps of 0.25 s: events and calls at 0, 2 and 4 s, the overlay dark in the middle.
TEST_F(TransitionTest, TitleToLetterTimeline) {
  ASSERT_TRUE(start(side("title", {"title"}), side("letter", {"letter"}), title_to_letter, 2.0f));
  EXPECT_TRUE(transition_->is_running());
  EXPECT_TRUE(transition_->is_pending("title") && transition_->is_pending("letter"));
  ASSERT_EQ(engine_->timers.size(), 1u);
  EXPECT_FLOAT_EQ(engine_->timers[0].remaining, 0.0f);
  EXPECT_TRUE(engine_->timers[0].unscaled);

  update(0.25f);
  EXPECT_FLOAT_EQ(overlay_sprite_->alpha, 0.125f) << "fading in from its alpha";
  for (int i = 2; i <= 4; ++i) update(0.25f);
  EXPECT_FLOAT_EQ(title_->camera_offset.y, 0.5f);
  for (int i = 5; i <= 8; ++i) update(0.25f);
  EXPECT_FLOAT_EQ(overlay_sprite_->alpha, 1.0f);
  EXPECT_TRUE(title_->active) << "the middle step comes with the next update";

  update(0.25f);  // 9: the exit is reported; the middle step
  EXPECT_FALSE(title_->active);
  EXPECT_EQ(title_->camera_offset, Vector2D(0.0f, 0.0f));
  EXPECT_TRUE(letter_->active);
  EXPECT_FLOAT_EQ(overlay_sprite_->alpha, 0.875f) << "from opaque, fading out";
  EXPECT_FALSE(transition_->is_pending("title"));
  EXPECT_TRUE(transition_->is_pending("letter"));

  for (int i = 10; i <= 16; ++i) update(0.25f);
  EXPECT_TRUE(transition_->is_running());
  update(0.25f);  // 17: the arrival is reported; the end step
  EXPECT_FALSE(transition_->is_running());
  EXPECT_TRUE(transition_->groups.empty());
  EXPECT_EQ(letter_->camera_offset, Vector2D(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(overlay_sprite_->alpha, 0.0f);
  EXPECT_FALSE(overlay_fade_->is_active);

  EXPECT_THAT(seen, ElementsAre(Seen{"on_exit_transition", "", 0.0f}, Seen{"on_exit_title", "", 0.0f},
                                Seen{"call interstitial", "", 2.0f}, Seen{"on_interstitial", "", 2.0f},
                                Seen{"on_interstitial_title_letter", "", 2.0f}, Seen{"call arrive", "", 4.0f},
                                Seen{"on_arrive_transition", "", 4.0f}, Seen{"on_arrive_letter", "", 4.0f}));
}

// The overlay's fade-in waits duration × (1 − fade ÷ arrive), at least 0, on the real
// clock; no fade, or an exit shorter than 0.001 s, sets none.
TEST_F(TransitionTest, FadeDelayTable) {
  const struct {
    float duration, fade, arrive;
    std::optional<float> delay;
  } cases[] = {
      {2.0f, 2.0f, 2.0f, 0.0f},   {4.0f, 2.5f, 3.0f, 4.0f * (1.0f - 2.5f / 3.0f)},
      {3.0f, 1.0f, 2.0f, 1.5f},   {2.0f, 3.0f, 2.0f, 0.0f},
      {2.0f, 1.0f, 0.0f, 0.0f},   {2.0f, 1.0f, nan, 0.0f},
      // Durations that are no time are 0.001 s, and so pass the test.
      {0.0f, 1.0f, 2.0f, 0.0005f}, {-1.0f, 1.0f, 2.0f, 0.0005f}, {nan, 1.0f, 2.0f, 0.0005f},
      {0.0005f, 1.0f, 2.0f, std::nullopt}, {2.0f, 0.0f, 2.0f, std::nullopt}, {2.0f, -1.0f, 2.0f, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.duration << ", " << c.fade << ", " << c.arrive);
    const Interstitial interstitial{"", {0.0f, 1.0f}, c.fade, c.arrive, 0};
    ASSERT_TRUE(start(side("title", {"title"}), side("letter", {"letter"}), interstitial, c.duration));
    if (c.delay) {
      ASSERT_EQ(engine_->timers.size(), 1u);
      EXPECT_FLOAT_EQ(engine_->timers[0].remaining, *c.delay);
      EXPECT_TRUE(engine_->timers[0].unscaled);
    } else {
      EXPECT_TRUE(engine_->timers.empty());
    }
    transition_->reset();
    engine_->timers.clear();
  }
}

// A transition naming a scene that still slides is refused, and does nothing at all;
// so is one whose scenes do not exist, or one without the movement system.
TEST_F(TransitionTest, RefusalWhileAScenePending) {
  ASSERT_TRUE(start(side("title", {"title"}), side("letter", {"letter"}), title_to_letter, 2.0f));
  const auto timers = engine_->timers.size();
  const auto deferred = engine_->deferred_calls.size();
  const struct {
    const char* label;
    Composition from;
    Composition to;
  } refused[] = {
      {"leaving scene pending", side("letter", {"letter"}), side("title", {})},
      {"arriving scene pending", side("void", {}), side("title", {"other", "title"})},
      {"nothing exists", side("a", {"nowhere"}), side("b", {"neither"})},
  };
  make_scene("other", false);
  for (const auto& c : refused) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(start(c.from, c.to, title_to_letter, 1.0f));
  }
  EXPECT_EQ(transition_->groups.size(), 1u);
  EXPECT_EQ(engine_->timers.size(), timers);
  EXPECT_EQ(engine_->deferred_calls.size(), deferred);
  EXPECT_EQ(movement_->move_targets.size(), 1u);
  EXPECT_FALSE(make_scene("other")->camera_offset.y != 0.0f);
  update(0.25f);
  EXPECT_THAT(seen_names(), ElementsAre("on_exit_transition", "on_exit_title"));

  // Once its slide is over a scene may take part again, while its group waits.
  for (int i = 0; i < 8; ++i) update(0.25f);
  EXPECT_FALSE(transition_->is_pending("title"));
  EXPECT_TRUE(start(side("title", {"title"}), side("void", {}), Interstitial{}, 1.0f));

  engine_->registries["system"]->remove("movement");
  EXPECT_FALSE(start(side("other", {"other"}), side("void", {}), Interstitial{}, 1.0f));
}

// Nothing leaves: the middle step comes at the next update and the arriving scenes
// slide in over the duration; the overlay ends clear, not opaque.
TEST_F(TransitionTest, NoLeavingScenesClearsTheOverlay) {
  overlay_sprite_->alpha = 0.0f;
  ASSERT_TRUE(start(side("gone", {"missing"}), side("letter", {"letter"}), Interstitial{"", {0.0f, 1.0f}, 1.0f, 1.0f, 0},
                    1.0f));
  EXPECT_EQ(engine_->deferred_calls.size(), 1u);
  update(0.25f);
  EXPECT_TRUE(letter_->active);
  EXPECT_FLOAT_EQ(overlay_sprite_->alpha, 0.75f) << "opaque at the middle step, then fading out";
  ASSERT_TRUE(finish());
  EXPECT_FLOAT_EQ(overlay_sprite_->alpha, 0.0f);
  EXPECT_FALSE(overlay_fade_->is_active);
  EXPECT_EQ(letter_->camera_offset, Vector2D(0.0f, 0.0f));
  // The middle step runs among the deferred calls, before the update delivers the
  // start's events.
  EXPECT_THAT(seen_names(), ElementsAre("call interstitial", "on_exit_transition", "on_exit_gone", "on_interstitial",
                                        "on_interstitial_gone_letter", "call arrive", "on_arrive_transition",
                                        "on_arrive_letter"));
}

// Lengths that are no time (an arrival of 0 among them) still run to the end, and the
// scenes are free for the next transition.
TEST_F(TransitionTest, DegenerateLengthsComplete) {
  const struct {
    float duration, arrive;
  } cases[] = {{2.0f, 0.0f}, {0.0f, 0.0f}, {-1.0f, -1.0f}, {nan, nan}, {inf, 2.0f}, {1.0f, inf}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.duration << ", " << c.arrive);
    seen.clear();
    const Interstitial interstitial{"", {0.0f, 1.0f}, 0.0f, c.arrive, 0};
    ASSERT_TRUE(start(side("title", {"title"}), side("letter", {"letter"}), interstitial, c.duration));
    ASSERT_TRUE(finish(0.25f, 40));
    EXPECT_THAT(seen_names(), ::testing::Contains("on_arrive_letter"));
    EXPECT_TRUE(letter_->active && !title_->active);
    EXPECT_EQ(letter_->camera_offset, Vector2D(0.0f, 0.0f));
    // And back, so the next case starts on the title.
    ASSERT_TRUE(start(side("letter", {"letter"}), side("title", {"title"}), interstitial, c.duration));
    ASSERT_TRUE(finish(0.25f, 40));
    EXPECT_TRUE(title_->active && !letter_->active);
  }
}

// Nothing arrives: the group ends at its middle step, without an end step.
TEST_F(TransitionTest, NoArrivingScenesEndsAtTheMiddleStep) {
  ASSERT_TRUE(start(side("title", {"title"}), side("void", {"missing"}), Interstitial{"", {0.0f, 1.0f}, 1.0f, 0.0f, 0},
                    1.0f));
  ASSERT_TRUE(finish());
  EXPECT_FALSE(title_->active);
  EXPECT_THAT(seen_names(), ElementsAre("on_exit_transition", "on_exit_title", "call interstitial", "on_interstitial",
                                        "on_interstitial_title_void"));
  for (int i = 0; i < 12; ++i) update(0.25f);
  EXPECT_FLOAT_EQ(overlay_sprite_->alpha, 0.0f);
}

// Quitting to the title drops the engine's timers and deferred calls; the reset frees
// the scenes that a dropped transition held, and a call still queued does nothing.
TEST_F(TransitionTest, ResetForTheGameFlow) {
  ASSERT_TRUE(start(side("gone", {}), side("letter", {"letter"}), title_to_letter, 1.0f));
  engine_->deferred_calls.clear();
  engine_->timers.clear();
  for (int i = 0; i < 8; ++i) update(0.25f);
  EXPECT_TRUE(transition_->is_pending("letter")) << "stranded without a reset";
  EXPECT_FALSE(start(side("title", {"title"}), side("letter", {"letter"}), title_to_letter, 1.0f));
  transition_->reset();
  EXPECT_FALSE(transition_->is_running());

  seen.clear();
  ASSERT_TRUE(start(side("gone", {}), side("letter", {"letter"}), title_to_letter, 1.0f));
  transition_->reset();
  for (int i = 0; i < 8; ++i) update(0.25f);
  EXPECT_FALSE(letter_->active) << "the queued middle step of a reset transition does nothing";
  EXPECT_THAT(seen_names(), ElementsAre("on_exit_transition", "on_exit_gone"));
  ASSERT_TRUE(start(side("title", {"title"}), side("letter", {"letter"}), title_to_letter, 1.0f));
  EXPECT_TRUE(finish());
}

class EffectTest : public MotionTest {
 protected:
  EffectTest() {
    scene_ = make_scene("menu");
    object_ = make_object("panel", scene_, {"transition"});
    transform_ = add<TransformComponent>(object_);
    sprite_ = add<SpriteComponent>(object_);
  }
  std::shared_ptr<Scene> scene_;
  std::shared_ptr<GameObject> object_;
  std::shared_ptr<TransformComponent> transform_;
  std::shared_ptr<SpriteComponent> sprite_;
};

// Effects run on the real step, also with the time scale at 0; linear, ending on their
// end value once elapsed has passed the duration.
TEST_F(EffectTest, EffectsAdvanceOnTheRealStep) {
  engine_->time_scale = 0.0f;
  auto move = add<TranslateComponent>(object_);
  move->path = {0.5f, 0.0f};
  move->end_pos = {0.5f, 0.0f};
  move->duration = Seconds(1.0f);
  move->is_active = true;
  auto fade = add<FadeComponent>(object_);
  fade->start_alpha = 1.0f;
  fade->duration = Seconds(1.0f);
  fade->is_active = true;
  auto scale = add<ScaleComponent>(object_);
  scale->start_scale = 1.0f;
  scale->end_scale = 3.0f;
  scale->duration = Seconds(1.0f);
  scale->is_active = true;

  const struct {
    float x, alpha, size;
    bool active;
  } after[] = {{0.125f, 0.75f, 1.5f, true}, {0.25f, 0.5f, 2.0f, true}, {0.375f, 0.25f, 2.5f, true},
               {0.5f, 0.0f, 3.0f, true},    {0.5f, 0.0f, 3.0f, false}};
  for (std::size_t i = 0; i < std::size(after); ++i) {
    SCOPED_TRACE(i);
    update(0.25f);
    EXPECT_FLOAT_EQ(transform_->position.x, after[i].x);
    EXPECT_FLOAT_EQ(sprite_->alpha, after[i].alpha);
    EXPECT_EQ(sprite_->scale, Vector2D(after[i].size, after[i].size));
    EXPECT_EQ(move->is_active, after[i].active);
    EXPECT_EQ(fade->is_active, after[i].active);
    EXPECT_EQ(scale->is_active, after[i].active);
  }
  EXPECT_EQ(move->elapsed.count(), 0.0f);
  EXPECT_EQ(fade->elapsed.count(), 0.0f);
}

// Zero, endless or no-number lengths end in the first update on the end value; an
// effect without its target does not advance.
TEST_F(EffectTest, EffectsWithoutALengthEndAtOnce) {
  for (float length : {0.0f, inf, nan, -2.0f}) {
    SCOPED_TRACE(length);
    auto fade = add<FadeComponent>(object_);
    fade->start_alpha = 1.0f;
    fade->end_alpha = 0.25f;
    fade->duration = Seconds(length);
    fade->is_active = true;
    update(0.016f);
    EXPECT_FLOAT_EQ(sprite_->alpha, 0.25f);
    EXPECT_FALSE(fade->is_active);
  }
  object_->remove_component<SpriteComponent>();
  auto fade = add<FadeComponent>(object_);
  fade->duration = Seconds(1.0f);
  fade->is_active = true;
  update(0.5f);
  EXPECT_EQ(fade->elapsed.count(), 0.0f);
  EXPECT_TRUE(fade->is_active);
}

// Scenes switched on start their "on_extract" effects (at once, or after a scaled
// delay); scenes switched off start their "on_unload" effects at once.
TEST_F(EffectTest, SceneSwitchingStartsBoundEffects) {
  auto fade = add<FadeComponent>(object_);
  fade->activate_event = "on_extract";
  fade->start_alpha = 0.0f;
  fade->end_alpha = 1.0f;
  fade->duration = Seconds(1.0f);
  auto scale = add<ScaleComponent>(object_);
  scale->activate_event = "on_unload";
  scale->duration = Seconds(1.0f);
  scene_->set_active(false);

  transition_->activate_scene("menu", false, Duration(0.0f));
  EXPECT_TRUE(scene_->active);
  EXPECT_TRUE(fade->is_active);
  EXPECT_FALSE(scale->is_active);
  update(0.25f);
  transition_->activate_scene("menu");
  EXPECT_FLOAT_EQ(fade->elapsed.count(), 0.25f) << "a running fade is not restarted";

  transition_->deactivate_scene("menu", false, Duration(0.5f));
  EXPECT_TRUE(scale->is_active);
  EXPECT_TRUE(scene_->active);
  update(0.25f);
  EXPECT_TRUE(scene_->active);
  update(0.5f);
  EXPECT_FALSE(scene_->active);

  // With a delay the effects start once it has run out, in scaled time.
  fade->is_active = false;
  fade->elapsed = Seconds(0.0f);
  engine_->time_scale = 0.0f;
  transition_->activate_scene("menu", false, Duration(0.5f));
  EXPECT_TRUE(scene_->active);
  update(1.0f);
  EXPECT_FALSE(fade->is_active) << "paused: the delay does not run";
  engine_->time_scale = 1.0f;
  update(0.25f);
  EXPECT_FALSE(fade->is_active);
  update(0.5f);
  EXPECT_TRUE(fade->is_active);

  transition_->deactivate_scene("menu");
  EXPECT_FALSE(scene_->active);
}

}  // namespace
}  // namespace Corvale::testing
