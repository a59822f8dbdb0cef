/*
 * Builds small trees of scenes and game objects from JSON and checks that parent links, active
 * flags and system subscriptions stay in step. The fixture creates two probe systems before any
 * object, because the objects name them in their data, and the tests then look into the subscriber
 * sets of those systems. Later tests copy, replace and remove entities, and save components and
 * read them back. Many of them hold a shared pointer to a removed entity so that its state can
 * still be inspected.
 */
#include "reflection_fixture.hpp"

#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

class EntityTree : public EngineTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, since the systems are created through the engine it
    // prepares.
    EngineTest::SetUp();
    probe_ = std::dynamic_pointer_cast<ProbeSystem>(systems()->create("probe", "").lock());
    second_ = std::dynamic_pointer_cast<SecondProbeSystem>(systems()->create("probe_second", "").lock());
  }

  std::shared_ptr<Scene> scene(const std::string& name, bool active) {
    auto made = make_as<Scene>(R"({"class": "entity", "type": "scene", "name": ")" + name + R"("})");
    // Activity is set by a call and not in the data, so a scene goes through the same path as one
    // switched on at run time.
    made->set_active(active);
    return made;
  }
  // An active game object in the probe systems, below parent when one is named.
  std::shared_ptr<GameObject> object(const std::string& name, const std::string& parent = "") {
    // The data object is left open here so that a parent can be appended; the "}}" at the end
    // closes it and the entry around it.
    std::string data = R"({"active": true, "systems": ["probe", "probe_second"])";
    if (!parent.empty()) data += R"(, "parent": ")" + parent + "\"";
    return make_as<GameObject>(R"({"class": "entity", "type": "game_object", "name": ")" + name + R"(", "data": )" +
                               data + "}}");
  }
  // True only when the object is in both systems. It is not the opposite of in_no_system: an
  // object in just one of them fails both checks.
  bool subscribed(const std::shared_ptr<GameObject>& game_object) const {
    return probe_->subscribers.count(game_object) != 0 && second_->subscribers.count(game_object) != 0;
  }
  bool in_no_system(const std::shared_ptr<GameObject>& game_object) const {
    return probe_->subscribers.count(game_object) == 0 && second_->subscribers.count(game_object) == 0;
  }

  std::shared_ptr<ProbeSystem> probe_;
  std::shared_ptr<SecondProbeSystem> second_;
};

TEST_F(EntityTree, CircularParentsAreRefusedWithOneErrorPerAttempt) {
  LogCapture log;
  auto self = make_as<GameObject>(R"({"class": "entity", "type": "game_object", "name": "s",
                                      "data": {"parent": "s", "active": true}})");
  ASSERT_TRUE(self);
  // The refused parent leaves no link but stays as a name. Although the data says active, an
  // entity whose named parent is not linked does not count as active in the hierarchy.
  EXPECT_TRUE(self->get_parent().expired());
  EXPECT_FALSE(self->is_active_in_hierarchy());
  EXPECT_EQ(self->parent, "s");

  // "b" does not exist yet when a is made, so a has only the name. When b is made, a exists and
  // that link succeeds.
  auto a = object("a", "b");
  auto b = object("b", "a");
  // b resolved a on adding; linking a to b now closes the loop and is refused.
  EXPECT_EQ(b->get_parent().lock(), a);
  EXPECT_FALSE(a->assign_parent(b));
  EXPECT_TRUE(a->get_parent().expired());
  // The refusal changes nothing on the other side: b still hangs below a.
  EXPECT_EQ(b->get_parent().lock(), a);
  EXPECT_FALSE(b->assign_parent(b));
  const std::string text = log.text();
  EXPECT_NE(text.find("Cannot set s parent to s due to circular linkage"), std::string::npos);
  EXPECT_NE(text.find("Cannot set a parent to b due to circular linkage"), std::string::npos);
  EXPECT_NE(text.find("Cannot set b parent to b due to circular linkage"), std::string::npos);
}

