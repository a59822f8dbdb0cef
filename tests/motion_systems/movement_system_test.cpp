#include "motion_systems/motion_fixture.hpp"

#include "components/movement_target_component.hpp"
#include "components/transform_component.hpp"
#include "core/graphics/graphics.hpp"
#include "core/graphics/mesh.hpp"
#include "systems/movement_event_data.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

class MovementTest : public MotionTest {
 protected:
  MovementTest() {
    scene_ = make_scene("level");
    // The scene's offset at each delivery of its finished event.
    finished_ = events_->subscribe(MovementSystem::movement_finished_event, [this](const Event& event) {
      finished.push_back({"on_movement_finished", event.sender ? event.sender->name : std::string(), clock});
      if (event.sender == scene_) offsets_at_finish.push_back(scene_->camera_offset);
      if (auto* data = dynamic_cast<const MovementEventData*>(event.data.get())) {
        reached.push_back(data->target ? data->target->name : "");
      }
    });
  }

  // A subscribed object at the position, chasing the named object when given one.
  std::shared_ptr<GameObject> mover(const std::string& name, Vector2D at, const std::string& target = "",
                                    float speed = 1.0f) {
    auto object = make_object(name, scene_, {"movement"});
    add<TransformComponent>(object)->position = at;
    auto movement = add<MovementTargetComponent>(object);
    movement->targetPosition = target;
    movement->initialMoveSpeed = speed;
    return object;
  }
  std::shared_ptr<GameObject> spot(const std::string& name, Vector2D at, bool subscribed = true) {
    auto object = make_object(name, scene_, subscribed ? std::set<std::string>{"movement"} : std::set<std::string>{});
    add<TransformComponent>(object)->position = at;
    return object;
  }
  static Vector2D position(const std::shared_ptr<GameObject>& object) {
    return object->get_component<TransformComponent>()->position;
  }
  static std::string target_of(const std::shared_ptr<GameObject>& object) {
    return object->get_component<MovementTargetComponent>()->targetPosition;
  }

  std::shared_ptr<Scene> scene_;
  EventSystem::Handle finished_;
  std::vector<Seen> finished;
  std::vector<Vector2D> offsets_at_finish;
  std::vector<std::string> reached;
};

// Smoothstep over real time; exactly on the target when the event is raised, also when
// the last step overshoots; the time scale does not matter.
TEST_F(MovementTest, SlideEasesAndFinishesOnTarget) {
  const struct {
    float time_scale;
    float step;
    int updates_to_finish;
  } cases[] = {{1.0f, 0.25f, 4}, {1.0f, 0.3f, 4}, {0.0f, 0.25f, 4}, {2.0f, 0.125f, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.time_scale << ", step " << c.step);
    finished.clear();
    offsets_at_finish.clear();
    scene_->camera_offset = {0.5f, 0.0f};
    engine_->time_scale = c.time_scale;
    movement_->move_scene("level", {-1.0f, 2.0f}, 1.0f);
    EXPECT_TRUE(movement_->is_moving("level"));
    for (int i = 1; i <= c.updates_to_finish; ++i) {
      update(c.step);
      if (std::abs(static_cast<float>(i) * c.step - 0.5f) < 1e-6f) {
        // Half time: s = 0.5.
        EXPECT_FLOAT_EQ(scene_->camera_offset.x, 0.0f);
        EXPECT_FLOAT_EQ(scene_->camera_offset.y, 1.0f);
      }
    }
    EXPECT_FALSE(movement_->is_moving("level"));
    EXPECT_TRUE(movement_->move_starts.empty() && movement_->move_durations.empty() && movement_->move_elapsed.empty());
    update(c.step);  // delivers the event
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].sender, "level");
    EXPECT_TRUE(reached.empty()) << "a slide has no payload";
    EXPECT_THAT(offsets_at_finish, ElementsAre(Vector2D(-0.5f, 2.0f)));
  }
}

TEST_F(MovementTest, SmoothstepAlongTheWay) {
  scene_->camera_offset = {0.0f, 0.0f};
  movement_->move_scene("level", {0.0f, 1.0f}, 1.0f);
  const float expected[] = {0.15625f, 0.5f, 0.84375f};  // t = 0.25, 0.5, 0.75
  for (float s : expected) {
    update(0.25f);
    EXPECT_FLOAT_EQ(scene_->camera_offset.y, s);
  }
}

