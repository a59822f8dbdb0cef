/*
 * Checks how Mirel walks between the garden's corners: which requests are granted, when the active
 * corner changes, what an arrival does, and how a reset and the debug drawing behave. A test
 * places her with stand_at, raises a button or reset event, steps frames where time matters, and
 * compares target, state, active corner and recorded events. Recorded events pile up until they
 * are taken, so some tests call seen() just to drop those of their own setup.
 */
#include "mirel/mirel_fixture.hpp"

#include "core/ecs/lookup.hpp"
#include "core/graphics/graphics.hpp"
#include "core/graphics/mesh.hpp"
#include "systems/movement_event_data.hpp"

#include <gmock/gmock.h>

#include <cmath>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using game::Corner;

using MirelMovementTest = MirelTest;

// The cases below target the four real corners, so the default name is there for completeness and
// is not raised by them.
const char* button_of(Corner corner) {
  switch (corner) {
    case Corner::cornerNorth: return "on_north_button";
    case Corner::cornerSouth: return "on_south_button";
    case Corner::cornerEast: return "on_east_button";
    case Corner::cornerWest: return "on_west_button";
    default: return "on_no_button";
  }
}

float distance(Vector2D a, Vector2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

// One request: the first three fields are the situation set up by hand, the target picks the
// button, and the rest is what must hold once its events are delivered. An empty event list means
// the request passed without any recorded reaction.
struct CornerCase {
  Corner active;
  const char* state;
  const char* walking_to;  // her target before the request
  Corner target;
  const char* expected_target;
  const char* expected_state;
  int expected_depth;  // the sheet's depth offset was 0
  std::vector<std::string> events;
};

// From a corner only the two corners beside it can be reached; a refused state change
// puts the old target back.
TEST_F(MirelMovementTest, CornerRequests) {
  const std::vector<std::string> granted = {"on_mirel_change_state", "on_mirel_state_transition"};
  // Two kinds of refusal differ here. From north, asking for south (opposite) or north (where she
  // is) is dropped without an event, while asking for east during "spellcasting" reaches the state
  // check and raises "on_mirel_frustrated". With the corner unknown, south is reachable. The depth
  // offset depends on the direction: east to south moves it from 0 to 4, west to north to 1, and
  // north to east leaves it at 0.
  const std::vector<CornerCase> cases = {
      {Corner::cornerNorth, "idle", "", Corner::cornerSouth, "", "idle", 0, {}},
      {Corner::cornerNorth, "idle", "", Corner::cornerNorth, "", "idle", 0, {}},
      {Corner::cornerEast, "idle", "", Corner::cornerWest, "", "idle", 0, {}},
      {Corner::cornerNorth, "idle", "", Corner::cornerEast, "cornerEast", "walking", 0, granted},
      {Corner::cornerNorth, "idle", "", Corner::cornerWest, "cornerWest", "walking", 0, granted},
      {Corner::cornerEast, "idle", "", Corner::cornerSouth, "cornerSouth", "walking", 4, granted},
      {Corner::cornerWest, "idle", "", Corner::cornerNorth, "cornerNorth", "walking", 1, granted},
      {Corner::unknown, "idle", "", Corner::cornerSouth, "cornerSouth", "walking", 4, granted},
      {Corner::cornerNorth, "spellcasting", "", Corner::cornerEast, "", "spellcasting", 0, {"on_mirel_frustrated"}},
      {Corner::cornerNorth, "walking", "cornerEast", Corner::cornerWest, "cornerEast", "walking", 0,
       {"on_mirel_frustrated"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(corner_to_name.at(c.active)) + " " + c.state + " -> " + corner_to_name.at(c.target));
    // stand_at needs a corner with a position, so the unknown case borrows north's place and has
    // its active corner overwritten afterwards.
    stand_at(c.active == Corner::unknown ? Corner::cornerNorth : c.active);
    garden_->active_corner = c.active;
    // Attached directly, since asking for "spellcasting" or "walking" would record events that
    // belong to no request under test.
    mirel_->components[game::MirelConditionsComponent::type_key] = conditions_->definition(c.state);
    movement()->targetPosition = c.walking_to;
    // Starts from 0 in each case so that an offset left by an earlier walk cannot pass for this
    // one's.
    sheet()->depth_offset = 0;

    raise(button_of(c.target));
    EXPECT_EQ(movement()->targetPosition, c.expected_target);
    EXPECT_EQ(state(), c.expected_state);
    EXPECT_EQ(sheet()->depth_offset, c.expected_depth);
    EXPECT_EQ(seen_names(), c.events);
  }
}

TEST_F(MirelMovementTest, AWalkSwitchesTheCornerAtTheMidpointAndArrivesIdle) {
  stand_at(Corner::cornerNorth);
  raise("on_east_button");
  // Drops the two events of the granted request, so the list checked at the end begins with the
  // walk itself.
  seen();
  const Vector2D north = position_of("cornerNorth");
  const Vector2D east = position_of("cornerEast");
  bool switched = false;
  bool was_nearer_east = false;
  // The frame limit turns a walk that never ends into a failed check below instead of an endless
  // loop.
  for (int i = 0; i < 40 && state() == "walking"; ++i) {
    frame(0.05f);
    const Vector2D at = mirel_->get_component<TransformComponent>()->position;
    const bool nearer_east = distance(at, north) > distance(at, east);
    // Until the switch is seen, the active corner must agree with her position after every frame,
    // so a switch one frame early or late fails. Equal distances still count as north.
    if (!switched) {
      EXPECT_EQ(garden_->active_corner, nearer_east ? Corner::cornerEast : Corner::cornerNorth) << "frame " << i;
      switched = garden_->active_corner == Corner::cornerEast;
    } else {
      EXPECT_EQ(garden_->active_corner, Corner::cornerEast) << "it never switches back";
    }
    // Once nearer to east she must stay nearer, which rules out a step back across the midpoint.
    EXPECT_FALSE(was_nearer_east && !nearer_east);
    was_nearer_east = nearer_east;
  }
  EXPECT_TRUE(switched);
  EXPECT_EQ(state(), "idle");
  EXPECT_EQ(mirel_->get_component<TransformComponent>()->position, east);
  EXPECT_EQ(movement()->targetPosition, "");
  EXPECT_EQ(sheet()->depth_offset, 1);
  EXPECT_TRUE(logged("Corner Target Reached: cornerEast"));
  // The order shows the two stages: entering east is announced at the midpoint, the finished
  // movement at the end, and the change to "idle" follows from that arrival.
  EXPECT_THAT(seen_names(), ElementsAre("on_mirel_enter_east", "on_movement_finished", "on_mirel_change_state",
                                        "on_mirel_state_transition", "on_mirel_idle"));
}

// Exactly halfway nothing changes; the switch needs her strictly nearer the target.
TEST_F(MirelMovementTest, TheSwitchNeedsHerStrictlyNearer) {
  struct Case {
    Vector2D at;
    Corner expected;
  };
  // North is (0, 1) and east (1, 0). At (0.5, 0.5) both are about 0.707 away, so north stays. At
  // (0.4, 0.6) north is nearer, 0.566 against 0.849. At (0.5, 0.499) east wins narrowly, 0.7064
  // against 0.7078, and the corner switches.
  const std::vector<Case> cases = {{{0.5f, 0.5f}, Corner::cornerNorth},
                                   {{0.4f, 0.6f}, Corner::cornerNorth},
                                   {{0.5f, 0.499f}, Corner::cornerEast}};
  engine_->time_scale = 0.0f;  // she stays where she is put
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.x);
    stand_at(Corner::cornerNorth);
    raise("on_east_button");
    // Moved after the request, because stand_at puts her on north and the walk has to be under way
    // before her place is judged.
    mirel_->get_component<TransformComponent>()->position = c.at;
    seen();
    frame(0.05f);
    EXPECT_EQ(garden_->active_corner, c.expected);
    EXPECT_EQ(seen_names(), c.expected == Corner::cornerEast ? std::vector<std::string>{"on_mirel_enter_east"}
                                                             : std::vector<std::string>{});
  }
}

