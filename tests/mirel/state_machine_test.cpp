/*
 * Checks the rules by which Mirel changes state, and how the map of state definitions is reset,
 * read, copied and written. Requests go through setMirelState, the garden's free functions or the
 * reset event, while attach_state forces a starting state without any check. A request only queues
 * its events, so they show up in seen() after deliver() or raise(). Definitions are shared objects
 * held in componentsNameMap, so a test that edits one changes the rules for later requests and has
 * to put it back.
 */
#include "mirel/mirel_fixture.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/registry.hpp"
#include "game/systems/mirel_seam.hpp"
#include "game/systems/mirel_state_event.hpp"
#include "utility/json.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using MirelStateMachineTest = MirelTest;

// Replaces whatever conditions component she has, since the map holds one per type key. Nothing is
// checked and no event is raised.
void attach_state(GameObject& mirel, const std::shared_ptr<game::MirelConditionsComponent>& state) {
  mirel.components[game::MirelConditionsComponent::type_key] = state;
}

// An empty "also_listed" adds nothing. The "after" state is spelled out for refusals too, where it
// must equal "from".
struct RequestCase {
  const char* from;
  const char* to;
  const char* also_listed;  // a successor added to the "from" state, with no definition
  bool granted;
  std::vector<SeenEvent> events;
  const char* after;
};

