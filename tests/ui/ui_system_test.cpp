/*
 * Drives sliders, buttons and hover pictures through whole engine updates and checks what the UI
 * system makes of cursor and key input. A test queues input through the fixture, runs frames, then
 * reads component state or the recorded events. Reading the events empties the record, so calls
 * whose result is dropped clear away setup noise. Table tests run their cases on one engine, so
 * each case ends by moving its objects, the cursor or the systems out of the next one's way. The
 * hover fixture extends the button fixture and so inherits its watched events and its scene.
 */
#include "ui/ui_fixture.hpp"

#include "components/action_component.hpp"
#include "components/collider_component.hpp"
#include "components/slider_component.hpp"
#include "components/sprite_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/registry.hpp"
#include "systems/cursor_event_data.hpp"
#include "systems/movement_system.hpp"
#include "systems/transition_system.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace Corvale::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Allows for the rounding that builds up as cursor positions are summed from float steps.
constexpr float near = 1e-5f;

void expect_near(Vector2D actual, Vector2D expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, near) << what << " x";
  EXPECT_NEAR(actual.y, expected.y, near) << what << " y";
}

// Counts exact "name:sender" entries, for tests where other events may lie between the ones of
// interest.
int count(const std::vector<std::string>& seen, const std::string& entry) {
  return static_cast<int>(std::count(seen.begin(), seen.end(), entry));
}

// ---- sliders ----

class SliderTest : public UITest {
 protected:
  // A slider knob in the scene "menu" with a box collider the cursor can grab.
  std::shared_ptr<GameObject> make_slider(const std::string& name, Vector2D origin, Vector2D range, Vector2D value,
                                          std::vector<std::string> systems = {"cursor", "ui"}) {
    auto slider = make_object(name, std::move(systems));
    // The position given here is the middle of the travel: the first subscription to the UI system
    // takes it as the origin and then moves the knob to fit its value.
    add_component<TransformComponent>(slider)->position = origin;
    auto collider = add_component<ColliderComponent>(slider);
    collider->shape = ColliderShape::aabb;
    collider->radius = {0.05f, 0.05f};
    auto held = add_component<SliderComponent>(slider);
    held->range = range;
    held->value = value;
    return slider;
  }
  Vector2D position(const std::shared_ptr<GameObject>& object) {
    return object->get_component<TransformComponent>()->position;
  }
  Vector2D value(const std::shared_ptr<GameObject>& object) { return object->get_component<SliderComponent>()->value; }

  // Presses on the knob and moves the cursor 0.01 to the right, which starts the drag;
  // the drag reaches the UI system in the frame after, in which the cursor stays put.
  // Returns where the cursor is.
  Vector2D grab(const std::shared_ptr<GameObject>& slider) {
    // Read after placement, since the knob may stand away from its origin by then. The first move
    // only brings the cursor onto the knob, so that the press lands on its collider.
    const Vector2D at = position(slider);
    move_to(at);
    press();
    const Vector2D moved = at + Vector2D(0.01f, 0.0f);
    move_to(moved);
    // The movement of 0.01 was spent on starting the drag and does not shift the knob. The first
    // step a test makes therefore counts from the place where the knob stood.
    frame();
    return moved;
  }

  // Made after the base constructor has built the engine, which creating a scene needs.
  std::shared_ptr<Scene> menu_ = make_scene("menu");
};