TEST_F(MirelMovementTest, ArrivalsOfOthersOrWithoutPayloadAreIgnored) {
  stand_at(Corner::cornerNorth);
  auto east = lookup::game_object("cornerEast");
  log_.clear();
  // Each event lacks one thing an arrival of hers needs: the first has another sender, the second
  // no payload, the third no sender.
  events_->trigger("on_movement_finished", Event(east, std::make_shared<MovementEventData>(east)));
  events_->trigger("on_movement_finished", Event(mirel_, nullptr));
  events_->trigger("on_movement_finished", Event(nullptr, std::make_shared<MovementEventData>(east)));
  deliver();
  EXPECT_EQ(garden_->active_corner, Corner::cornerNorth);
  EXPECT_EQ(state(), "idle");
  EXPECT_FALSE(logged("Corner Target Reached"));
}

TEST_F(MirelMovementTest, ArrivalAtAnObjectThatIsNoCornerMakesTheCornerUnknown) {
  stand_at(Corner::cornerNorth);
  mirel_->components[game::MirelConditionsComponent::type_key] = conditions_->definition("walking");
  // A value that no corner case above expects, so finding it unchanged shows that this arrival
  // left the depth alone.
  sheet()->depth_offset = 9;
  auto well = Engine::create<GameObject>("well").lock();
  events_->trigger("on_movement_finished", Event(mirel_, std::make_shared<MovementEventData>(well)));
  deliver();
  EXPECT_EQ(garden_->active_corner, Corner::unknown);
  EXPECT_EQ(state(), "idle");
  EXPECT_EQ(sheet()->depth_offset, 9);
  EXPECT_TRUE(logged("Corner Target Reached: well"));
}

