/*
 * Queues mouse and key input, runs it through the input, cursor and event systems, and checks
 * which cursor events come out, for which object and in what order. The fixture makes the cursor
 * object and its system; tests add subscribed boxes with target() and then step with move_to(),
 * mouse() or frame(). A step returns just the events delivered since the step before, so an empty
 * result means that its input raised none of the watched names. Button state lasts from step to
 * step: a move after a press is a move with the button held. Tests of icons, frames and the debug
 * cross read the system's public fields instead of events.
 */
#include "input/input_fixture.hpp"

#include "components/collider_component.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "systems/cursor_event_data.hpp"
#include "systems/cursor_system.hpp"
#include "utility/json.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// An event whose name is missing here is not recorded, so IsEmpty() in a test speaks for these
// names only.
const std::vector<std::string> cursor_events = {"on_cursor_hover_enter", "on_cursor_hover_exit", "on_cursor_press",
                                                "on_cursor_drag",        "on_cursor_click",      "on_cursor_drop"};

// The cursor object with a point collider and a pointer sheet, the cursor system
// initialised, and every cursor event watched.
class CursorTest : public InputTest {
 protected:
  // The base fixture has already made the event system that watch() subscribes to. The object and
  // its components are added before initialize() runs.
  CursorTest() {
    cursor_ = make_object("cursor");
    cursor_transform_ = add_component<TransformComponent>(cursor_);
    add_component<ColliderComponent>(cursor_)->shape = ColliderShape::point;
    sheet_ = add_component<SpriteSheetComponent>(cursor_);
    system_ = make_system<CursorSystem>();
    system_->initialize();
    for (const auto& name : cursor_events) watch(name);
  }

  // A subscribed object with a box collider of the given half extents.
  std::shared_ptr<GameObject> target(const std::string& name, Vector2D position, Vector2D half = {0.1f, 0.1f}) {
    // For a box the collider's radius holds half extents: {0.1, 0.1} at x = 0.5 covers x from 0.4
    // to 0.6.
    auto object = make_object(name);
    add_component<TransformComponent>(object)->position = position;
    auto collider = add_component<ColliderComponent>(object);
    collider->shape = ColliderShape::aabb;
    collider->radius = half;
    system_->subscribe(object);
    return object;
  }

  // One frame: the input system, then the cursor system, then the event system.
  std::vector<SeenEvent> frame() {
    // The order matters: the cursor system works on what the input system has just taken in, and
    // its events are handed out last. In another order the returned events would belong to an
    // earlier step's input.
    input_->update(0.016f);
    system_->update(0.016f);
    return delivered();
  }
  std::vector<SeenEvent> move_to(float x, float y) {
    queue_cursor(x, y);
    return frame();
  }
  std::vector<SeenEvent> mouse(ButtonState state) {
    // The button stays down after PRESSED until a later call queues RELEASED.
    queue_button(Button::mouse_left, state);
    return frame();
  }

  std::shared_ptr<GameObject> cursor_;
  std::shared_ptr<TransformComponent> cursor_transform_;
  std::shared_ptr<SpriteSheetComponent> sheet_;
  std::shared_ptr<CursorSystem> system_;
};

TEST_F(CursorTest, StartsFarAwayWithTheDefaultState) {
  // The start lies far outside the window, whose world is about 1.33 wide and 1.0 high. No frame
  // has run yet, so these are the values after initialize() alone.
  EXPECT_EQ(system_->cursor_position, Vector2D(-1000.0f, -1000.0f));
  EXPECT_EQ(system_->previous_cursor_position, Vector2D(-1000.0f, -1000.0f));
  EXPECT_THAT(system_->icon_states, ElementsAre(CursorIconState::default_state));
  EXPECT_EQ(system_->mouse_state, ButtonState::UP);
}

TEST_F(CursorTest, TheCursorObjectFollowsTheMouse) {
  move_to(0.3f, -0.2f);
  EXPECT_EQ(cursor_transform_->position, Vector2D(0.3f, -0.2f));
  EXPECT_EQ(system_->cursor_position, Vector2D(0.3f, -0.2f));
  move_to(0.1f, 0.1f);
  // The previous position is the one of the last update, so it trails the current one by one
  // frame.
  EXPECT_EQ(system_->previous_cursor_position, Vector2D(0.3f, -0.2f));
  EXPECT_EQ(system_->cursor_position, Vector2D(0.1f, 0.1f));
}