// The slider's placement and drag as a table: where the first subscription puts the
// knob for its value, and per update the cursor's movement and what it makes of the
// value (not clamped) and of the position (clamped to the travel).
TEST_F(SliderTest, PlacementAndDragClampAsATable) {
  // One update of a drag: how far the cursor moves, then the value and the position expected after
  // it.
  struct Step {
    Vector2D moved;
    Vector2D value;
    Vector2D position;
  };
  // The knob stands at origin + (2 * value - 1) * range, and a drag inverts this. In the first
  // case 0 + 0.1 gives (0.1 + 0.2) / 0.4 = 0.75. Later 0.2 + 0.05 gives 1.125 while the position
  // stops at 0.2. The next update, without movement, starts from that clamped 0.2 and so gives 1.0
  // again.
  const struct {
    const char* name;
    Vector2D origin, range, start, placed;
    std::vector<Step> drags;
  } cases[] = {
      {"to the high end and past it",
       {0.0f, 0.0f},
       {0.2f, 0.0f},
       {0.5f, 0.5f},
       {0.0f, 0.0f},
       {{{0.1f, 0.0f}, {0.75f, 0.5f}, {0.1f, 0.0f}},
        {{0.1f, 0.0f}, {1.0f, 0.5f}, {0.2f, 0.0f}},
        {{0.05f, 0.0f}, {1.125f, 0.5f}, {0.2f, 0.0f}},
        {{0.0f, 0.0f}, {1.0f, 0.5f}, {0.2f, 0.0f}}}},
      {"from the low end on both axes",
       {1.0f, 2.0f},
       {0.3f, 0.1f},
       {0.0f, 0.0f},
       {0.7f, 1.9f},
       {{{-0.1f, 0.05f}, {-0.1f / 0.6f, 0.25f}, {0.7f, 1.95f}},
        {{0.45f, 0.2f}, {0.75f, 1.25f}, {1.15f, 2.1f}},
        {{0.0f, 0.0f}, {0.75f, 1.0f}, {1.15f, 2.1f}}}},
      {"an axis of range 0 keeps its value",
       {0.5f, 0.0f},
       {0.0f, 0.2f},
       {0.4f, 0.5f},
       {0.5f, 0.0f},
       {{{0.3f, 0.1f}, {0.4f, 0.75f}, {0.5f, 0.1f}}, {{-0.2f, 0.0f}, {0.4f, 0.75f}, {0.5f, 0.1f}}}},
      {"no travel at all",
       {-0.3f, 0.2f},
       {0.0f, 0.0f},
       {0.3f, 0.7f},
       {-0.3f, 0.2f},
       {{{0.1f, 0.1f}, {0.3f, 0.7f}, {-0.3f, 0.2f}}, {{-0.4f, 0.0f}, {0.3f, 0.7f}, {-0.3f, 0.2f}}}},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto slider = make_slider("slider_" + std::to_string(index++), c.origin, c.range, c.start);
    // The first subscription happens here. In the second case value 0 puts the knob at 1.0 - 0.3 =
    // 0.7 and 2.0 - 0.1 = 1.9.
    place(slider, menu_);
    expect_near(position(slider), c.placed, "placed");
    EXPECT_TRUE(slider->get_component<SliderComponent>()->origin_set);
    expect_near(slider->get_component<SliderComponent>()->origin, c.origin, "origin");

    Vector2D cursor = grab(slider);
    ASSERT_EQ(ui_->dragged_sliders.count(slider), 1u);
    for (const Step& step : c.drags) {
      // Summed apart from the knob, because a clamped knob stays behind while the cursor goes on.
      cursor = cursor + step.moved;
      move_to(cursor);
      expect_near(value(slider), step.value, "value");
      expect_near(position(slider), step.position, "position");
      // An axis of range 0 would divide by zero if its value were worked out from the position.
      EXPECT_TRUE(std::isfinite(value(slider).x) && std::isfinite(value(slider).y));
    }
    release();
    EXPECT_TRUE(ui_->dragged_sliders.empty());
    seen();
    // Let go: the cursor's movement no longer reaches it.
    const Vector2D kept = value(slider);
    move_to(cursor + Vector2D(0.3f, 0.3f));
    frame();
    expect_near(value(slider), kept, "after the release");
    // Out of the way of the next case's knob.
    slider->set_active(false);
    menu_->set_active(true);
  }
}

TEST_F(SliderTest, EveryUpdateOfADragRaisesOnSliderFromTheSlider) {
  watch({"on_slider", "on_ui_drag"});
  auto slider = make_slider("volume", {0.0f, 0.0f}, {0.2f, 0.0f}, {0.5f, 0.0f});
  place(slider, menu_);
  // The last frame of grab() is the first update of the drag. The move and the two frames below
  // make three more, so the fourth event is still waiting when the record is first read.
  grab(slider);
  move_to({0.05f, 0.0f});
  frames(2);
  // Raised in each of the four updates, moving or not; delivered in the update after.
  EXPECT_EQ(count(seen(), "on_slider:volume"), 3);
  frame();
  EXPECT_EQ(count(seen(), "on_slider:volume"), 1);
}

