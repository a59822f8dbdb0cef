/*
 * Checks how the debug mode is switched by keys and what the debug system draws while its drawing
 * is on. The base fixture holds a bare debug system and moves a nanosecond clock by hand, so key
 * presses get exact gaps without real waiting. The drawing fixture builds on it: it places its own
 * line mesh in the graphics under "debug", subscribes objects, calls render() and reads the lines
 * back from the mesh's vertices. Mode and drawing are separate flags, which is why tests often set
 * them directly.
 */
#include "achievements_debug/flow_fixture.hpp"
#include "components/collider_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/lookup.hpp"
#include "core/graphics/graphics.hpp"
#include "game/components/dirt_component.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/debug_system.hpp"

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using game::DebugSystem;
constexpr int64_t second_ns = 1'000'000'000;

class DebugModeTest : public FlowTest {
 protected:
  DebugModeTest() {
    debug_ = Engine::create<DebugSystem>().lock();
    debug_->initialize();
  }
  // Graphics is shared through a static instance, so it is dropped after each test and the next
  // one starts without it. The pointers held by the drawing fixture are already released at this
  // point, as a derived class's members are destroyed before the base destructor runs.
  ~DebugModeTest() override { Graphics::destroy_instance(); }

  // Presses the key `after_ns` after the previous press, then runs one frame.
  void key(Button button, int64_t after_ns) {
    // The clock moves before the press, so the press happens at the new time. The gap comes from
    // the clock alone; the frame that follows is short whatever the gap.
    clock_ns += after_ns;
    press(button);
    frame(0.016f);
  }

  std::shared_ptr<DebugSystem> debug_;
};

TEST_F(DebugModeTest, StartsOffWithBothBars) {
  // The defaults are read from a separate object that nothing has touched. Making it this way must
  // not replace the registered system, which the lookup below confirms.
  auto fresh = std::make_shared<DebugSystem>();
  EXPECT_FALSE(fresh->enabled);
  EXPECT_FALSE(fresh->debug_drawing);
  EXPECT_TRUE(fresh->show_growth_bars);
  EXPECT_TRUE(fresh->show_hydration_bars);
  EXPECT_EQ(Engine::get_system<DebugSystem>().lock(), debug_) << "registered under \"debug\"";
  EXPECT_EQ(debug_->get_namespace(), "game");
}