// From the window's pixels to the cursor object, through the window's queue and the
// input system: the client area (800 by 600) spans 1.0 in height around its centre.
TEST_F(CursorTest, MouseMovesLandInWorldUnitsAtTheCentreAndTheCorners) {
  // Both axes are scaled by the height: 800 pixels are 800 / 600 = 1.333 units, half of it 0.667.
  // Pixel y counts downwards and world y upwards, so pixel row 0 is +0.5.
  const float half_width = 0.5f * 800.0f / 600.0f;
  const struct {
    double px, py;
    Vector2D world;
  } cases[] = {
      {400, 300, {0.0f, 0.0f}},       {0, 0, {-half_width, 0.5f}},   {800, 0, {half_width, 0.5f}},
      {0, 600, {-half_width, -0.5f}}, {800, 600, {half_width, -0.5f}}, {-80, 300, {-half_width - 80.0f / 600.0f, 0.0f}},
  };
  // Pixels left of the window are not clamped: -80 gives -0.667 - 0.133 = -0.8. This case must
  // stay last, because the check after the loop expects its position to remain.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.px << ", " << c.py);
    // The raw message is used because queue_cursor() takes world units and would leave the pixel
    // conversion untested.
    platform().handle_message(WindowMessage::cursor_moved(c.px, c.py));
    frame();
    EXPECT_NEAR(cursor_transform_->position.x, c.world.x, 1e-6f);
    EXPECT_NEAR(cursor_transform_->position.y, c.world.y, 1e-6f);
  }
  // A client area without height has no world: the move is dropped.
  platform().handle_message(WindowMessage::resized(800, 0));
  platform().handle_message(WindowMessage::cursor_moved(10, 10));
  frame();
  // Still the -0.8 of the last case, so a height of zero neither moves the cursor nor yields an
  // infinite position.
  EXPECT_NEAR(cursor_transform_->position.x, -half_width - 80.0f / 600.0f, 1e-6f);
}

// The box covers x from 0.4 to 0.6 and y from -0.1 to 0.1, so (0.55, 0.05) is inside and the
// origin outside. The cursor rests between press and release, which makes the release a click and
// not a drop.
TEST_F(CursorTest, EnterPressClickThenExit) {
  target("button", {0.5f, 0.0f});
  EXPECT_THAT(move_to(0.0f, 0.0f), IsEmpty());
  EXPECT_THAT(move_to(0.55f, 0.05f), ElementsAre(SeenEvent{"on_cursor_hover_enter", "button"}));
  EXPECT_THAT(mouse(ButtonState::PRESSED), ElementsAre(SeenEvent{"on_cursor_press", "button"}));
  EXPECT_THAT(frame(), IsEmpty()) << "held is no second press";
  EXPECT_THAT(mouse(ButtonState::RELEASED), ElementsAre(SeenEvent{"on_cursor_click", "button"}));
  EXPECT_THAT(move_to(0.0f, 0.0f), ElementsAre(SeenEvent{"on_cursor_hover_exit", "button"}));
}

TEST_F(CursorTest, EventsCarryTheCursorPositionAndTheObjectAsSender) {
  auto button = target("button", {0.0f, 0.0f});
  std::vector<Vector2D> positions;
  std::vector<std::shared_ptr<Object>> senders;
  // A listener of its own is needed, since SeenEvent keeps only names and drops the event's data
  // and the sender's pointer.
  auto handle = events_->subscribe("on_cursor_hover_enter", [&](const Event& event) {
    auto data = std::dynamic_pointer_cast<CursorEventData>(event.data);
    // A failed ASSERT leaves only this lambda and the test runs on, so the number of senders is
    // checked again before senders[0] is read.
    ASSERT_TRUE(data);
    positions.push_back(data->position);
    senders.push_back(event.sender);
  });
  move_to(0.02f, -0.03f);
  EXPECT_THAT(positions, ElementsAre(Vector2D(0.02f, -0.03f)));
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], button);
}