// A slider whose drop is lost: it leaves while dragged. Those that left the game are
// let go at once; one that only left the cursor system is let go once the button is up.
TEST_F(SliderTest, DragsOfSlidersThatLeaveEnd) {
  // Two rows list the cursor system alone: such a slider can be dragged, but the UI system never
  // subscribed it, so its end cannot depend on being unsubscribed there. The last row keeps both
  // systems and leaves one, which loses the drop event while the slider itself stays in the game.
  const struct {
    const char* how;
    std::vector<std::string> systems;
    std::function<void(UITest&, const std::shared_ptr<GameObject>&)> leave;
    bool follows_until_release;
  } cases[] = {
      {"its scene is switched off", {"cursor", "ui"},
       [](UITest&, const std::shared_ptr<GameObject>& slider) { slider->get_scene()->set_active(false); }, false},
      {"its scene is switched off, not served here", {"cursor"},
       [](UITest&, const std::shared_ptr<GameObject>& slider) { slider->get_scene()->set_active(false); }, false},
      {"it is removed, not served here", {"cursor"},
       [](UITest& test, const std::shared_ptr<GameObject>& slider) { test.engine_->remove_entity(slider->name); },
       false},
      {"it leaves the cursor system only", {"cursor", "ui"},
       [](UITest&, const std::shared_ptr<GameObject>& slider) { slider->unsubscribe("cursor"); }, true},
  };
  watch({"on_slider"});
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    auto scene = make_scene("scene_" + std::to_string(index));
    auto slider = make_slider("slider_" + std::to_string(index++), {0.0f, 0.0f}, {0.2f, 0.0f}, {0.5f, 0.0f}, c.systems);
    place(slider, scene);
    Vector2D cursor = grab(slider);
    ASSERT_EQ(ui_->dragged_sliders.count(slider), 1u);
    // The mouse button is still down here. The frame lets the leaving take effect, and events
    // raised before it are discarded.
    c.leave(*this, slider);
    frame();
    seen();

    // Reading the value works even for the removed slider, because the test's own pointer keeps
    // the object alive.
    const float before = value(slider).x;
    move_to(cursor = cursor + Vector2D(0.05f, 0.0f));
    frame();
    // A held knob goes from 0 to 0.05, so its value rises from 0.5 to 0.625; one that was let go
    // keeps its value exactly.
    if (c.follows_until_release) {
      EXPECT_GT(value(slider).x, before) << "still held";
      EXPECT_GT(count(seen(), "on_slider:" + slider->name), 0);
      release();
    } else {
      EXPECT_FLOAT_EQ(value(slider).x, before) << "let go at once";
    }
    seen();
    const float after = value(slider).x;
    move_to(cursor + Vector2D(0.05f, 0.0f));
    frames(2);
    EXPECT_FLOAT_EQ(value(slider).x, after) << "no longer follows the mouse";
    EXPECT_THAT(seen(), IsEmpty());
    EXPECT_TRUE(ui_->dragged_sliders.empty());
    // Those cases never let the button up above, and the next case needs a fresh press to grab its
    // slider.
    if (!c.follows_until_release) release();
  }
}

TEST_F(SliderTest, ASliderNotServedHereFollowsAroundWhereItStands) {
  auto slider = make_slider("loose", {0.4f, -0.1f}, {0.2f, 0.0f}, {0.0f, 0.0f}, {"cursor"});
  place(slider, menu_);
  // Without the UI subscription the origin is unknown and the knob is not moved to fit its value,
  // so it still stands at 0.4 although value 0 would put it at 0.2.
  EXPECT_FALSE(slider->get_component<SliderComponent>()->origin_set);
  Vector2D cursor = grab(slider);
  move_to(cursor + Vector2D(0.1f, 0.0f));
  expect_near(position(slider), {0.5f, -0.1f}, "moved by the cursor from where it stood");
  // The origin is taken from where the knob stood: (0.5 - 0.4 + 0.2) / 0.4 = 0.75.
  expect_near(value(slider), {0.75f, 0.0f}, "value");
}

// The audio system places a knob when it restores a stored parameter.
TEST_F(SliderTest, SetSliderValuePlacesAKnobWhoseOriginIsKnown) {
  auto slider = make_slider("music", {1.0f, 0.0f}, {0.3f, 0.0f}, {0.0f, 0.0f});
  // Before its first subscription only the value is kept; that subscription places it.
  UISystem::set_slider_value(*slider, {0.25f, 0.0f});
  expect_near(position(slider), {1.0f, 0.0f}, "not moved before the origin is known");
  place(slider, menu_);
  // Value 0.25 is half the range below the origin: 1.0 - 0.5 * 0.3 = 0.85.
  expect_near(position(slider), {0.85f, 0.0f}, "placed from the value at the subscription");

  // The steps build on one another. A finite value is stored as given even above 1, while the knob
  // stops at the end of its travel. NaN and infinity are refused for their axis alone: x keeps the
  // earlier 1.5 while y still takes 0.2.
  const struct {
    Vector2D value;
    Vector2D stored;
    Vector2D position;
  } steps[] = {
      {{1.0f, 0.0f}, {1.0f, 0.0f}, {1.3f, 0.0f}},
      {{0.5f, 0.9f}, {0.5f, 0.9f}, {1.0f, 0.0f}},
      {{1.5f, 0.9f}, {1.5f, 0.9f}, {1.3f, 0.0f}},
      {{std::numeric_limits<float>::quiet_NaN(), 0.2f}, {1.5f, 0.2f}, {1.3f, 0.0f}},
      {{-std::numeric_limits<float>::infinity(), 0.2f}, {1.5f, 0.2f}, {1.3f, 0.0f}},
  };
  for (const auto& step : steps) {
    UISystem::set_slider_value(*slider, step.value);
    expect_near(value(slider), step.stored, "stored");
    expect_near(position(slider), step.position, "position");
  }
  // A later subscription leaves it where it is.
  slider->set_active(false);
  slider->set_active(true);
  // Taking the origin anew from 1.3 would have sent the knob on to 1.6.
  expect_near(position(slider), {1.3f, 0.0f}, "not moved by a second subscription");
}