// Each request is judged by the definition of the current state: granted only when it
// lists the requested state and that state is defined. A grant attaches the very
// definition and announces the change; a refusal only raises "on_mirel_frustrated".
TEST_F(MirelStateMachineTest, RequestsAreJudgedByTheCurrentDefinition) {
  // A change to "idle" raises a third event, "on_mirel_idle", with the same "walking>idle" change
  // as the other two. Asking for the state she is in is refused because "idle" does not list
  // itself, and "Walking" is refused because names are compared with their case. A refusal carries
  // no change text.
  const std::vector<RequestCase> cases = {
      {"idle", "walking", "", true,
       {{"on_mirel_change_state", "", "idle>walking"}, {"on_mirel_state_transition", "", "idle>walking"}}, "walking"},
      {"idle", "spellcasting", "", true,
       {{"on_mirel_change_state", "", "idle>spellcasting"}, {"on_mirel_state_transition", "", "idle>spellcasting"}},
       "spellcasting"},
      {"walking", "idle", "", true,
       {{"on_mirel_change_state", "", "walking>idle"},
        {"on_mirel_state_transition", "", "walking>idle"},
        {"on_mirel_idle", "", "walking>idle"}},
       "idle"},
      {"walking", "spellcasting", "", false, {{"on_mirel_frustrated", "", ""}}, "walking"},
      {"idle", "idle", "", false, {{"on_mirel_frustrated", "", ""}}, "idle"},
      {"idle", "Walking", "", false, {{"on_mirel_frustrated", "", ""}}, "idle"},
      // Listed but never defined: granting it would leave her where she is while the
      // caller believes the change happened.
      {"idle", "dancing", "dancing", false, {{"on_mirel_frustrated", "", ""}}, "idle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    auto from = conditions_->definition(c.from);
    ASSERT_TRUE(from);
    // The successors are edited on the shared definition itself, so they are copied here and
    // restored at the end of the case; otherwise "dancing" would stay listed for whatever runs
    // next.
    const auto listed = from->possible_next_states;
    // Looks at the first character, which is the terminator for an empty string, so the insertion
    // is skipped.
    if (*c.also_listed) from->possible_next_states.insert(c.also_listed);
    attach_state(*mirel_, from);
    log_.clear();

    EXPECT_EQ(conditions_->setMirelState(c.to), c.granted);
    deliver();
    EXPECT_EQ(seen(), c.events);
    EXPECT_EQ(state(), c.after);
    if (c.granted) {
      EXPECT_EQ(mirel_->get_component<game::MirelConditionsComponent>(), conditions_->definition(c.to))
          << "the definition itself is attached, not a copy";
      EXPECT_TRUE(logged(std::string("Mirel state set to ") + c.to));
    } else {
      EXPECT_FALSE(logged("Mirel state set to"));
    }
    // Fails if asking for "dancing" or "Walking" has left a key with a null definition, as
    // indexing the map with [] would do.
    EXPECT_FALSE(conditions_->componentsNameMap.count(c.to) && !conditions_->definition(c.to))
        << "a look-up never adds an entry";
    from->possible_next_states = listed;
  }
}

TEST_F(MirelStateMachineTest, TheThreeEventsOfAChangeToIdleShareOnePayload) {
  // Declared before the listeners, which write to it by reference, so it is destroyed after their
  // handles.
  std::vector<EventData*> payloads;
  std::vector<EventSystem::Handle> listeners;
  for (const char* name : {"on_mirel_change_state", "on_mirel_state_transition", "on_mirel_idle"}) {
    listeners.push_back(events_->subscribe(name, [&payloads](const Event& e) { payloads.push_back(e.data.get()); }));
  }
  attach_state(*mirel_, conditions_->definition("spellcasting"));
  ASSERT_TRUE(conditions_->setMirelState("idle"));
  deliver();
  // The size has to be settled first, because the comparisons below index the list.
  ASSERT_EQ(payloads.size(), 3u);
  EXPECT_NE(payloads[0], nullptr);
  EXPECT_EQ(payloads[0], payloads[1]);
  EXPECT_EQ(payloads[1], payloads[2]);
}

// Mirel's own component names her first state; its successors are never consulted.
TEST_F(MirelStateMachineTest, TheLoadedComponentOnlyNamesTheFirstState) {
  // Her own component is a separate object with no successors, yet "walking" is granted: its state
  // name, "idle", leads to the definition, and that one lists "walking".
  auto own = mirel_->get_component<game::MirelConditionsComponent>();
  ASSERT_TRUE(own);
  EXPECT_NE(own, conditions_->definition("idle"));
  EXPECT_THAT(own->possible_next_states, IsEmpty());
  EXPECT_TRUE(conditions_->setMirelState("walking"));
  EXPECT_EQ(state(), "walking");
}

TEST_F(MirelStateMachineTest, MissingPiecesRefuseSilently) {
  struct Case {
    const char* what;
    std::function<void()> break_it;
  };
  // Each entry removes one link of the chain a request follows: her component, the definition of
  // its state, or Mirel herself. Taking her out of the registry does not destroy her, because the
  // fixture still holds a pointer.
  const std::vector<Case> cases = {
      {"no conditions component", [this] { mirel_->remove_component<game::MirelConditionsComponent>(); }},
      {"current state without definition",
       [this] { mirel_->get_component<game::MirelConditionsComponent>()->state = "unheard_of"; }},
      {"no mirel", [] { Engine::existing().lock()->remove_entity("mirel"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new component for each case, not the "idle" definition, so that renaming its state to
    // "unheard_of" cannot damage the shared one.
    auto own = std::make_shared<game::MirelConditionsComponent>();
    own->state = "idle";
    // Puts her back if an earlier case took her out, so the cases do not depend on their order.
    if (!lookup::game_object("mirel")) {
      if (auto entities = get_registry<Entity>()) entities->add_instance("mirel", mirel_);
    }
    attach_state(*mirel_, own);
    c.break_it();
    EXPECT_FALSE(conditions_->setMirelState("walking"));
    deliver();
    // Not even "on_mirel_frustrated" is raised, unlike a refusal by a definition.
    EXPECT_THAT(seen(), IsEmpty());
  }
  // Relies on the last case having removed her from the registry; a case added after it would
  // bring her back.
  EXPECT_EQ(state(), "") << "without mirel there is no state";
}

TEST_F(MirelStateMachineTest, TheGardenAsksThroughTheStateMachine) {
  EXPECT_EQ(game::mirel::state(), "idle");
  EXPECT_TRUE(game::mirel::request_state("spellcasting"));
  EXPECT_EQ(game::mirel::state(), "spellcasting");
  // "spellcasting" does not list itself, so the repeated request is refused. Both requests are
  // delivered together, which puts the grant's two events and the refusal's one in a single list.
  EXPECT_FALSE(game::mirel::request_state("spellcasting"));
  deliver();
  EXPECT_THAT(seen_names(), ElementsAre("on_mirel_change_state", "on_mirel_state_transition", "on_mirel_frustrated"));
}

// The reset makes her "idle" without a check or an event, then asks for "walking".
TEST_F(MirelStateMachineTest, ResetPutsHerBackToIdleAndWalking) {
  attach_state(*mirel_, conditions_->definition("spellcasting"));
  raise("on_reset_garden");
  EXPECT_EQ(state(), "walking");
  const auto events = seen();
  ASSERT_FALSE(events.empty());
  // She was "spellcasting", yet the first change reads "idle>walking", so the step back to "idle"
  // left no trace. Only the front is compared, as the reset may have further events behind it.
  EXPECT_EQ(events.front(), (SeenEvent{"on_mirel_change_state", "", "idle>walking"}));
  // Two more requests show that the definitions still work after the reset: "walking" leads to
  // "idle", and "idle" to "spellcasting".
  EXPECT_TRUE(conditions_->setMirelState("idle"));
  EXPECT_TRUE(conditions_->setMirelState("spellcasting"));
  EXPECT_EQ(state(), "spellcasting");
}

// Without an "idle" definition the reset warns and leaves her state alone (before, it
// stored an empty "idle" entry and refused every request from then on).
TEST_F(MirelStateMachineTest, ResetWithoutIdleLeavesTheStateAlone) {
  // Keeps the definition alive while it is out of the map, so it can be put back at the end.
  auto idle = conditions_->definition("idle");
  conditions_->componentsNameMap.erase("idle");
  attach_state(*mirel_, conditions_->definition("spellcasting"));
  raise("on_reset_garden");
  EXPECT_TRUE(logged("No \"idle\" state is defined"));
  // Counted instead of read with [], which would itself insert the empty entry this check looks
  // for.
  EXPECT_EQ(conditions_->componentsNameMap.count("idle"), 0u) << "no empty entry";
  EXPECT_EQ(state(), "spellcasting");
  EXPECT_EQ(seen().front().name, "on_mirel_frustrated") << "walking is judged by the state that stayed";

  conditions_->componentsNameMap["idle"] = idle;
  EXPECT_TRUE(conditions_->setMirelState("idle")) << "later requests still work";
}

TEST_F(MirelStateMachineTest, StartUpWarnsAboutListedStatesWithoutDefinition) {
  // Has to come before the second system starts, because the log keeps growing and would then hold
  // its warnings too.
  EXPECT_FALSE(logged("which has no definition")) << "the fixture defines every successor";
  const json::Document entry = json::parse(R"({"class": "system", "type": "mirel_conditions", "name": "sketchy",
      "data": {"componentsNameMap": {"idle": {"class": "component", "type": "mirel_conditions",
        "data": {"state": "idle", "possible_next_states": ["walking", "dancing"]}}}}})");
  auto sketchy = std::dynamic_pointer_cast<System>(Engine::create_from_json(entry).lock());
  ASSERT_TRUE(sketchy);
  // Called by hand, since the fixture initialised its systems before this one existed.
  sketchy->initialize();
  EXPECT_TRUE(logged("State \"idle\" lists \"dancing\", which has no definition"));
  // "walking" is defined in the fixture's system but not in this one, so each system is judged by
  // its own map.
  EXPECT_TRUE(logged("State \"idle\" lists \"walking\", which has no definition"));
}

// Entries merge by name, "!" replaces, and a value that makes no conditions component
// leaves no entry behind (an empty one used to crash the copy, the save and requests).
TEST_F(MirelStateMachineTest, StateMapReadsMergeReplaceAndSkipWhatIsNoState) {
  // Read onto the fixture's existing system. "walking" gains itself beside the inherited "idle";
  // "!spellcasting" starts afresh and ends with no successors; the 5 for "idle" makes no
  // component, so the old definition stays. "number", "thing" and "!nothing" give a number, an
  // entity and a component of another type, and none of them may leave a key.
  const json::Document entry = json::parse(R"({"class": "system", "type": "mirel_conditions", "data": {
      "componentsNameMap": {
        "walking": {"class": "component", "type": "mirel_conditions", "data": {"possible_next_states": ["walking"]}},
        "!spellcasting": {"class": "component", "type": "mirel_conditions", "data": {"state": "spellcasting"}},
        "idle": 5,
        "number": 7,
        "thing": {"class": "entity", "type": "game_object", "name": "not_a_state"},
        "!nothing": {"class": "component", "type": "transform"}
      }}})");
  Engine::create_from_json(entry, conditions_);
  const auto& map = conditions_->componentsNameMap;
  std::vector<std::string> keys;
  for (const auto& [key, state] : map) {
    keys.push_back(key);
    EXPECT_TRUE(state) << key;
  }
  EXPECT_THAT(keys, ElementsAre("idle", "spellcasting", "walking"));
  EXPECT_THAT(map.at("walking")->possible_next_states, ElementsAre("idle", "walking"));
  // The data for "walking" names no state, so the name must have survived the merge.
  EXPECT_EQ(map.at("walking")->state, "walking");
  EXPECT_THAT(map.at("spellcasting")->possible_next_states, IsEmpty()) << "replaced, not merged";
  EXPECT_THAT(map.at("idle")->possible_next_states, ElementsAre("spellcasting", "walking"));
}

TEST_F(MirelStateMachineTest, CopyingAndWritingSkipEmptyEntries) {
  // Placed by hand to give the copy and the writer a null entry next to the three real ones.
  conditions_->componentsNameMap["ghost"] = nullptr;
  auto binding = game::MirelConditionsSystem::schema.bindings.at("componentsNameMap");
  auto copy = std::make_shared<game::MirelConditionsSystem>();
  binding->copy(conditions_, copy);
  // Three of the four entries arrive; the size is settled before the loop so that an empty copy
  // cannot pass by checking nothing.
  ASSERT_EQ(copy->componentsNameMap.size(), 3u);
  EXPECT_EQ(copy->componentsNameMap.count("ghost"), 0u);
  for (const auto& [key, state] : copy->componentsNameMap) {
    ASSERT_TRUE(state) << key;
    EXPECT_NE(state, conditions_->definition(key)) << "definitions are never shared between two systems";
    // A copied state names its source as its archetype, which ties it to the definition while it
    // remains a separate object.
    EXPECT_EQ(state->get_archetype(), conditions_->definition(key)->name);
    EXPECT_EQ(state->possible_next_states, conditions_->definition(key)->possible_next_states);
  }

  json::Tokens tokens;
  binding->write_if_differs(tokens, conditions_, nullptr);
  const std::string text = join_tokens(tokens);
  EXPECT_EQ(text.find("ghost"), std::string::npos) << text;
  // Parsing the text again shows that skipping the null entry leaves well-formed JSON, for
  // instance without a stray comma.
  const json::Document written = json::parse(text);
  ASSERT_TRUE(written.IsObject()) << text;
  EXPECT_TRUE(written.HasMember("idle") && written.HasMember("walking") && written.HasMember("spellcasting")) << text;
}

// Data adds successors to an inherited state; a save holds only the added ones.
TEST_F(MirelStateMachineTest, InheritedSuccessorsAreKeptAndOnlyAddedOnesSaved) {
  // Created first, because the instance below inherits from it by name.
  const json::Document archetype = json::parse(R"({"class": "component", "type": "mirel_conditions",
      "archetype": "walker", "data": {"state": "walking", "possible_next_states": ["walking"]}})");
  Engine::create_from_json(archetype);
  const json::Document instance = json::parse(R"({"class": "component", "type": "mirel_conditions",
      "name": "walker_too", "inherit": "walker", "data": {"possible_next_states": ["spellcasting"]}})");
  auto state = std::dynamic_pointer_cast<game::MirelConditionsComponent>(Engine::create_from_json(instance).lock());
  ASSERT_TRUE(state);
  // The instance lists just "spellcasting"; "walking" comes from the archetype, so the two sets
  // are joined, not replaced.
  EXPECT_THAT(state->possible_next_states, ElementsAre("spellcasting", "walking"));
  json::Tokens tokens;
  get_registry<Component>()->serialize(tokens, state, false);
  const std::string text = join_tokens(tokens);
  // The closing bracket is part of the search, so a saved list that also held the inherited
  // "walking" would not match.
  EXPECT_NE(text.find(R"("possible_next_states":["spellcasting"])"), std::string::npos) << text;
}

}  // namespace
}  // namespace Corvale::testing