// Every press of the left button has its number, which the events of that press carry
// up to its click: what takes a press can say so for the whole of it.
TEST_F(CursorTest, TheEventsOfOnePressCarryItsNumber) {
  target("button", {0.0f, 0.0f});
  std::vector<std::string> seen;
  std::vector<std::shared_ptr<EventSystem::Listener>> handles;
  // The handles are declared after the vector the listeners write to, so they are destroyed before
  // it.
  for (const char* name : {"on_cursor_press", "on_cursor_click"}) {
    handles.push_back(events_->subscribe(name, [&seen, name](const Event& event) {
      auto data = std::dynamic_pointer_cast<CursorEventData>(event.data);
      // An event without cursor data is written with number 0, which none of the expected strings
      // has, so missing data fails the test.
      seen.push_back(std::string(name) + " " + std::to_string(data ? data->press : 0));
    }));
  }
  move_to(0.0f, 0.0f);
  // The frame with the button held uses up no number: the second round's press is 2, not 3.
  for (int i = 0; i < 2; ++i) {
    mouse(ButtonState::PRESSED);
    frame();
    mouse(ButtonState::RELEASED);
  }
  EXPECT_THAT(seen, ElementsAre("on_cursor_press 1", "on_cursor_click 1", "on_cursor_press 2", "on_cursor_click 2"));
}

// The distance is measured from where the press began, not from the last frame. The move from
// 0.005 to 0.0051 is only 0.0001 long, yet it starts the drag because 0.0051 lies beyond 0.005.
TEST_F(CursorTest, ADragPastTheDistanceGivesDragOnceAndDropInsteadOfClick) {
  target("slider", {0.0f, 0.0f});
  move_to(0.0f, 0.0f);
  mouse(ButtonState::PRESSED);
  // Exactly the distance is no drag yet.
  EXPECT_THAT(move_to(0.005f, 0.0f), IsEmpty());
  EXPECT_THAT(move_to(0.0051f, 0.0f), ElementsAre(SeenEvent{"on_cursor_drag", "slider"}));
  // The cursor is still inside the box, which reaches to 0.1, so a drag does not depend on leaving
  // the object.
  EXPECT_THAT(move_to(0.05f, 0.0f), IsEmpty()) << "one drag per press";
  EXPECT_THAT(mouse(ButtonState::RELEASED), ElementsAre(SeenEvent{"on_cursor_drop", "slider"}));
  // The release clears both lists; an object left in them would take part in the next press.
  EXPECT_TRUE(system_->pressed.empty());
  EXPECT_TRUE(system_->dragged.empty());
}

// The box ends at x = 0.05, so at 0.4 the cursor is far off the card. The held press keeps the
// hover alive, and the exit comes one update after the drop, not with it.
TEST_F(CursorTest, ADraggedObjectStaysHoveredUntilAfterTheRelease) {
  target("card", {0.0f, 0.0f}, {0.05f, 0.05f});
  move_to(0.0f, 0.0f);
  mouse(ButtonState::PRESSED);
  EXPECT_THAT(move_to(0.4f, 0.0f), ElementsAre(SeenEvent{"on_cursor_drag", "card"}));
  EXPECT_THAT(frame(), IsEmpty());
  EXPECT_THAT(mouse(ButtonState::RELEASED), ElementsAre(SeenEvent{"on_cursor_drop", "card"}));
  EXPECT_THAT(frame(), ElementsAre(SeenEvent{"on_cursor_hover_exit", "card"}));
}

TEST_F(CursorTest, OverlappingCollidersBothGetEveryEvent) {
  target("back", {0.0f, 0.0f}, {0.2f, 0.2f});
  // Built by hand because target() makes boxes only. The circle's centre is 0.05 from the origin
  // and its radius 0.1, so the origin hits both shapes.
  auto front = make_object("front");
  add_component<TransformComponent>(front)->position = {0.05f, 0.0f};
  auto circle = add_component<ColliderComponent>(front);
  circle->shape = ColliderShape::circle;
  circle->radius = {0.1f, 0.1f};
  system_->subscribe(front);

  // The matchers are unordered: the test demands one event for each object but no order between
  // the two.
  EXPECT_THAT(move_to(0.0f, 0.0f), UnorderedElementsAre(SeenEvent{"on_cursor_hover_enter", "back"},
                                                         SeenEvent{"on_cursor_hover_enter", "front"}));
  EXPECT_THAT(mouse(ButtonState::PRESSED),
              UnorderedElementsAre(SeenEvent{"on_cursor_press", "back"}, SeenEvent{"on_cursor_press", "front"}));
  EXPECT_THAT(mouse(ButtonState::RELEASED),
              UnorderedElementsAre(SeenEvent{"on_cursor_click", "back"}, SeenEvent{"on_cursor_click", "front"}));
}