// ---- buttons ----

class ButtonTest : public UITest {
 public:
  // Fixes the set of names a button test can see. Exact comparisons of the record rest on it, so
  // adding a name here can break them.
  ButtonTest() {
    watch({"on_ui_press", "on_play", "on_ui_click", "on_ui_drag", "on_ui_drop", "on_ui_hover_enter",
           "on_ui_hover_exit"});
  }
  // Press and release take three frames in all. The second delivers the action the key raised, and
  // the last takes the release, so the next call is a new press.
  void key(Button button) {
    queue_button(button, ButtonState::PRESSED);
    frames(2);
    queue_button(button, ButtonState::RELEASED);
    frame();
  }
  std::shared_ptr<Scene> menu_ = make_scene("menu");
};

TEST_F(ButtonTest, CursorEventsBecomeUIEventsAndAPressRaisesTheAction) {
  auto button = make_button("play", "play", Button::P, {0.0f, 0.0f});
  place(button, menu_);
  // Inside the box, which reaches 0.1 to each side. The frame after it delivers the hover event.
  move_to({0.02f, 0.0f});
  frame();
  EXPECT_THAT(seen(), ElementsAre("on_ui_hover_enter:play"));
  click();
  EXPECT_THAT(seen(), ElementsAre("on_ui_press:play", "on_play:play", "on_ui_click:play"));
  press();
  // Well off the button with the mouse still down: the press turns into a drag, so a drop comes in
  // place of the click. The hover exit follows the drop, which is why one more frame is run after
  // the release.
  move_to({0.5f, 0.0f});
  release();
  frame();
  EXPECT_THAT(seen(), ElementsAre("on_ui_press:play", "on_play:play", "on_ui_drag:play", "on_ui_drop:play",
                                  "on_ui_hover_exit:play"));
}

TEST_F(ButtonTest, UIEventsCarryTheCursorEventsPayload) {
  auto button = make_button("play", "play", Button::unknown, {0.0f, 0.0f});
  place(button, menu_);
  // Declared before the handles that write to it. Locals end in reverse order, so each
  // subscription ends before the variable its listener refers to.
  std::vector<Vector2D> positions;
  auto handle = events_->subscribe("on_ui_press", [&](const Event& event) {
    auto data = std::dynamic_pointer_cast<CursorEventData>(event.data);
    ASSERT_TRUE(data);
    EXPECT_EQ(event.sender, button);
    positions.push_back(data->position);
  });
  bool action_without_payload = false;
  auto action = events_->subscribe("on_play", [&](const Event& event) {
    // The action names its button as sender but carries no cursor data, unlike the press event
    // checked above.
    action_without_payload = event.sender == button && !event.data;
  });
  move_to({0.03f, -0.02f});
  click();
  EXPECT_THAT(positions, ElementsAre(Vector2D(0.03f, -0.02f)));
  EXPECT_TRUE(action_without_payload);
}

TEST_F(ButtonTest, KeysAndPressesAsATable) {
  // Being audible decides only whether the press event is raised, not the action. A button without
  // a binding still acts on a click, and one without a collider answers its key but not the mouse.
  const struct {
    const char* name;
    Button binding;
    bool collider;
    bool audible;
    std::vector<std::string> key_events;
    std::vector<std::string> click_events;
  } cases[] = {
      {"bound and audible", Button::P, true, true, {"on_play:b0"}, {"on_ui_press:b0", "on_play:b0", "on_ui_click:b0"}},
      {"not audible", Button::P, true, false, {"on_play:b1"}, {"on_play:b1", "on_ui_click:b1"}},
      {"no key bound", Button::unknown, true, true, {}, {"on_ui_press:b2", "on_play:b2", "on_ui_click:b2"}},
      {"no collider", Button::P, false, true, {"on_play:b3"}, {}},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto scene = make_scene("scene_" + std::to_string(index));
    auto button = make_button("b" + std::to_string(index++), "play", c.binding, {0.0f, 0.0f}, c.audible);
    // Removed before placement, so the subscription finds no collider and sets up no cursor
    // listeners.
    if (!c.collider) button->remove_component<ColliderComponent>();
    place(button, scene);
    key(Button::P);
    EXPECT_EQ(seen(), c.key_events);
    move_to({0.0f, 0.0f});
    click();
    move_to({0.9f, 0.0f});
    frame();
    std::vector<std::string> clicked = seen();
    // Hover events come with the cursor's way onto and off the button; they are dropped to leave
    // the table with what the click raised.
    std::erase_if(clicked, [](const std::string& e) { return e.rfind("on_ui_hover", 0) == 0; });
    EXPECT_EQ(clicked, c.click_events);
    // An inactive button answers nothing.
    scene->set_active(false);
    key(Button::P);
    move_to({0.0f, 0.0f});
    click();
    EXPECT_THAT(seen(), IsEmpty());
    // Parks the cursor off the next case's button, which stands at the same place.
    move_to({0.9f, 0.0f});
    frame();
  }
}