TEST_F(EntityTree, SubscriptionsFollowTheActivityOfTheTree) {
  auto level = scene("level", false);
  auto child = object("child", "level");
  auto grandchild = object("grandchild", "child");
  EXPECT_EQ(level->children, (std::set<std::string>{"child"}));
  // Both objects are active themselves, but the inactive scene above them keeps them out of the
  // systems.
  EXPECT_TRUE(in_no_system(child));
  EXPECT_TRUE(in_no_system(grandchild));

  level->set_active(true);
  EXPECT_TRUE(subscribed(child));
  // Activation passes down through the child to the second level.
  EXPECT_TRUE(subscribed(grandchild));

  child->set_active(false);
  EXPECT_TRUE(in_no_system(child));
  EXPECT_TRUE(in_no_system(grandchild));
  // Only the subscriptions end. The names stay on the entity, so it can join the same systems
  // again when it is reactivated.
  EXPECT_EQ(child->systems, (std::set<std::string>{"probe", "probe_second"}));
  // Deactivating a child deactivates its ancestors without telling them: a sibling
  // stays subscribed below the now inactive scene.
  EXPECT_FALSE(level->active);

  auto sibling_level = scene("other", true);
  auto sibling = object("sibling", "other");
  auto leaf = object("leaf", "other");
  EXPECT_TRUE(subscribed(sibling));
  leaf->set_active(false);
  EXPECT_FALSE(sibling_level->active);
  EXPECT_TRUE(subscribed(sibling));
  // Its own flag is still set and it is still subscribed, yet the check up the tree already says
  // no, because the scene is inactive.
  EXPECT_FALSE(sibling->is_active_in_hierarchy());

  // Activating an active entity below an inactive parent activates the parent.
  grandchild->set_active(true);
  EXPECT_TRUE(child->active);
  EXPECT_TRUE(level->active);
  EXPECT_TRUE(subscribed(grandchild));
}

TEST_F(EntityTree, SubscribingNamesAndHooks) {
  auto loose = object("loose");
  EXPECT_TRUE(subscribed(loose));
  EXPECT_EQ(probe_->subscribed, 1);
  // Taken with the unsubscribe check below: the object is not yet in the set when the subscribe
  // hook runs and still in it when the unsubscribe hook runs, so both hooks run before the set
  // changes.
  EXPECT_FALSE(probe_->present_at_subscribe);
  loose->subscribe("missing");
  // A name that matches no system is not recorded on the entity.
  EXPECT_EQ(loose->systems.count("missing"), 0u);
  loose->unsubscribe("probe");
  EXPECT_EQ(probe_->unsubscribed, 1);
  EXPECT_TRUE(probe_->present_at_unsubscribe);
  // Unlike deactivation, an explicit unsubscribe also removes the name.
  EXPECT_EQ(loose->systems, (std::set<std::string>{"probe_second"}));
  LogCapture log;
  probe_->subscribe(loose);
  probe_->subscribe(loose);
  // The count was 1 from the object's creation. Of the two calls only the first takes effect,
  // since the object is already in the set for the second.
  EXPECT_EQ(probe_->subscribed, 2);
  const std::string text = log.text();
  const std::string line = "Subscribing loose to probe system";
  EXPECT_NE(text.find(line), std::string::npos);
  // The first and last match being the same place proves that the line was logged exactly once.
  EXPECT_EQ(text.find(line), text.rfind(line));
  probe_->unsubscribe(object("never"));
  EXPECT_EQ(probe_->unsubscribed, 2);  // "never" was subscribed by its own activity
}

TEST_F(EntityTree, WalksOverSubscribersSurviveChangesDuringTheWalk) {
  for (const char* name : {"a", "b", "c", "d"}) object(name);
  int visited = 0;
  // Whichever object comes first drops the other three, so the test does not depend on the order
  // of the set. A walk over a plain snapshot would visit the dropped ones, and one over the live
  // set could reach the newcomer.
  probe_->for_each_object([&](const std::shared_ptr<Object>& visiting) {
    ++visited;
    // Drop everything else and add a newcomer; neither is visited any more.
    for (const char* name : {"a", "b", "c", "d"}) {
      if (visiting->name != name) probe_->unsubscribe(lookup::object("entity", name));
    }
    object("e" + std::to_string(visited));
  });
  EXPECT_EQ(visited, 1);
}