TEST_F(CursorTest, EventsOfOneUpdateComeInTheirOrder) {
  target("a", {0.0f, 0.0f});
  target("b", {0.5f, 0.0f});
  move_to(0.5f, 0.0f);
  mouse(ButtonState::PRESSED);
  // Both changes are queued before a single frame(), so the cursor system sees the new position
  // and the release in the same update.
  queue_cursor(0.0f, 0.0f);
  queue_button(Button::mouse_left, ButtonState::RELEASED);
  // The enter of a, the drag of b (pressed), then the drop; b is no longer hit but
  // stays hovered until the next update.
  EXPECT_THAT(frame(), ElementsAre(SeenEvent{"on_cursor_hover_enter", "a"}, SeenEvent{"on_cursor_drag", "b"},
                                   SeenEvent{"on_cursor_drop", "b"}));
  // With the press over, nothing holds the hover of b any longer and its exit follows.
  EXPECT_THAT(frame(), ElementsAre(SeenEvent{"on_cursor_hover_exit", "b"}));
}

// The button is up both before and after the update, so no press is begun. The second frame shows
// that none comes late either.
TEST_F(CursorTest, ATapWithinOneUpdateRaisesNothing) {
  target("button", {0.0f, 0.0f});
  move_to(0.0f, 0.0f);
  queue_button(Button::mouse_left, ButtonState::PRESSED);
  queue_button(Button::mouse_left, ButtonState::RELEASED);
  EXPECT_THAT(frame(), IsEmpty());
  EXPECT_THAT(frame(), IsEmpty());
}

// Let go and pressed again within one update (a quick double click at a low frame
// rate): the first press ends with its click before the second begins. The release
// was lost before, and the first object stayed pressed, sharing every later press.
TEST_F(CursorTest, AReleaseAndAPressWithinOneUpdateEndTheFirstPressFirst) {
  target("first", {0.0f, 0.0f});
  target("second", {0.5f, 0.0f});
  move_to(0.0f, 0.0f);
  mouse(ButtonState::PRESSED);
  queue_button(Button::mouse_left, ButtonState::RELEASED);
  queue_button(Button::mouse_left, ButtonState::PRESSED);
  // The button was down before the update and is down after it, so comparing just those two states
  // would show no change. The click and the new press prove that the release between them counts.
  EXPECT_THAT(frame(), ElementsAre(SeenEvent{"on_cursor_click", "first"}, SeenEvent{"on_cursor_press", "first"}));
  // Again, moved onto the second meanwhile (which drags the first): the first is not
  // pressed with the second.
  queue_cursor(0.5f, 0.0f);
  queue_button(Button::mouse_left, ButtonState::RELEASED);
  queue_button(Button::mouse_left, ButtonState::PRESSED);
  EXPECT_THAT(frame(), ElementsAre(SeenEvent{"on_cursor_hover_enter", "second"}, SeenEvent{"on_cursor_drag", "first"},
                                   SeenEvent{"on_cursor_drop", "first"}, SeenEvent{"on_cursor_press", "second"}));
  // The first object kept its hover through the update of its drop, so its exit arrives only now.
  // It gets no click, which shows that the second press never included it.
  EXPECT_THAT(mouse(ButtonState::RELEASED),
              ElementsAre(SeenEvent{"on_cursor_hover_exit", "first"}, SeenEvent{"on_cursor_click", "second"}));
}