// A second move starts from where the scene is and replaces the first: one event.
TEST_F(MovementTest, ASecondMoveStartsFromTheCurrentOffset) {
  scene_->camera_offset = {0.0f, 0.0f};
  movement_->move_scene("level", {0.0f, 1.0f}, 1.0f);
  update(0.5f);
  ASSERT_FLOAT_EQ(scene_->camera_offset.y, 0.5f);
  movement_->move_scene("level", {1.0f, 0.0f}, 1.0f);
  EXPECT_EQ(movement_->move_starts.at("level"), Vector2D(0.0f, 0.5f));
  EXPECT_EQ(movement_->move_targets.at("level"), Vector2D(1.0f, 0.5f));
  for (int i = 0; i < 4; ++i) update(0.5f);
  EXPECT_EQ(finished.size(), 1u);
  EXPECT_THAT(offsets_at_finish, ElementsAre(Vector2D(1.0f, 0.5f)));
}

// 0 shifts at once without an event (and cancels a slide under way); a length that is
// no time at all is taken as immediate and still reports its end, without NaN.
TEST_F(MovementTest, DurationsWithoutLength) {
  const struct {
    float duration;
    bool raises;
  } cases[] = {{0.0f, false}, {-1.0f, true}, {-0.0f, false}, {nan, true}, {inf, true}, {-inf, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    finished.clear();
    scene_->camera_offset = {0.0f, 0.0f};
    movement_->move_scene("level", {0.0f, 3.0f}, 2.0f);  // under way, replaced below
    update(0.5f);
    const Vector2D from = scene_->camera_offset;
    movement_->move_scene("level", {0.25f, -1.0f}, c.duration);
    EXPECT_EQ(scene_->camera_offset, from + Vector2D(0.25f, -1.0f));
    EXPECT_FALSE(movement_->is_moving("level"));
    update(0.5f);
    update(0.5f);
    EXPECT_EQ(finished.size(), c.raises ? 1u : 0u);
    EXPECT_TRUE(std::isfinite(scene_->camera_offset.x) && std::isfinite(scene_->camera_offset.y));
  }
  movement_->move_scene("no_such_scene", {1.0f, 1.0f}, 1.0f);
  EXPECT_TRUE(movement_->move_targets.empty());
}

struct ChaseCase {
  const char* label;
  Vector2D from;
  Vector2D to;
  float speed;
  float step;
  int arrives_on;  // update counted from 1
};

// The chase walks at its speed and snaps on when the rest is within one step; it
// stands exactly on the target, its target cleared, and the event names what it reached.
TEST_F(MovementTest, ChaseTable) {
  const std::vector<ChaseCase> cases = {
      {"0.45 at 1", {0.0f, 0.0f}, {0.45f, 0.0f}, 1.0f, 0.1f, 5},
      {"diagonal", {0.0f, 0.0f}, {0.27f, 0.36f}, 1.0f, 0.1f, 5},
      {"exactly one step", {0.0f, 0.0f}, {0.0f, -0.5f}, 5.0f, 0.1f, 1},
      {"1e-30 apart", {0.0f, 0.0f}, {1e-30f, 0.0f}, 1.0f, 0.1f, 1},
      {"1e-7 apart at 0.2", {0.2f, 0.2f}, {0.2f + 1e-7f, 0.2f}, 1.0f, 0.016f, 1},
      {"tiny on both axes", {0.0f, 0.0f}, {1e-30f, -1e-30f}, 1.0f, 0.016f, 1},
  };
  for (const ChaseCase& c : cases) {
    SCOPED_TRACE(c.label);
    finished.clear();
    reached.clear();
    auto goal = spot("goal", c.to);
    auto walker = mover("walker", c.from, "goal", c.speed);
    // Every update before the last brings it one step closer.
    const double distance = std::hypot(static_cast<double>(c.to.x) - c.from.x, static_cast<double>(c.to.y) - c.from.y);
    for (int i = 1; i < c.arrives_on; ++i) {
      update(c.step);
      const Vector2D at = position(walker);
      const double left = std::hypot(static_cast<double>(c.to.x) - at.x, static_cast<double>(c.to.y) - at.y);
      EXPECT_NEAR(left, distance - i * c.step * c.speed, 1e-5) << "update " << i;
      EXPECT_EQ(target_of(walker), "goal");
    }
    update(c.step);
    EXPECT_EQ(position(walker), c.to);
    EXPECT_EQ(target_of(walker), "");
    update(c.step);  // delivery
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].sender, "walker");
    EXPECT_THAT(reached, ElementsAre("goal"));
    update(c.step);
    EXPECT_EQ(position(walker), c.to) << "no further step";
    engine_->remove_entity("walker");
    engine_->remove_entity("goal");
  }
}