// A child named before its parent exists is linked by the load's attach step; the
// link must subscribe it.
TEST_F(EntityTree, ALateParentSubscribesItsChild) {
  auto child = object("child", "later");
  EXPECT_TRUE(in_no_system(child));
  auto later = scene("later", true);
  EXPECT_TRUE(in_no_system(child));
  // Asking for the parent is the only call between the two subscription checks, so this line must
  // stay between them: before it the child is in no system, after it in both.
  EXPECT_EQ(child->get_parent().lock(), later);
  EXPECT_TRUE(subscribed(child));
  EXPECT_EQ(later->children, (std::set<std::string>{"child"}));
}

TEST_F(EntityTree, ScenesTakeNoParentAndObjectsFindTheirScene) {
  auto level = scene("level", true);
  auto other = scene("other", true);
  auto child = object("child", "level");
  auto grandchild = object("grandchild", "child");
  EXPECT_FALSE(level->assign_parent(other));
  // The refused call does not even leave the parent's name behind.
  EXPECT_TRUE(level->parent.empty());
  // The search climbs more than one level; a root object without a scene above it gives null.
  EXPECT_EQ(grandchild->get_scene(), level);
  EXPECT_EQ(object("root")->get_scene(), nullptr);
}

TEST_F(EntityTree, RemovingAParentRemovesItsSubtreeAndItsSubscriptions) {
  auto level = scene("level", true);
  auto child = object("child", "level");
  auto grandchild = object("grandchild", "child");
  ASSERT_TRUE(subscribed(grandchild));
  entities()->remove("level");
  // Removing the scene takes the whole subtree with it, two levels deep.
  EXPECT_TRUE(entities()->instances.empty());
  EXPECT_TRUE(in_no_system(child));
  EXPECT_TRUE(in_no_system(grandchild));
  // Removal empties the list of system names as well, where deactivation keeps it.
  EXPECT_TRUE(child->systems.empty());
}

TEST_F(EntityTree, MissingChildrenAreDroppedWithAWarning) {
  auto parent = object("parent");
  object("kid", "parent");
  auto gone = object("gone", "parent");
  EXPECT_EQ(parent->children, (std::set<std::string>{"gone", "kid"}));
  // Erased straight from the map to bypass remove(), so the parent still lists a child that no
  // longer exists.
  entities()->instances.erase("gone");
  LogCapture log;
  std::vector<std::string> seen;
  parent->for_each_child([&](const std::shared_ptr<Entity>& child) { seen.push_back(child->name); });
  EXPECT_EQ(seen, std::vector<std::string>{"kid"});
  // The walk itself drops the dead name, so a later walk would not meet it again.
  EXPECT_EQ(parent->children, (std::set<std::string>{"kid"}));
  EXPECT_NE(log.text().find("Child Iterator encountered missing child: gone"), std::string::npos);
}

// A copy shares the names of its source's children; removing it must not take them.
TEST_F(EntityTree, RemovingACopyLeavesTheChildrenOfItsSource) {
  auto menu = object("menu");
  object("item", "menu");
  auto copy = entities()->clone(menu).lock();
  ASSERT_TRUE(copy);
  auto copied = std::dynamic_pointer_cast<Entity>(copy);
  // The copy lists "item", although item's own parent is still menu.
  EXPECT_EQ(copied->children, (std::set<std::string>{"item"}));
  entities()->remove(copy->name);
  EXPECT_FALSE(entities()->get("item").expired());
  EXPECT_EQ(menu->children, (std::set<std::string>{"item"}));
}

// Copying an entity that sits in the tree keeps its parent by name; it does not make
// copies of the parent.
TEST_F(EntityTree, CopyingKeepsTheParentByName) {
  auto level = scene("level", true);
  make(R"({"class": "entity", "type": "game_object", "archetype": "button", "data": {"active": true}})");
  auto button_archetype = entities()->archetypes.at("button");
  // Here the archetype itself is placed in the tree, so the copy made from it has a parent to take
  // over.
  button_archetype->assign_parent(level);
  const auto count = entities()->instances.size();
  auto button = std::dynamic_pointer_cast<GameObject>(entities()->create("game_object", "ok", std::string("button")).lock());
  ASSERT_TRUE(button);
  // Counted after the scene was made, so one more instance means the button alone and no second
  // scene.
  EXPECT_EQ(entities()->instances.size(), count + 1);
  EXPECT_EQ(button->parent, "level");
  EXPECT_EQ(button->get_parent().lock(), level);
  // The link works both ways: the parent learns the name of the new child.
  EXPECT_EQ(level->children.count("ok"), 1u);
}