TEST_F(CursorTest, HitTestsSubtractTheWholeCameraOffsetWhateverTheParallax) {
  auto scene = make_scene("level");
  scene->camera_offset = {0.5f, 0.0f};
  auto object = target("scrolled", {0.5f, 0.0f}, {0.05f, 0.05f});
  object->get_component<TransformComponent>()->p = 0.0f;
  // The camera offset reaches the object through its parent scene.
  object->assign_parent(scene);
  // The object's position less the camera offset is 0.5 - 0.5 = 0, so it is hit around the origin.
  // With half extents of 0.05, its own position of 0.5 misses.
  EXPECT_THAT(move_to(0.5f, 0.0f), IsEmpty());
  EXPECT_THAT(move_to(0.0f, 0.0f), ElementsAre(SeenEvent{"on_cursor_hover_enter", "scrolled"}));
}

// The circle has a radius of 1.0, large enough to cover the origin if a missing transform were
// taken as position zero. Only the absence of a component keeps each object from being hit.
TEST_F(CursorTest, ObjectsWithoutTransformOrColliderAreNeverHit) {
  auto no_transform = make_object("no_transform");
  auto collider = add_component<ColliderComponent>(no_transform);
  collider->shape = ColliderShape::circle;
  collider->radius = {1.0f, 1.0f};
  system_->subscribe(no_transform);
  auto no_collider = make_object("no_collider");
  add_component<TransformComponent>(no_collider);
  system_->subscribe(no_collider);
  EXPECT_THAT(move_to(0.0f, 0.0f), IsEmpty());
}

TEST_F(CursorTest, AnObjectLeavingWhileHoveredGetsItsPicturesSwappedBack) {
  auto object = target("card", {0.0f, 0.0f});
  auto sprite = add_component<SpriteComponent>(object);
  // The child is never subscribed itself; its picture changes and returns only by way of its
  // parent.
  auto child = make_object("card_face");
  auto child_sprite = add_component<SpriteComponent>(child);
  object->add_child(child);
  sprite->image_file = "card.png";
  sprite->hover = "card_hover.png";
  child_sprite->image_file = "face.png";
  child_sprite->hover = "face_hover.png";
  move_to(0.0f, 0.0f);
  // As the interface does on hover enter.
  system_->hover_pictures.show(object);
  ASSERT_EQ(sprite->image_file, "card_hover.png");
  ASSERT_EQ(child_sprite->image_file, "face_hover.png");
  mouse(ButtonState::PRESSED);

  // The object leaves in the middle of both a hover and a press, so the system must undo the
  // picture and forget the object in both lists.
  system_->unsubscribe(object);
  EXPECT_EQ(sprite->image_file, "card.png");
  // The hover picture's name is kept, so it can be shown again later.
  EXPECT_EQ(sprite->hover, "card_hover.png");
  EXPECT_EQ(child_sprite->image_file, "face.png");
  EXPECT_FALSE(system_->hover_pictures.shown(object));
  EXPECT_TRUE(system_->hovered.empty());
  EXPECT_TRUE(system_->pressed.empty());
  // The release finds no pressed object and raises no click for the one that left.
  EXPECT_THAT(mouse(ButtonState::RELEASED), IsEmpty());
}

// The steps build on each other. Hovering and harvestable together show frame 2, adding
// pumpkin_plant shows 7, and removing the upper two falls back to hovering with 1. The last step
// adds a state already present and removes one twice, and neither does harm: one default state
// remains.
TEST_F(CursorTest, TheHighestIconStatePicksTheFrame) {
  system_->cursors = {{CursorIconState::default_state, 0}, {CursorIconState::hovering, 1},
                      {CursorIconState::harvestable, 2}, {CursorIconState::pumpkin_plant, 7}};
  const struct {
    std::vector<CursorIconState> added;
    std::vector<CursorIconState> removed;
    int32_t frame;
  } steps[] = {
      {{}, {}, 0},
      {{CursorIconState::hovering, CursorIconState::harvestable}, {}, 2},
      {{CursorIconState::pumpkin_plant}, {}, 7},
      {{}, {CursorIconState::pumpkin_plant, CursorIconState::harvestable}, 1},
      {{CursorIconState::default_state}, {CursorIconState::hovering, CursorIconState::hovering}, 0},
  };
  for (const auto& step : steps) {
    for (auto state : step.added) system_->add_icon_state(state);
    for (auto state : step.removed) system_->remove_icon_state(state);
    // The frame reaches the sprite sheet in render(), not when a state is added or removed.
    system_->render();
    EXPECT_EQ(sheet_->start_frame, step.frame);
  }
  EXPECT_THAT(system_->icon_states, ElementsAre(CursorIconState::default_state));
}

