/*
 * Checks that triggered events wait in a queue until the event system's own update delivers them,
 * first in, first out. Listeners note what they hear in a shared list, and each lives only as long
 * as the handle its test holds. Most tests call that update directly; the last one runs whole
 * engine updates, where load order decides in which frame an event arrives.
 */
#include "core/event_system.hpp"
#include "engine_test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;

class TestPayload : public EventData {
 public:
  explicit TestPayload(int value) : value(value) {}
  int value;
};

class EventSystemTest : public EngineTest {
 protected:
  // The base class is built first, so the engine is already there when the event system is created
  // in it.
  EventSystemTest() : events_(Engine::create<EventSystem>().lock()) {}

  // A listener that notes "<label>:<event payload or ->" in the delivery list.
  EventSystem::Handle listen(const std::string& name, const std::string& label) {
    // The cast gives null both for an event without data and for data of another type, so either
    // is noted as "-". The handle must be kept by the caller, or the listener goes silent.
    return events_->subscribe(name, [this, label](const Event& event) {
      auto payload = std::dynamic_pointer_cast<TestPayload>(event.data);
      delivered_.push_back(label + ":" + (payload ? std::to_string(payload->value) : "-"));
    });
  }

  std::shared_ptr<EventSystem> events_;
  std::vector<std::string> delivered_;
};

TEST_F(EventSystemTest, IsFoundUnderItsTypeKey) {
  ASSERT_TRUE(events_);
  EXPECT_EQ(events_->name, "event");
  EXPECT_EQ(Engine::get_system<EventSystem>().lock(), events_);
}

TEST_F(EventSystemTest, QueuesUntilItsUpdateAndTracesEachTrigger) {
  auto first = listen("a", "first");
  auto second = listen("a", "second");
  auto payload = std::make_shared<TestPayload>(7);
  events_->trigger("a", Event{nullptr, payload});
  // An event nobody listens to is queued like the others and must still leave the queue, which the
  // check for an empty queue at the end covers.
  events_->trigger("nobody_listens", Event{});
  EXPECT_TRUE(delivered_.empty());
  EXPECT_TRUE(logged("<event> !- Event triggered: a"));

  events_->update(0.0f);

  EXPECT_THAT(delivered_, ElementsAre("first:7", "second:7"));
  EXPECT_TRUE(events_->queue.empty());
}

TEST_F(EventSystemTest, EventsTriggeredByListenersComeAfterThoseAlreadyQueued) {
  auto a = events_->subscribe("a", [this](const Event&) {
    delivered_.push_back("a");
    events_->trigger("b", Event{});
  });
  auto b = listen("b", "b");
  auto c = listen("c", "c");
  // The queue holds a and c when the update starts. Delivering a adds b behind c, and the same
  // update goes on until b is delivered as well.
  events_->trigger("a", Event{});
  events_->trigger("c", Event{});

  events_->update(0.0f);

  EXPECT_THAT(delivered_, ElementsAre("a", "c:-", "b:-"));
  EXPECT_TRUE(events_->queue.empty());
}

TEST_F(EventSystemTest, AListenerAddedDuringADeliveryHearsOnlyLaterEvents) {
  EventSystem::Handle late;
  auto first = events_->subscribe("a", [this, &late](const Event&) {
    delivered_.push_back("first");
    // The guard keeps the second event from subscribing again, which would replace the handle in
    // the middle of a delivery.
    if (!late) late = listen("a", "late");
  });
  events_->trigger("a", Event{});
  events_->update(0.0f);
  EXPECT_THAT(delivered_, ElementsAre("first"));

  events_->trigger("a", Event{});
  events_->update(0.0f);
  EXPECT_THAT(delivered_, ElementsAre("first", "first", "late:-"));
}

TEST_F(EventSystemTest, AReleasedListenerIsSkippedAndKeepsItsEntry) {
  EventSystem::Handle second;
  auto first = events_->subscribe("a", [this, &second](const Event&) {
    delivered_.push_back("first");
    second.reset();  // released in the middle of the delivery
  });
  second = listen("a", "second");
  auto third = listen("a", "third");

  events_->trigger("a", Event{});
  events_->update(0.0f);
  EXPECT_THAT(delivered_, ElementsAre("first", "third:-"));

  third.reset();
  events_->trigger("a", Event{});
  events_->update(0.0f);
  EXPECT_THAT(delivered_, ElementsAre("first", "third:-", "first"));
  // Two of the three handles are released by now, yet the list has not shrunk: a released listener
  // is passed over, not removed.
  EXPECT_EQ(events_->listeners["a"].size(), 3u);
}

TEST_F(EventSystemTest, AnEventFromASystemAfterItInLoadOrderArrivesNextFrame) {
  auto heard = listen("late", "heard");
  Engine::create<ProbeSystem>("after");
  ProbeSystem::update_actions()["after"] = [this](float) {
    // The event system was created first and has finished its update when this runs, so the event
    // waits a frame. In the second frame it is delivered before this action runs, and the filled
    // list stops another trigger.
    if (events_->queue.empty() && delivered_.empty()) events_->trigger("late", Event{});
  };

  EngineProbe::on_update(*engine_, 0.01f);
  EXPECT_TRUE(delivered_.empty());
  EngineProbe::on_update(*engine_, 0.01f);
  EXPECT_THAT(delivered_, ElementsAre("heard:-"));
}

}  // namespace
}  // namespace Corvale::testing