// The lock follows the transitions: it refuses the cursor's presses (and with them the
// press event and the action) and the bound key, never the click or the hover. The
// key once acted through transitions, on the screen that was leaving.
TEST_F(ButtonTest, TheLockBlocksPressesAndKeysButNotClicks) {
  // The first row needs an engine without a transition system, so it must see none from another
  // row. The second locks by groups alone, with no exit event raised. The third raises the exit
  // event and then drops its group without an arrival, so the lock must not depend on the arrival
  // to end.
  const struct {
    const char* how;
    std::function<void(UITest&)> lock;
    std::function<void(UITest&)> unlock;
  } cases[] = {
      {"the transition events, without a transition system",
       [](UITest& test) { test.events_->trigger("on_exit_transition", Event{}); },
       [](UITest& test) { test.events_->trigger("on_arrive_transition", Event{}); }},
      {"a transition under way",
       [](UITest&) {
         auto transition = Engine::create<TransitionSystem>().lock();
         transition->groups.insert(std::make_shared<TransitionGroup>());
         transition->groups.insert(std::make_shared<TransitionGroup>());
       },
       [](UITest& test) {
         auto transition = Engine::get_system<TransitionSystem>().lock();
         // The first of two ends with its arrival: the other still locks.
         transition->groups.erase(transition->groups.begin());
         test.events_->trigger("on_arrive_transition", Event{});
         test.frame();
         // Already at this spot, so the move raises no new hover event and the click is the single
         // entry expected.
         test.move_to({0.0f, 0.0f});
         test.click();
         EXPECT_THAT(test.seen(), ElementsAre("on_ui_click:play")) << "one transition is still under way";
         transition->groups.clear();
         test.events_->trigger("on_arrive_transition", Event{});
       }},
      {"a transition dropped without arriving",
       [](UITest& test) {
         auto transition = Engine::create<TransitionSystem>().lock();
         transition->groups.insert(std::make_shared<TransitionGroup>());
         test.events_->trigger("on_exit_transition", Event{});
       },
       // As the game flow's reset does on the way to the title: no "on_arrive_transition".
       [](UITest&) { Engine::get_system<TransitionSystem>().lock()->groups.clear(); }},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    auto scene = make_scene("scene_" + std::to_string(index++));
    auto button = make_button("play", "play", Button::P, {0.0f, 0.0f});
    place(button, scene);
    move_to({0.0f, 0.0f});
    frame();
    seen();

    c.lock(*this);
    // A triggered event waits for the next update, so the lock is not in force before this frame.
    frame();
    click();
    // The refused press leaves no trace in the record, yet the click that follows it is still
    // raised.
    EXPECT_THAT(seen(), ElementsAre("on_ui_click:play")) << "the press is refused, the click is not";
    key(Button::P);
    EXPECT_THAT(seen(), IsEmpty()) << "the key is locked too";

    c.unlock(*this);
    frame();
    click();
    EXPECT_THAT(seen(), ElementsAre("on_ui_press:play", "on_play:play", "on_ui_click:play"));
    // Checked after the click because the third row sends no arrival: the flag must be gone by the
    // time the button has acted again.
    EXPECT_FALSE(button->get_component<ActionComponent>()->locked);

    // Out of the way of the next case.
    engine_->remove_entity("play");
    engine_->remove_entity(scene->name);
    // The first row leaves no transition system, so the pointer may be null. Otherwise the system
    // is removed as well as emptied, since the next row creates its own.
    if (auto transition = Engine::get_system<TransitionSystem>().lock()) {
      transition->groups.clear();
      get_registry<System>()->remove(transition->name);
    }
    frames(2);
    seen();
  }
}