TEST_F(CursorTest, AStateWithoutAFrameShowsFrameZeroAndGainsTheEntry) {
  // The default has frame 3 here, so a result of 0 cannot come from falling back to the default.
  system_->cursors = {{CursorIconState::default_state, 3}};
  system_->add_icon_state(CursorIconState::planting);
  system_->render();
  EXPECT_EQ(sheet_->start_frame, 0);
  // at() throws for a missing key, so this also proves that render() made the entry.
  EXPECT_EQ(system_->cursors.at(CursorIconState::planting), 0);
  system_->icon_states.clear();
  system_->render();
  EXPECT_EQ(sheet_->start_frame, 3) << "no state at all shows the default";
}

TEST_F(CursorTest, CursorFramesReadByStateName) {
  auto made = Engine::create_from_json(json::parse(R"({"class": "system", "type": "cursor", "name": "read_cursor",
      "data": {"cursors": {"default": 4, "hovering": 5, "no_such_state": 6, "!default": 9}}})"))
                  .lock();
  auto read = std::dynamic_pointer_cast<CursorSystem>(made);
  ASSERT_TRUE(read);
  // The whole map is compared, so an extra entry would fail too. Two of the names end up as
  // unknown, and the 9 written later in the text stays, not the 6.
  EXPECT_EQ(read->cursors, (CursorFrames{{CursorIconState::unknown, 9}, {CursorIconState::default_state, 4},
                                         {CursorIconState::hovering, 5}}))
      << "names that are no state, a leading ! included, count as unknown";

  // Passing the existing system reads the new data on top of its frames. "five" leaves hovering at
  // 5, while 1.5 gives harvestable, which had no entry, the frame 0.
  auto again = std::dynamic_pointer_cast<CursorSystem>(
      Engine::create_from_json(json::parse(R"({"class": "system", "type": "cursor", "name": "read_cursor",
      "data": {"cursors": {"hovering": "five", "harvestable": 1.5}}})"),
                               read)
          .lock());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->cursors.at(CursorIconState::hovering), 5) << "a value that is no integer keeps the frame";
  EXPECT_EQ(again->cursors.at(CursorIconState::harvestable), 0);
}

// Only the input system is updated here, so the toggle happens while input is handled and needs no
// cursor update.
TEST_F(CursorTest, F2TogglesTheDebugCrossOnlyInDebugMode) {
  queue_button(Button::f2, ButtonState::PRESSED);
  input_->update(0.016f);
  EXPECT_FALSE(system_->show_debug_cross) << "no debug system";

  // Made after the cursor system was initialised, yet it counts below, so the debug system is
  // looked up at the key press and not once at the start.
  auto debug = make_system<DebugStandIn>();
  queue_button(Button::f2, ButtonState::RELEASED);
  input_->update(0.016f);
  queue_button(Button::f2, ButtonState::PRESSED);
  input_->update(0.016f);
  EXPECT_FALSE(system_->show_debug_cross) << "debug mode off";

  debug->enabled = true;
  // The key is still down from the press before, so each round releases it first. Round 0 switches
  // the cross on and round 1 off again.
  for (int press = 0; press < 2; ++press) {
    queue_button(Button::f2, ButtonState::RELEASED);
    input_->update(0.016f);
    queue_button(Button::f2, ButtonState::PRESSED);
    input_->update(0.016f);
    EXPECT_EQ(system_->show_debug_cross, press == 0);
  }
}

TEST_F(CursorTest, WithoutTheCursorObjectNothingIsRaised) {
  target("button", {0.0f, 0.0f});
  // The registry and the fixture's own pointer both have to let go, or the cursor object would
  // live on.
  get_registry<Entity>()->remove("cursor");
  cursor_.reset();
  EXPECT_THAT(move_to(0.0f, 0.0f), IsEmpty());
  // There is nothing to compare: render() only has to get through without a cursor object.
  system_->render();
}

}  // namespace
}  // namespace Corvale::testing