// A game object replaced under its name leaves its systems; it is not processed on.
TEST_F(EntityTree, AReplacedGameObjectLeavesItsSystems) {
  auto first = object("same");
  ASSERT_TRUE(subscribed(first));
  auto second = object("same");
  EXPECT_NE(first, second);
  // The local pointer keeps the first object alive, so it is out of the systems because the
  // replacement took it out, not because it was destroyed.
  EXPECT_TRUE(in_no_system(first));
  EXPECT_TRUE(subscribed(second));
  EXPECT_EQ(entities()->instances.size(), 1u);
}

// Children are read but never written: each child names its parent, and a list of
// names would outlive the children that the running game makes and drops.
TEST_F(EntityTree, ChildrenAndSystemsMergeOnReadAndOnlyNewSystemsAreWritten) {
  make(R"({"class": "entity", "type": "game_object", "archetype": "base",
           "data": {"children": ["c"], "systems": ["probe"]}})");
  auto object = make_as<GameObject>(R"({"class": "entity", "type": "game_object", "name": "o", "inherit": "base",
                                        "data": {"children": ["a", "b", 5], "systems": ["probe_second"]}})");
  ASSERT_TRUE(object);
  // The inherited "c" is joined with the instance's own names, and the 5, which is not a string,
  // arrives as an empty name.
  EXPECT_EQ(object->children, (std::set<std::string>{"", "a", "b", "c"}));
  object->children.erase("");
  const std::string text = serialized(object);
  // "probe" comes from the archetype and is left out, so only the difference is saved. The closing
  // braces in the search text show that nothing follows, children included.
  EXPECT_NE(text.find(R"("data":{"systems":["probe_second"]}})"), std::string::npos) << text;
}