// A chase runs on the scaled step; it needs a subscribed target with a transform and
// a mover that does not stand on it already.
TEST_F(MovementTest, ChasesThatDoNotMove) {
  auto goal = spot("goal", {1.0f, 0.0f});
  auto hidden = spot("hidden", {1.0f, 0.0f}, false);
  auto bare = make_object("bare", scene_, {"movement"});  // no transform
  auto paused = mover("paused", {0.0f, 0.0f}, "goal");
  auto unsubscribed_target = mover("lonely", {0.0f, 0.0f}, "hidden");
  auto no_target = mover("idle", {0.0f, 0.0f}, "");
  auto to_bare = mover("to_bare", {0.0f, 0.0f}, "bare");
  auto standing = mover("standing", {1.0f, 0.0f}, "goal");
  engine_->time_scale = 0.0f;
  update(0.1f);
  update(0.1f);
  for (const auto& object : {paused, unsubscribed_target, no_target, to_bare}) {
    EXPECT_EQ(position(object), Vector2D(0.0f, 0.0f)) << object->name;
  }
  EXPECT_EQ(target_of(standing), "goal");
  EXPECT_THAT(finished, IsEmpty());

  engine_->time_scale = 1.0f;
  update(0.1f);
  EXPECT_FLOAT_EQ(position(paused).x, 0.1f);
  EXPECT_EQ(position(unsubscribed_target), Vector2D(0.0f, 0.0f));
  EXPECT_EQ(target_of(standing), "goal") << "already there: no step, no event";
  update(0.1f);
  EXPECT_THAT(finished, IsEmpty());
}

// A position or speed that is no finite number is skipped with one warning, without
// spreading to the mover; the chase runs once it is sound again.
TEST_F(MovementTest, NonFiniteChasesAreSkippedWithAWarning) {
  const struct {
    const char* label;
    Vector2D from;
    Vector2D to;
    float speed;
  } cases[] = {
      {"mover", {nan, 0.0f}, {0.05f, 0.0f}, 1.0f},
      {"target", {0.0f, 0.0f}, {inf, 0.0f}, 1.0f},
      {"speed", {0.0f, 0.0f}, {0.05f, 0.0f}, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    log_.clear();
    finished.clear();
    auto goal = spot("goal", c.to);
    auto walker = mover("walker", c.from, "goal", c.speed);
    update(0.1f);
    update(0.1f);
    EXPECT_EQ(count_logged("is not a finite number"), 1);
    EXPECT_EQ(target_of(walker), "goal");
    EXPECT_THAT(finished, IsEmpty());
    if (std::isfinite(c.from.x)) {
      EXPECT_EQ(position(walker), c.from);
    }
    // Mended, the chase goes on and arrives.
    walker->get_component<TransformComponent>()->position = {0.0f, 0.0f};
    goal->get_component<TransformComponent>()->position = {0.05f, 0.0f};
    walker->get_component<MovementTargetComponent>()->initialMoveSpeed = 1.0f;
    update(0.1f);
    EXPECT_EQ(target_of(walker), "");
    update(0.1f);  // delivers its event
    engine_->remove_entity("walker");
    engine_->remove_entity("goal");
  }
}

TEST_F(MovementTest, ChaseCallSetsTheTarget) {
  auto goal = spot("goal", {0.2f, 0.0f});
  auto walker = mover("walker", {0.0f, 0.0f}, "", 0.0f);
  EXPECT_TRUE(MovementSystem::chase(*walker, "goal", 2.0f));
  EXPECT_FALSE(MovementSystem::chase(*goal, "walker"));
  update(0.05f);
  EXPECT_FLOAT_EQ(position(walker).x, 0.1f);
  update(0.05f);
  EXPECT_EQ(position(walker), Vector2D(0.2f, 0.0f));
}

// F2 flips the debug drawing only while the debug mode is on; drawn, each subscriber
// gets an octagon of eight lines and each running chase one line to its target.
TEST_F(MovementTest, DebugDrawingOnF2) {
  auto debug = Engine::create<DebugModeStandIn>().lock();
  Graphics::destroy_instance();
  auto graphics = Graphics::get().lock();
  auto lines = std::make_shared<Mesh>(3, Mesh::lines, true);
  graphics->meshes["debug"] = lines;
  auto goal = spot("goal", {1.0f, 0.0f});
  auto walker = mover("walker", {0.0f, 0.0f}, "goal");

  tap(Button::f2);
  EXPECT_FALSE(movement_->debug_draw) << "debug mode off";
  debug->enabled = true;
  tap(Button::f2);
  EXPECT_TRUE(movement_->debug_draw);

  lines->vertices.clear();
  update(0.016f);  // one chase line
  EXPECT_EQ(lines->vertices.size(), 6u);
  lines->vertices.clear();
  movement_->render();
  EXPECT_EQ(lines->vertices.size(), 2u * 8u * 6u);

  debug->enabled = false;
  tap(Button::f2);
  EXPECT_TRUE(movement_->debug_draw) << "switching the debug mode off leaves the flag";
  debug->enabled = true;
  tap(Button::f2);
  EXPECT_FALSE(movement_->debug_draw);
  lines->vertices.clear();
  movement_->render();
  update(0.016f);
  EXPECT_TRUE(lines->vertices.empty());
  graphics.reset();
  Graphics::destroy_instance();
}

}  // namespace
}  // namespace Corvale::testing