// The same lock through the real transitions: the scene changes of the game flow, one
// with arriving scenes and one without (which raises no "on_arrive_transition"), and a
// transition dropped half-way by the transition system's reset.
TEST_F(ButtonTest, TransitionsLockPressesUntilTheyEnd) {
  auto movement = Engine::create<MovementSystem>().lock();
  auto transition = Engine::create<TransitionSystem>().lock();
  // The fixture ran the init stage before these two systems existed, so the test initializes them
  // itself.
  movement->initialize();
  transition->initialize();
  make_scene("title");
  auto letter = make_scene("letter");
  // Starts switched off, as the scene the first transition arrives at.
  letter->set_active(false);
  // The button lives in a scene that takes no part in the transitions.
  auto button = make_button("play", "play", Button::P, {0.0f, 0.0f});
  place(button, menu_);
  move_to({0.0f, 0.0f});
  frame();
  seen();

  const Interstitial middle{"", {0.0f, 1.0f}, 0.0f, 0.5f, 0};
  const struct {
    const char* name;
    Composition from, to;
    bool reset_half_way;
  } cases[] = {
      {"title to letter", {"title", {"title"}, {}}, {"letter", {"letter"}, {}}, false},
      {"letter to nothing", {"letter", {"letter"}, {}}, {"none", {}, {}}, false},
      {"title to letter, reset half-way", {"title", {"title"}, {}}, {"letter", {"letter"}, {}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(transition->transition(c.from, c.to, middle, TransitionSystem::Duration(0.5f)));
    frame();
    click();
    EXPECT_THAT(seen(), ElementsAre("on_ui_click:play"));
    key(Button::P);
    EXPECT_THAT(seen(), IsEmpty());
    // Eight updates have passed since the start, one frame, four for the click and three for the
    // key, or about 0.13 s.
    if (c.reset_half_way) transition->reset();
    // The cap of 200 updates, about 3.3 s, turns a transition that never ends into a failed
    // assertion instead of an endless loop.
    for (int i = 0; i < 200 && transition->is_running(); ++i) frame();
    ASSERT_FALSE(transition->is_running());
    // Gives events raised by the last update of the transition time to be delivered before the
    // button is tried.
    frames(2);
    click();
    EXPECT_THAT(seen(), ElementsAre("on_ui_press:play", "on_play:play", "on_ui_click:play"));
    key(Button::P);
    EXPECT_THAT(seen(), ElementsAre("on_play:play"));
  }
}

TEST_F(ButtonTest, AnUnsubscriptionClearsTheLockAndANewSubscriptionSetsUpAgain) {
  auto button = make_button("play", "play", Button::P, {0.0f, 0.0f});
  place(button, menu_);
  // Served already: nothing is set up twice.
  ui_->on_subscribe(button);
  EXPECT_EQ(ui_->subscriptions.at("entity").at("play").size(), 9u) << "one key and eight cursor listeners";
  key(Button::P);
  EXPECT_THAT(seen(), ElementsAre("on_play:play"));

  events_->trigger("on_exit_transition", Event{});
  frame();
  EXPECT_TRUE(button->get_component<ActionComponent>()->locked);
  menu_->set_active(false);
  // Cleared by the unsubscription itself, with no frame run in between. A button without listeners
  // could not hear the arrival and would come back locked.
  EXPECT_FALSE(button->get_component<ActionComponent>()->locked);
  EXPECT_FALSE(ui_->subscriptions.at("entity").count("play"));
  key(Button::P);
  EXPECT_THAT(seen(), IsEmpty()) << "its listeners ended with the handles";

  menu_->set_active(true);
  EXPECT_EQ(ui_->subscriptions.at("entity").at("play").size(), 9u);
  key(Button::P);
  move_to({0.0f, 0.0f});
  click();
  // Looks for the one entry because hover, action and click events are in the record too.
  EXPECT_THAT(seen(), Contains("on_ui_press:play"));
}

// A press that a button took and acted on is known as taken, so that what lies under
// the button (the garden under the pause menu) leaves its click alone; a press the
// lock refused is not taken.
TEST_F(ButtonTest, APressThatAButtonActsOnIsTaken) {
  auto button = make_button("play", "play", Button::P, {0.0f, 0.0f});
  place(button, menu_);
  move_to({0.0f, 0.0f});
  click();
  auto cursor = Engine::get_system<CursorSystem>().lock();
  ASSERT_TRUE(cursor);
  // The counter is read after the click, so it stands for the press just made. Zero stands for no
  // press and is never reported as taken.
  EXPECT_TRUE(ui_->took_press(cursor->presses));
  EXPECT_FALSE(ui_->took_press(0));
  auto transition = Engine::create<TransitionSystem>().lock();
  transition->groups.insert(std::make_shared<TransitionGroup>());
  // This click raises the counter again, so the check below asks about the refused press and not
  // about the earlier one that was taken.
  click();
  EXPECT_FALSE(ui_->took_press(cursor->presses)) << "refused while a transition runs";
  transition->groups.clear();
}

// An action is still live when it reaches its listeners only if its button would still
// raise it: switched on, and no transition begun meanwhile.
TEST_F(ButtonTest, AnActionIsStillLiveWhileItsButtonWouldRaiseIt) {
  auto button = make_button("play", "play", Button::P, {0.0f, 0.0f});
  place(button, menu_);
  // Built by hand with the button as sender, so the question can be asked directly without a press
  // or a frame.
  const Event action(button, nullptr);
  EXPECT_TRUE(ui_->still_live(action));
  auto transition = Engine::create<TransitionSystem>().lock();
  transition->groups.insert(std::make_shared<TransitionGroup>());
  EXPECT_FALSE(ui_->still_live(action)) << "a transition began";
  transition->groups.clear();
  EXPECT_TRUE(ui_->still_live(action));
  menu_->set_active(false);
  EXPECT_FALSE(ui_->still_live(action)) << "its screen went";
  EXPECT_TRUE(ui_->still_live(Event())) << "no button raised it";
}

TEST_F(ButtonTest, AButtonWithoutColliderIsNeverLocked) {
  auto button = make_button("play", "play", Button::P, {0.0f, 0.0f});
  button->remove_component<ColliderComponent>();
  place(button, menu_);
  // One handle, for the key. The listeners that set the lock belong to those a collider brings, so
  // the exit event below finds nobody here to lock.
  EXPECT_EQ(ui_->subscriptions.at("entity").at("play").size(), 1u);
  events_->trigger("on_exit_transition", Event{});
  frame();
  EXPECT_FALSE(button->get_component<ActionComponent>()->locked);
}

// ---- hover pictures ----

class HoverTest : public ButtonTest {
 public:
  // Builds a button with two child sprites, one with a hover picture and one without, so a test
  // can tell a swap of the children from a change to each sprite. The children list no systems:
  // they are reached through their parent. The button is placed last, when its children are
  // attached.
  HoverTest() {
    button_ = make_button("play", "play", Button::unknown, {0.0f, 0.0f});
    sprite_ = add_component<SpriteComponent>(button_);
    sprite_->image_file = "play.png";
    sprite_->hover = "play_hover.png";
    auto face = make_object("play_face", {});
    face_ = add_component<SpriteComponent>(face);
    face_->image_file = "face.png";
    face_->hover = "face_hover.png";
    auto frame_object = make_object("play_frame", {});
    plain_ = add_component<SpriteComponent>(frame_object);
    plain_->image_file = "frame.png";
    button_->add_child(face);
    button_->add_child(frame_object);
    place(button_, menu_);
  }
  bool unswapped() const {
    return sprite_->image_file == "play.png" && sprite_->hover == "play_hover.png" && face_->image_file == "face.png" &&
           face_->hover == "face_hover.png" && plain_->image_file == "frame.png" && plain_->hover.empty();
  }
  // A swap exchanges the two names within the sprite, so the hover field holds the normal picture
  // meanwhile. Swapping twice would therefore look like not swapping at all.
  bool swapped() const {
    return sprite_->image_file == "play_hover.png" && sprite_->hover == "play.png" &&
           face_->image_file == "face_hover.png" && face_->hover == "face.png" && plain_->image_file == "frame.png";
  }
  // Asks for the cursor icon's state, which is kept apart from the pictures and can outlast them.
  bool hovering() const { return cursor_system_->icon_states.count(CursorIconState::hovering) != 0; }

  std::shared_ptr<GameObject> button_;
  std::shared_ptr<SpriteComponent> sprite_, face_, plain_;
};

TEST_F(HoverTest, EnterShowsTheHoverPicturesAndExitPutsThemBack) {
  move_to({0.0f, 0.0f});
  frame();
  EXPECT_TRUE(swapped()) << "the button's and its children's, those with a hover picture";
  EXPECT_TRUE(hovering());
  EXPECT_TRUE(cursor_system_->hover_pictures.shown(button_));
  move_to({0.5f, 0.0f});
  frame();
  EXPECT_TRUE(unswapped());
  EXPECT_FALSE(hovering());
  EXPECT_THAT(seen(), ElementsAre("on_ui_hover_enter:play", "on_ui_hover_exit:play"));
}

// Whatever order the cursor's events and the button's leaving come in, the pictures
// end unswapped, and a save in the middle writes the unswapped pair.
TEST_F(HoverTest, AnExitLostToUnsubscriptionRestoresThePictures) {
  // In the rows without a frame the enter event is raised but not yet delivered when the button
  // leaves, so neither picture nor icon may change. After a delivered enter the pictures go back
  // on leaving, while the icon state stays. In the last row a second swap would put the normal
  // pictures back, so the repeated enter must do nothing.
  const struct {
    const char* how;
    std::function<void(HoverTest&)> act;
    bool swapped_after;
    bool hovering_after;
  } cases[] = {
      {"hovered, then its scene is switched off",
       [](HoverTest& test) {
         test.frame();
         test.menu_->set_active(false);
       },
       false, true},
      {"its scene switched off with the enter still queued",
       [](HoverTest& test) { test.menu_->set_active(false); }, false, false},
      {"it leaves the cursor system with the enter still queued",
       [](HoverTest& test) { test.button_->unsubscribe("cursor"); }, false, false},
      {"it leaves the interface while hovered",
       [](HoverTest& test) {
         test.frame();
         test.button_->unsubscribe("ui");
       },
       false, true},
      {"a second enter while shown",
       [](HoverTest& test) {
         test.frame();
         test.events_->trigger("on_cursor_hover_enter",
                               Event(test.button_, std::make_shared<CursorEventData>(Vector2D(0.0f, 0.0f))));
       },
       true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // One frame: the cursor system sees the button and queues the enter event, and each row
    // decides whether it is delivered before the button leaves.
    move_to({0.0f, 0.0f});
    c.act(*this);
    frames(2);
    EXPECT_EQ(swapped(), c.swapped_after);
    EXPECT_EQ(unswapped(), !c.swapped_after);
    EXPECT_EQ(hovering(), c.hovering_after);

    // Back to the start: off the button, everything served again, no state left.
    move_to({0.9f, 0.0f});
    frames(2);
    button_->subscribe("cursor");
    button_->subscribe("ui");
    menu_->set_active(true);
    frames(2);
    EXPECT_TRUE(unswapped());
    // Two of the rows leave this state behind with no exit to clear it, and it would spoil the
    // next row's check.
    cursor_system_->remove_icon_state(CursorIconState::hovering);
    seen();
  }
}

TEST_F(HoverTest, ASaveWhileHoveredWritesTheUnswappedPictures) {
  move_to({0.0f, 0.0f});
  frame();
  ASSERT_TRUE(swapped());
  // Serializes the sprite and finds the value two tokens after its key, past the separator. An
  // absent key or a cut-off list gives an empty string, which fails the comparisons below.
  auto image_written = [](const std::shared_ptr<SpriteComponent>& sprite) {
    json::Tokens tokens;
    get_registry<Component>()->serialize(tokens, sprite, true);
    auto key = std::find(tokens.begin(), tokens.end(), "\"image_file\"");
    return key != tokens.end() && key + 2 < tokens.end() ? std::string(*(key + 2)) : std::string();
  };
  std::string button_image, face_image;
  // Both sprites are written inside the callback, because the normal pictures are in place only
  // while it runs.
  cursor_system_->hover_pictures.with_unswapped_pictures([&] {
    button_image = image_written(sprite_);
    face_image = image_written(face_);
  });
  EXPECT_EQ(button_image, "\"play.png\"");
  EXPECT_EQ(face_image, "\"face.png\"");
  EXPECT_TRUE(swapped()) << "shown again after the save";
  move_to({0.5f, 0.0f});
  frame();
  EXPECT_TRUE(unswapped());
}

TEST_F(HoverTest, AButtonWithoutAHoverPictureStillSwapsItsChildren) {
  sprite_->hover.clear();
  move_to({0.0f, 0.0f});
  frame();
  // An empty hover name must not be swapped in, or the button would lose its picture while
  // hovered.
  EXPECT_EQ(sprite_->image_file, "play.png");
  EXPECT_EQ(face_->image_file, "face_hover.png");
  move_to({0.5f, 0.0f});
  frame();
  EXPECT_EQ(face_->image_file, "face.png");
}

// One of two overlapping buttons left: "hovering" goes although the cursor is still
// over the other; a sprite shared by both (the child that is a button too) is swapped
// once and put back when the last of them leaves.
TEST_F(HoverTest, OverlappingButtonsShareTheirSwaps) {
  // Turns the child into a button of its own. Its box reaches from 0.05 to 0.25 and the parent's
  // from -0.1 to 0.1, so they overlap between 0.05 and 0.1.
  auto face_button = engine_->get_game_object("play_face").lock();
  face_button->systems = {"cursor", "ui"};
  add_component<TransformComponent>(face_button)->position = {0.15f, 0.0f};
  auto collider = add_component<ColliderComponent>(face_button);
  collider->shape = ColliderShape::aabb;
  collider->radius = {0.1f, 0.1f};
  add_component<ActionComponent>(face_button)->action = "face";
  // Makes the child join the systems it was just given; until then it had none.
  face_button->set_active(true);

  // 0.08 lies in both boxes. The child's sprite is claimed by both buttons, and a swap for each
  // would cancel out.
  move_to({0.08f, 0.0f});
  frame();
  EXPECT_TRUE(swapped());
  // 0.2 lies in the child's box alone, so the parent's picture goes back while the child's must
  // stay.
  move_to({0.2f, 0.0f});
  frame();
  EXPECT_EQ(sprite_->image_file, "play.png") << "left the first";
  EXPECT_EQ(face_->image_file, "face_hover.png") << "still over the second";
  EXPECT_FALSE(hovering());
  // Off both boxes, so the last claim on the child's sprite ends too.
  move_to({0.9f, 0.0f});
  frame();
  EXPECT_TRUE(unswapped());
}

}  // namespace
}  // namespace Corvale::testing