// "components": a "!" key replaces the inherited component, any other key refines it;
// and a replaced component is saved so that it replaces again on the next load.
TEST_F(EntityTree, ComponentMapReplaceAgainstMerge) {
  make(R"({"class": "component", "type": "probe_sprite", "archetype": "probe_sprite", "data": {"alpha": 0.25}})");
  make(R"({"class": "entity", "type": "game_object", "archetype": "card",
           "data": {"components": {"probe_sprite": {"class": "component", "type": "probe_sprite",
                                                    "data": {"image_file": "card.png", "depth_offset": 2}}}}})");
  auto archetype_sprite = entities()->archetypes.at("card")->get_component<ProbeSprite>();
  ASSERT_TRUE(archetype_sprite);

  auto merged = make_as<GameObject>(R"({"class": "entity", "type": "game_object", "name": "merged", "inherit": "card",
      "data": {"components": {"probe_sprite": {"class": "component", "type": "probe_sprite", "data": {"alpha": 1}}}}})");
  auto replaced = make_as<GameObject>(R"({"class": "entity", "type": "game_object", "name": "replaced", "inherit": "card",
      "data": {"components": {"!probe_sprite": {"class": "component", "type": "probe_sprite", "data": {"alpha": 1}}}}})");
  ASSERT_TRUE(merged && replaced);
  auto merged_sprite = merged->get_component<ProbeSprite>();
  auto replaced_sprite = replaced->get_component<ProbeSprite>();
  ASSERT_TRUE(merged_sprite && replaced_sprite);
  // The instance gets its own component, so refining it cannot alter the archetype's.
  EXPECT_NE(merged_sprite, archetype_sprite);
  EXPECT_EQ(merged_sprite->image_file, "card.png");
  EXPECT_EQ(merged_sprite->depth, 2);
  EXPECT_EQ(merged_sprite->alpha, 1.0f);
  // The card's component is the base of the merged one, which lets a save write just what differs
  // from it.
  EXPECT_EQ(merged_sprite->archetype, archetype_sprite->name);
  // Nothing of the card's sprite remains: the image and the depth of 2 are back at their defaults.
  EXPECT_EQ(replaced_sprite->image_file, "");
  EXPECT_EQ(replaced_sprite->depth, 0);
  EXPECT_EQ(replaced_sprite->alpha, 1.0f);
  // The "!" is an instruction to the reader and is stripped before the component is stored under
  // its plain key.
  EXPECT_EQ(replaced->components.count("!probe_sprite"), 0u);
  EXPECT_FALSE(components()->get(merged_sprite->name).expired());

  const std::string merged_text = serialized(merged);
  const std::string replaced_text = serialized(replaced);
  EXPECT_NE(merged_text.find(R"("components":{"probe_sprite":)"), std::string::npos) << merged_text;
  // The key is written with "!" again; a plain key would merge on the next load and bring card.png
  // back.
  EXPECT_NE(replaced_text.find(R"("components":{"!probe_sprite":)"), std::string::npos) << replaced_text;

  // Reloading both gives the same components.
  entities()->remove("merged");
  entities()->remove("replaced");
  // Both originals are gone by now, so the values below come from the saved text and the
  // archetypes.
  auto merged_again = make_as<GameObject>(merged_text);
  auto replaced_again = make_as<GameObject>(replaced_text);
  ASSERT_TRUE(merged_again && replaced_again);
  auto merged_sprite_again = merged_again->get_component<ProbeSprite>();
  auto replaced_sprite_again = replaced_again->get_component<ProbeSprite>();
  ASSERT_TRUE(merged_sprite_again && replaced_sprite_again);
  EXPECT_EQ(merged_sprite_again->image_file, "card.png");
  EXPECT_EQ(merged_sprite_again->alpha, 1.0f);
  EXPECT_EQ(replaced_sprite_again->image_file, "");
  EXPECT_EQ(replaced_sprite_again->depth, 0);
  EXPECT_EQ(replaced_sprite_again->alpha, 1.0f);

  // An entity whose components are the archetype's by name writes no components.
  auto shared = std::make_shared<GameObject>();
  entities()->copy(entities()->archetypes.at("card"), shared);
  // Sharing the archetype's own pointers makes the component names equal, which is the condition
  // for writing none.
  shared->components = entities()->archetypes.at("card")->components;
  entities()->add_instance("shared", shared);
  EXPECT_EQ(serialized(shared).find("components"), std::string::npos);
}

TEST_F(EntityTree, TypedComponentLookUps) {
  auto holder = make_as<GameObject>(R"({"class": "entity", "type": "game_object", "name": "h",
      "data": {"components": {"probe_sprite": {"class": "component", "type": "probe_sprite", "name": "hs"},
                              "probe_transform": {"class": "component", "type": "probe_transform"}}}})");
  ASSERT_TRUE(holder);
  EXPECT_TRUE(holder->get_component<ProbeSprite>());
  EXPECT_FALSE(holder->get_component<ProbeAxis>());
  EXPECT_FALSE(holder->has_component<ProbeAxis>());
  EXPECT_TRUE(holder->has_component<ProbeTransform>());
  holder->remove_component<ProbeSprite>();
  EXPECT_FALSE(holder->get_component<ProbeSprite>());
  // The component is detached from the entity but not deleted: it can still be found among the
  // components by name.
  EXPECT_FALSE(components()->get("hs").expired());
  // A component stored under another type's key is not handed out as that type.
  holder->components["probe_axis"] = holder->get_component<ProbeTransform>();
  EXPECT_FALSE(holder->get_component<ProbeAxis>());
  EXPECT_TRUE(Engine::get_system<ProbeSystem>().lock());
  // The typed look-up gives an empty pointer for a system that was not created, so callers have to
  // test the result.
  EXPECT_FALSE(Engine::get_system<ProbeBankSystem>().lock());
  // The entry describes a game object, so asking for it as a scene yields an empty pointer instead
  // of a wrongly typed one.
  EXPECT_FALSE(Engine::create_from_json<Scene>(json::parse(R"({"class": "entity", "type": "game_object"})")).lock());
}

}  // namespace
}  // namespace Corvale::testing