// F9 and then F10 less than five seconds later toggles the mode, once per pair.
TEST_F(DebugModeTest, KeySequence) {
  struct Press {
    Button button;
    int64_t after_ns;
  };
  struct Case {
    const char* what;
    std::vector<Press> presses;
    bool enabled_after;
  };
  const Button first = Button::f9;
  const Button second = Button::f10;
  // The limit is strict: 4,900,000,000 ns apart switches the mode on, exactly 5,000,000,000 ns
  // does not. The pair pressed twice goes on and then off again, and a foreign key between the two
  // does not break the pair.
  const Case cases[] = {
      {"4.9 s apart", {{first, 0}, {second, 4'900'000'000}}, true},
      {"at once", {{first, 0}, {second, 1}}, true},
      {"5.0 s apart", {{first, 0}, {second, 5 * second_ns}}, false},
      {"6 s apart", {{first, 0}, {second, 6 * second_ns}}, false},
      {"reversed", {{second, 0}, {first, second_ns}}, false},
      {"the second key repeated", {{first, 0}, {second, second_ns}, {second, second_ns}, {second, second_ns}}, true},
      {"the pair twice", {{first, 0}, {second, second_ns}, {first, second_ns}, {second, second_ns}}, false},
      {"another key between", {{first, 0}, {Button::f2, second_ns}, {second, second_ns}}, true},
  };
  for (const Case& c : cases) {
    // Each case starts from a clean state: mode off, both remembered times at zero, and the clock
    // 100 s further on, so no press of the case before can pair up with one of this case.
    debug_->enabled = false;
    debug_->sequence_first_time = 0;
    debug_->sequence_second_time = 0;
    clock_ns += 100 * second_ns;
    for (const Press& p : c.presses) key(p.button, p.after_ns);
    // One more frame without a press: a pair that kept toggling on later frames would flip the
    // mode back and fail the check.
    frame(0.016f);
    EXPECT_EQ(debug_->enabled, c.enabled_after) << c.what;
  }
}

// The panel follows the mode by its own flag; its scene is left alone. Without a panel
// the mode still toggles.
TEST_F(DebugModeTest, PanelFollowsTheMode) {
  auto hidden = Engine::create<Scene>("hidden_scene").lock();
  key(Button::f9, 0);
  key(Button::f10, second_ns);
  EXPECT_TRUE(debug_->enabled) << "no panel";

  // The panel appears only after the system was initialized and the mode toggled once, so it has
  // to be found at a later toggle. The two pairs that follow switch the mode off and on again, and
  // the panel's flag goes with it.
  auto panel = Engine::create<GameObject>("debug_group").lock();
  panel->assign_parent(hidden);
  key(Button::f9, second_ns);
  key(Button::f10, second_ns);
  EXPECT_FALSE(debug_->enabled);
  EXPECT_FALSE(panel->active);
  key(Button::f9, second_ns);
  key(Button::f10, second_ns);
  EXPECT_TRUE(debug_->enabled);
  EXPECT_TRUE(panel->active);
  EXPECT_FALSE(hidden->active);
}

// F2 and the panel's button toggle the drawing only while the mode is on; the drawing
// outlasts the mode.
TEST_F(DebugModeTest, DrawingToggleGatedByTheMode) {
  // Unlike key(), this test runs no frame of its own between a press and its check.
  press(Button::f2);
  raise("on_debug_toggle_colliders_button");
  EXPECT_FALSE(debug_->debug_drawing);

  debug_->enabled = true;
  press(Button::f2);
  EXPECT_TRUE(debug_->debug_drawing);
  raise("on_debug_toggle_colliders_button");
  EXPECT_FALSE(debug_->debug_drawing);
  // Switches the drawing on again, since the button has just turned it off. The next press comes
  // with the mode off and must be ignored, leaving it on.
  press(Button::f2);
  debug_->enabled = false;
  press(Button::f2);
  EXPECT_TRUE(debug_->debug_drawing) << "the mode off leaves the drawing on";
}

// The bars and outlines, by what each subscriber holds.
class DebugDrawingTest : public DebugModeTest {
 protected:
  DebugDrawingTest() {
    // Starts from a new graphics instance and puts a mesh kept by the test under "debug", so
    // whatever render() draws there can be read back through lines_.
    Graphics::destroy_instance();
    graphics_ = Graphics::get().lock();
    lines_ = std::make_shared<Mesh>(3, Mesh::lines, true);
    graphics_->meshes["debug"] = lines_;
    scene_ = Engine::create<Scene>("level_garden").lock();
    // Subtracted from world positions when drawing: 1.5 - 0.5 and 1.25 - 0.25 put the subscribers'
    // transform at (1, 1).
    scene_->camera_offset = {0.5f, 0.25f};
  }

  std::shared_ptr<GameObject> subscriber(const std::string& name, bool with_transform = true) {
    auto object = Engine::create<GameObject>(name).lock();
    object->assign_parent(scene_);
    if (with_transform) {
      auto transform = Engine::create<TransformComponent>().lock();
      transform->position = {1.5f, 1.25f};  // (1, 1) on screen
      object->add_component(transform);
    }
    // Subscribed before plant, dirt or collider are added by the helpers below, so the system has
    // to look at the components when it draws, not when the object joins.
    debug_->subscribe(object);
    return object;
  }
  std::shared_ptr<game::PlantComponent> plant(const std::shared_ptr<GameObject>& object, int stages, int stage) {
    auto component = Engine::create<game::PlantComponent>().lock();
    // Only the number of stages matters here; the stages themselves keep their default values.
    // With 0 the plant has no stage at all.
    component->growth_stages.resize(static_cast<std::size_t>(stages));
    component->current_stage = stage;
    object->add_component(component);
    return component;
  }
  void dirt(const std::shared_ptr<GameObject>& object, bool planted, float hydration) {
    auto component = Engine::create<game::DirtComponent>().lock();
    component->planted = planted;
    component->hydration = hydration;
    object->add_component(component);
  }
  void collider(const std::shared_ptr<GameObject>& object, ColliderShape shape) {
    auto component = Engine::create<ColliderComponent>().lock();
    component->shape = shape;
    component->origin = {0.1f, 0.2f};
    component->radius = {0.3f, 0.4f};
    object->add_component(component);
  }

  // The drawn lines as (x0, y0, x1, y1).
  std::vector<std::vector<float>> drawn() {
    std::vector<std::vector<float>> lines;
    const auto& v = lines_->vertices;
    // Six floats make a line: x, y, z of one end and then of the other, with both z values left
    // out. Twelve lines are 72 floats. Clearing the mesh afterwards makes each call return only
    // what was drawn since the last one.
    for (std::size_t i = 0; i + 5 < v.size(); i += 6) lines.push_back({v[i], v[i + 1], v[i + 3], v[i + 4]});
    lines_->vertices.clear();
    return lines;
  }
  // The box around every line drawn: (left, bottom, right, top).
  static std::vector<float> bounds(const std::vector<std::vector<float>>& lines, std::size_t from, std::size_t to) {
    std::vector<float> box = {1e9f, 1e9f, -1e9f, -1e9f};
    for (std::size_t i = from; i < to; ++i) {
      for (int end = 0; end < 2; ++end) {
        box[0] = std::min(box[0], lines[i][2 * end]);
        box[1] = std::min(box[1], lines[i][2 * end + 1]);
        box[2] = std::max(box[2], lines[i][2 * end]);
        box[3] = std::max(box[3], lines[i][2 * end + 1]);
      }
    }
    return box;
  }

  std::shared_ptr<Graphics> graphics_;
  std::shared_ptr<Mesh> lines_;
  std::shared_ptr<Scene> scene_;
};

// Compares lists of floats with a tolerance of 0.00001, as sums such as 1 + 0.04 need not match
// exactly. The sizes are compared first, so the loop does not read past the shorter list.
MATCHER_P(Near, expected, "") {
  if (arg.size() != expected.size()) return false;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    if (std::abs(arg[i] - expected[i]) > 1e-5f) return false;
  }
  return true;
}

TEST_F(DebugDrawingTest, NothingWhileTheDrawingIsOff) {
  auto tile = subscriber("tile");
  plant(tile, 4, 2);
  collider(tile, ColliderShape::circle);
  debug_->enabled = true;
  debug_->render();
  EXPECT_TRUE(drawn().empty());
  debug_->debug_drawing = true;
  debug_->enabled = false;
  debug_->render();
  EXPECT_FALSE(drawn().empty()) << "the drawing does not ask for the mode";
}

TEST_F(DebugDrawingTest, GrowthAndHydrationBars) {
  debug_->debug_drawing = true;
  auto tile = subscriber("tile");
  plant(tile, 4, 2);
  dirt(tile, true, 0.5f);
  debug_->render();
  const auto lines = drawn();
  ASSERT_EQ(lines.size(), 12u) << "outline, fill and hydration bar";
  // The outline beside the tile, the fill half of it from the same bottom edge, and a
  // flat hydration line half the full length.
  EXPECT_THAT(bounds(lines, 0, 4), Near(std::vector<float>{1.04f, 0.93f, 1.06f, 1.01f}));
  // Lines come in groups of four: 0 to 3 outline, 4 to 7 fill, 8 to 11 hydration. The outline is
  // 0.08 high, and stage 2 of 4 fills 0.04 of it, from 0.93 to 0.97.
  EXPECT_THAT(bounds(lines, 4, 8), Near(std::vector<float>{1.04f, 0.93f, 1.06f, 0.97f}));
  EXPECT_THAT(bounds(lines, 8, 12), Near(std::vector<float>{0.975f, 1.0f, 1.025f, 1.0f}));

  // A full bar at the last whole stage and a hydration bar of full height.
  tile->get_component<game::PlantComponent>()->current_stage = 4;
  // Hydration is still 0.5, so the bar keeps its width of 0.05. Only the stage went from 2 to 4,
  // and with it the bar's height from 0 to 0.09.
  debug_->render();
  const auto grown = drawn();
  ASSERT_EQ(grown.size(), 12u);
  EXPECT_THAT(bounds(grown, 4, 8), Near(std::vector<float>{1.04f, 0.93f, 1.06f, 1.01f}));
  EXPECT_THAT(bounds(grown, 8, 12), Near(std::vector<float>{0.975f, 0.955f, 1.025f, 1.045f}));
}

TEST_F(DebugDrawingTest, WhatEachTileShows) {
  debug_->debug_drawing = true;
  struct Case {
    const char* what;
    int stages;
    bool planted;
    bool growth;
    bool hydration;
    std::size_t lines;
  };
  // Outline, fill and hydration bar are four lines each. The unplanted tile gets 4 + 4 and no
  // hydration bar although its flag is on. Without stages only four lines remain: there is no
  // fraction to fill, and the hydration bar is gone too.
  const Case cases[] = {
      {"unplanted: growth bar only", 4, false, true, true, 8},
      {"no stages: the outline and no fill", 0, true, true, true, 4},
      {"growth bars off", 4, true, false, true, 4},
      {"hydration bars off", 4, true, true, false, 8},
  };
  for (const Case& c : cases) {
    auto tile = subscriber(std::string("tile ") + c.what);
    plant(tile, c.stages, 1);
    dirt(tile, c.planted, 0.5f);
    debug_->show_growth_bars = c.growth;
    debug_->show_hydration_bars = c.hydration;
    debug_->render();
    EXPECT_EQ(drawn().size(), c.lines) << c.what;
    // Otherwise this tile would be drawn again in the next case and add to its count.
    debug_->unsubscribe(tile);
  }
}

// A circle and a point are octagons, a box a rectangle, other shapes nothing; without a
// transform the outline sits at its origin minus the camera offset.
TEST_F(DebugDrawingTest, ColliderOutlines) {
  debug_->debug_drawing = true;
  struct Case {
    ColliderShape shape;
    bool with_transform;
    std::size_t lines;
    std::vector<float> box;
  };
  // Origin (0.1, 0.2) on a tile at (1, 1) gives the centre (1.1, 1.2), and the radii 0.3 and 0.4
  // reach from 0.8 to 1.4 and from 0.8 to 1.6. A point ignores the radii and reaches 0.05 each
  // way. Without a transform the centre is (0.1 - 0.5, 0.2 - 0.25), that is (-0.4, -0.05).
  const Case cases[] = {
      {ColliderShape::circle, true, 8, {0.8f, 0.8f, 1.4f, 1.6f}},
      {ColliderShape::aabb, true, 4, {0.8f, 0.8f, 1.4f, 1.6f}},
      {ColliderShape::point, true, 8, {1.05f, 1.15f, 1.15f, 1.25f}},
      {ColliderShape::circle, false, 8, {-0.7f, -0.45f, -0.1f, 0.35f}},
      {ColliderShape::oval, true, 0, {}},
      {ColliderShape::polygon, true, 0, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto object = subscriber("collider_" + std::to_string(n++), c.with_transform);
    collider(object, c.shape);
    debug_->render();
    const auto lines = drawn();
    ASSERT_EQ(lines.size(), c.lines) << static_cast<int>(c.shape);
    // Shapes that draw nothing have no box to compare; their line count of 0 is the whole check.
    if (!c.box.empty()) {
      EXPECT_THAT(bounds(lines, 0, lines.size()), Near(c.box)) << static_cast<int>(c.shape);
    }
    debug_->unsubscribe(object);
  }
}

}  // namespace
}  // namespace Corvale::testing