// Standing where the target is, the movement system never reports an arrival: it is
// run at once (before, she stayed "walking" and refused everything).
TEST_F(MirelMovementTest, AWalkToWhereSheStandsArrivesAtOnce) {
  stand_at(Corner::cornerNorth);
  // With north still active, the request for north would be dropped as one for the corner she is
  // on; unknown lets it through.
  garden_->active_corner = Corner::unknown;
  raise("on_north_button");
  EXPECT_EQ(state(), "idle");
  EXPECT_EQ(garden_->active_corner, Corner::cornerNorth);
  EXPECT_EQ(movement()->targetPosition, "");
  // No frame is stepped, so the arrival happens while the button's events are delivered.
  // "on_mirel_enter_north" is absent although the active corner does become north.
  EXPECT_THAT(seen_names(), ElementsAre("on_mirel_change_state", "on_mirel_state_transition", "on_movement_finished",
                                        "on_mirel_change_state", "on_mirel_state_transition", "on_mirel_idle"));
}

// A speed of 0 or less never arrives: the request is refused with a warning.
TEST_F(MirelMovementTest, NoSpeedRefusesTheWalk) {
  // NaN is included because it compares false with 0 in both directions, so a plain test for "0 or
  // less" would let it pass.
  for (float speed : {0.0f, -1.0f, NAN}) {
    SCOPED_TRACE(speed);
    stand_at(Corner::cornerNorth);
    movement()->initialMoveSpeed = speed;
    log_.clear();
    raise("on_east_button");
    EXPECT_EQ(movement()->targetPosition, "");
    EXPECT_EQ(state(), "idle");
    EXPECT_THAT(seen(), IsEmpty());
    EXPECT_TRUE(logged("Walk to cornerEast refused"));
  }
}

// Every game starts with the same walk, from the corner "unknown" (before, the second
// game's walk took its direction from where the last one ended).
TEST_F(MirelMovementTest, ResetRestoresTheStartingWalk) {
  raise("on_reset_garden");
  ASSERT_TRUE(frames_until([this] { return state() == "idle"; }, 0.05f, 60));
  EXPECT_EQ(garden_->active_corner, Corner::cornerNorth);

  // The second reset begins from a different corner than the first walk's end, so a direction or
  // corner carried over would show.
  stand_at(Corner::cornerEast);
  raise("on_reset_garden");
  // Read before any frame is stepped, while she is still exactly on the starting point.
  EXPECT_EQ(mirel_->get_component<TransformComponent>()->position, Vector2D(0.0f, 2.0f));
  EXPECT_EQ(movement()->targetPosition, "cornerNorth");
  EXPECT_EQ(garden_->active_corner, Corner::unknown);
  EXPECT_EQ(state(), "walking");
  EXPECT_EQ(sheet()->get_archetype(), "mirel_walk_front") << "the start's walking sheet, facing front";
  ASSERT_TRUE(frames_until([this] { return state() == "idle"; }, 0.05f, 60));
  EXPECT_EQ(garden_->active_corner, Corner::cornerNorth);
  EXPECT_EQ(sheet()->get_archetype(), "mirel_stand_front");
}

TEST_F(MirelMovementTest, AResetThatStartsOnItsTargetArrivesAtOnce) {
  // Moves the start onto the corner the reset walk heads for, which leaves no distance to cover.
  walks_->start_position = position_of("cornerNorth");
  stand_at(Corner::cornerEast);
  raise("on_reset_garden");
  EXPECT_EQ(state(), "idle");
  EXPECT_EQ(garden_->active_corner, Corner::cornerNorth);
  EXPECT_EQ(movement()->targetPosition, "");
}

TEST_F(MirelMovementTest, F2TogglesTheDebugDrawingInDebugMode) {
  auto debug = Engine::create<DebugStandIn>().lock();
  // Starts from a new graphics instance, so the "debug" mesh put in below is the one that render()
  // fills.
  Graphics::destroy_instance();
  auto graphics = Graphics::get().lock();
  auto lines = std::make_shared<Mesh>(3, Mesh::lines, true);
  graphics->meshes["debug"] = lines;

  tap(Button::f2);
  EXPECT_FALSE(walks_->debug_draw) << "debug mode off";
  debug->enabled = true;
  tap(Button::f2);
  EXPECT_TRUE(walks_->debug_draw);
  // Emptied before each render, so the count covers a single call: 8 times 6 gives 48 values.
  lines->vertices.clear();
  walks_->render();
  EXPECT_EQ(lines->vertices.size(), 8u * 6u) << "one octagon, around mirel";
  debug->enabled = false;
  // A tap while the debug mode is off must not be remembered either: the next tap with it on flips
  // the flag once, from true to false.
  tap(Button::f2);
  EXPECT_TRUE(walks_->debug_draw) << "switching the debug mode off leaves the flag";
  debug->enabled = true;
  tap(Button::f2);
  EXPECT_FALSE(walks_->debug_draw);
  lines->vertices.clear();
  walks_->render();
  EXPECT_THAT(lines->vertices, IsEmpty());
  // The fixture's destructor does not destroy the graphics, so the hand-made mesh is removed here
  // before another test can meet it.
  Graphics::destroy_instance();
}

}  // namespace
}  // namespace Corvale::testing
