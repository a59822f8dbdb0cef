/*
 * Checks that JSON entries become the right objects and that objects are written back as entries
 * which read the same. make picks a builder by class and type, starts from an archetype where
 * there is one, and applies "data" on top. Writing does the reverse: it leaves out members equal
 * to the archetype's, so writer and reader must agree on which archetype that is. Several tests
 * therefore write an object, remove it from its registry and read the text again.
 */
#include "reflection_fixture.hpp"

#include "core/reflection/builder.hpp"
#include "core/reflection/object_entry.hpp"

#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

using ObjectEntries = EngineTest;

// Cuts off the header, so the result still ends with the closing brace of the whole entry; that is
// the extra brace in the expected strings. If there is no "data" key, substr throws and the test
// fails.
std::string data_of(const std::string& entry) { return entry.substr(entry.find("\"data\":")); }

TEST_F(ObjectEntries, CondenseAgainstEqualEmptyAndMissingAncestors) {
  auto builder = components()->get_builder("probe_sprite");
  auto sprite = std::make_shared<ProbeSprite>();
  sprite->name = "s";
  sprite->image_file = "a.png";
  // A copy made member by member: with no difference left, "data" is empty but the header is still
  // written.
  auto equal = std::make_shared<ProbeSprite>(*sprite);
  json::Tokens tokens;
  builder->condense(tokens, sprite, equal, false);
  EXPECT_EQ(join_tokens(tokens), R"({"class":"component","type":"probe_sprite","name":"s","data":{}})");

  tokens.clear();
  // With no ancestor nothing can be left out, so members at their default values appear too. The
  // member called depth is written under the key "depth_offset".
  builder->condense(tokens, sprite, nullptr, false);
  EXPECT_EQ(data_of(join_tokens(tokens)),
            R"("data":{"alpha":0.000000,"depth_offset":0,"duration":0.000000,"events":{},"frames":[],"image_file":"a.png","is_visible":false}})");

  tokens.clear();
  // A null object gives an empty JSON object, whatever the ancestor is.
  builder->condense(tokens, nullptr, equal, false);
  EXPECT_EQ(tokens, json::Tokens{"{}"});
}

TEST_F(ObjectEntries, WriteThenReadGivesTheSameMembers) {
  make(R"({"class": "component", "type": "probe_transform", "archetype": "probe_transform",
           "data": {"position": {"x": 0, "y": 3}}})");
  // "x" reaches into position and sets one field only: the archetype's (0, 3) becomes (4.5, 3).
  auto transform = make_as<ProbeTransform>(R"({"class": "component", "type": "probe_transform", "name": "t",
                                               "data": {"x": 4.5, "r": 2}})");
  ASSERT_TRUE(transform);
  EXPECT_EQ(transform->position, Vector2D(4.5f, 3));
  const std::string text = serialized(transform);
  // x differs alone: "position" carries both fields, then "x"; "y" equals the archetype's.
  EXPECT_EQ(data_of(text), R"("data":{"position":{"x":4.500000,"y":3.000000},"r":2.000000,"x":4.500000}})");

  // Taken out so that the name "t" is free again and the values checked next come from the text.
  components()->remove("t");
  auto reread = make_as<ProbeTransform>(text);
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->name, "t");
  EXPECT_EQ(reread->position, Vector2D(4.5f, 3));
  EXPECT_EQ(reread->r, 2.0f);
  // The text needs no "inherit" for this: a component entry without one starts from the archetype
  // named like its type.
  EXPECT_EQ(reread->archetype, "probe_transform");
}

TEST_F(ObjectEntries, KeyReadersAnswerEmptyForWrongKinds) {
  json::Document entry = json::parse(R"({"class": "component", "type": 3, "name": "n", "data": 5})");
  EXPECT_EQ(json::get_class(entry), "component");
  EXPECT_EQ(json::get_type(entry), "");
  EXPECT_EQ(json::get_name(entry), "n");
  EXPECT_EQ(json::get_inherit(entry), "");
  // has_data asks only whether the key is there, and get_data hands the value over unchecked, so
  // callers must test its kind themselves.
  EXPECT_TRUE(json::has_data(entry));
  EXPECT_TRUE(json::get_data(entry).IsInt());
  json::Document component = json::parse(R"({"class": "component", "type": "probe_sprite"})");
  // Only the component falls back to its type key when "inherit" is missing; the entity below gets
  // an empty answer.
  EXPECT_EQ(json::get_inherit(component), "probe_sprite");
  json::Document entity = json::parse(R"({"class": "entity", "type": "game_object"})");
  EXPECT_EQ(json::get_inherit(entity), "");
  // A root that is not an object is answered as if the keys were missing.
  json::Document array = json::parse("[1]");
  EXPECT_EQ(json::get_class(array), "");
  EXPECT_FALSE(json::has_data(array));
}

// The naming rule of entries; the expected name "#" stands for type key + "_" + the
// next number of the counter.
struct NamingCase {
  const char* entry;
  const char* result_name;
  std::vector<std::string> instances;   // expected instance names of the entity registry
  std::vector<std::string> archetypes;  // and archetype names
};

// GoogleTest builds a new fixture for each case, and the expected lists name the whole content of
// the entity registry, not just what the case adds.
class EntryNaming : public EngineTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(EntryNaming, FilesInstancesAndArchetypes) {
  // Read before make, because an unnamed entry draws this number while it is being built.
  const uint32_t next = unique_id_counter + 1;
  auto object = make(GetParam().entry);
  ASSERT_TRUE(object) << GetParam().entry;
  std::string expected = GetParam().result_name;
  if (expected == "#") expected = "game_object_" + std::to_string(next);
  EXPECT_EQ(object->name, expected);
  std::vector<std::string> instances, archetypes;
  for (const auto& [name, entity] : entities()->instances) instances.push_back(name);
  for (const auto& [name, entity] : entities()->archetypes) archetypes.push_back(name);
  // The drawn name is turned back into "#", since the case table cannot know the counter's value.
  for (auto& name : instances) {
    if (name == "game_object_" + std::to_string(next)) name = "#";
  }
  EXPECT_EQ(instances, GetParam().instances);
  EXPECT_EQ(archetypes, GetParam().archetypes);
}

// An entry with "archetype" alone returns the archetype, filed only there. With a "name" as well
// it files both, "a" and "b", and returns the instance "b".
INSTANTIATE_TEST_SUITE_P(
    Rules, EntryNaming,
    ::testing::Values(NamingCase{R"({"class": "entity", "type": "game_object", "name": "b"})", "b", {"b"}, {}},
                      NamingCase{R"({"class": "entity", "type": "game_object", "archetype": "a"})", "a", {}, {"a"}},
                      NamingCase{R"({"class": "entity", "type": "game_object", "archetype": "a", "name": "b"})", "b",
                                 {"b"}, {"a"}},
                      NamingCase{R"({"class": "entity", "type": "game_object"})", "#", {"#"}, {}}));

TEST_F(ObjectEntries, EntriesThatMakeNothing) {
  // In turn: a type that is not a string, an unknown type, an unknown class, no class, a type that
  // belongs to another class, and a root that is not an object. Each must give null and file
  // nothing.
  for (const char* entry : {R"({"class": "entity", "type": 5})", R"({"class": "entity", "type": "unknown"})",
                            R"({"class": "nowhere", "type": "game_object"})", R"({"type": "game_object"})",
                            R"({"class": "system", "type": "game_object"})", "[]"}) {
    EXPECT_FALSE(make(entry)) << entry;
  }
  EXPECT_TRUE(entities()->instances.empty());
  EXPECT_TRUE(systems()->instances.empty());
}

TEST_F(ObjectEntries, ArchetypesAndNamespaces) {
  make(R"({"class": "component", "type": "probe_sprite", "archetype": "probe_sprite",
           "data": {"image_file": "base.png", "alpha": 1}})");
  auto archetype = std::dynamic_pointer_cast<ProbeSprite>(components()->archetypes.at("probe_sprite"));
  // Set apart from "game" on purpose: the sprite made next would show "engine" if an entry took
  // its namespace from the archetype.
  archetype->set_namespace("engine");

  // Made from an entry: the builder's namespace, the type's archetype, then "data".
  auto sprite = make_as<ProbeSprite>(R"({"class": "component", "type": "probe_sprite", "data": {"alpha": 0.5}})");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->name.rfind("probe_sprite_", 0), 0u);
  EXPECT_EQ(sprite->archetype, "probe_sprite");
  EXPECT_EQ(sprite->name_space, "game");
  // image_file comes from the archetype, while alpha 1 from there is overwritten by the entry's
  // 0.5.
  EXPECT_EQ(sprite->image_file, "base.png");
  EXPECT_EQ(sprite->alpha, 0.5f);
  EXPECT_EQ(sprite->extracted, 1);
  EXPECT_TRUE(sprite->extracted_object);
  // The archetype noted the sprite's final name, so the name was already set when the values were
  // copied.
  EXPECT_EQ(archetype->copied_into, sprite->name);

  // A missing "inherit" starts from nothing, with no fall-back to the type's archetype.
  auto bare = make_as<ProbeSprite>(R"({"class": "component", "type": "probe_sprite", "inherit": "none"})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->image_file, "");
  EXPECT_EQ(bare->archetype, "");

  // An archetype with a name: the instance is made by create and takes the
  // archetype's namespace.
  auto named = make_as<ProbeSprite>(R"({"class": "component", "type": "probe_sprite", "archetype": "glow",
                                        "name": "g", "data": {"depth_offset": 4}})");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->name, "g");
  EXPECT_EQ(named->archetype, "glow");
  EXPECT_EQ(named->depth, 4);
  EXPECT_EQ(named->name_space, "game");
  // The namespace changes only after "g" was made; the next object created from "glow" picks up
  // the new one.
  components()->archetypes.at("glow")->set_namespace("engine");
  auto another = components()->create("probe_sprite", "h", std::string("glow")).lock();
  ASSERT_TRUE(another);
  EXPECT_EQ(another->get_namespace(), "engine");

  // create with an unknown inherit falls back to the type's archetype.
  auto fallback = std::dynamic_pointer_cast<ProbeSprite>(components()->create("probe_sprite", "", std::string("nope")).lock());
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->archetype, "probe_sprite");
  EXPECT_EQ(fallback->image_file, "base.png");
  // The fallback covers the inherited name only; an unknown type makes nothing.
  EXPECT_TRUE(components()->create("unknown", "x").expired());
  EXPECT_TRUE(components()->get("glow").expired());
}

TEST_F(ObjectEntries, HeaderNamesInheritOnlyForOtherArchetypes) {
  make(R"({"class": "entity", "type": "game_object", "archetype": "game_object"})");
  make(R"({"class": "entity", "type": "game_object", "archetype": "button"})");
  auto plain = make(R"({"class": "entity", "type": "game_object", "name": "p"})");
  auto button = make(R"({"class": "entity", "type": "game_object", "name": "b", "inherit": "button"})");
  // The expected text runs straight from type to name, so an "inherit" between them would break
  // the match.
  EXPECT_NE(serialized(plain).find(R"({"class":"entity","type":"game_object","name":"p","data")"), std::string::npos);
  EXPECT_NE(serialized(button).find(R"("inherit":"button","name":"b")"), std::string::npos);
  auto archetype = entities()->archetypes.at("button");
  // An archetype is written with "archetype" where an instance has its "name".
  EXPECT_NE(serialized(archetype).find(R"("archetype":"button","data")"), std::string::npos);
  EXPECT_EQ(data_of(serialized(button)), R"("data":{}})");
}

// A reader finds archetypes only, so a copy of an instance is written against the
// archetype that instance came from: reading the entry back gives the same values.
TEST_F(ObjectEntries, AComponentCopiedFromAnInstanceIsWrittenAgainstWhatThatCameFrom) {
  make(R"({"class": "component", "type": "probe_sprite", "archetype": "faded", "data": {"alpha": 0.5}})");
  auto source = make_as<ProbeSprite>(R"({"class": "component", "type": "probe_sprite", "name": "src",
                                         "inherit": "faded", "data": {"image_file": "x.png"}})");
  auto copy = std::make_shared<ProbeSprite>();
  // The chain is now faded (alpha 0.5), src (adds image_file), copy (adds depth 2), and the copy
  // names src, an instance, as its archetype.
  components()->copy(source, copy);
  copy->depth = 2;
  // The object had no name until now; filing it gives it the one that the text below shows.
  components()->add_instance("copy", copy);
  EXPECT_EQ(copy->archetype, "src");
  const std::string text = serialized(copy);
  EXPECT_NE(text.find(R"("inherit":"faded","name":"copy")"), std::string::npos) << text;
  // Measured against faded, image_file counts as a difference although src has the same value, and
  // alpha 0.5 is left out. Measured against src, image_file would be lost on reading.
  EXPECT_EQ(data_of(text), R"("data":{"depth_offset":2,"image_file":"x.png"}})");

  components()->remove("copy");
  auto read_back = make_as<ProbeSprite>(text);
  ASSERT_TRUE(read_back);
  EXPECT_EQ(read_back->alpha, 0.5f);
  EXPECT_EQ(read_back->image_file, "x.png");
  EXPECT_EQ(read_back->depth, 2);

  // Without an archetype anywhere up the chain, the copy is written against a default
  // object, as the reader starts it.
  auto orphan_source = make_as<ProbeSprite>(R"({"class": "component", "type": "probe_sprite", "name": "orphan",
                                                "data": {"alpha": 3}})");
  auto orphan = std::make_shared<ProbeSprite>();
  components()->copy(orphan_source, orphan);
  components()->add_instance("orphan_copy", orphan);
  const std::string whole = serialized(orphan);
  EXPECT_EQ(whole.find("inherit"), std::string::npos) << whole;
  EXPECT_NE(whole.find(R"("alpha":3.000000)"), std::string::npos) << whole;
  // An empty image_file equals that of a default object, so it is left out and still reads back
  // empty.
  EXPECT_EQ(whole.find("image_file"), std::string::npos) << whole;
  components()->remove("orphan_copy");
  auto orphan_back = make_as<ProbeSprite>(whole);
  ASSERT_TRUE(orphan_back);
  EXPECT_EQ(orphan_back->alpha, 3.0f);
  EXPECT_EQ(orphan_back->image_file, "");
}

// An instance may bear the name of an archetype; it is written as an instance, and
// an object that names itself as its archetype is written whole, not against itself.
TEST_F(ObjectEntries, SavingNeverConfusesAnObjectWithItsArchetype) {
  make(R"({"class": "entity", "type": "game_object", "archetype": "menu", "data": {"systems": ["probe"]}})");
  auto instance = make(R"({"class": "entity", "type": "game_object", "name": "menu", "inherit": "menu",
                           "data": {"active": true}})");
  ASSERT_TRUE(instance);
  const std::string text = serialized(instance);
  EXPECT_NE(text.find(R"("inherit":"menu","name":"menu")"), std::string::npos) << text;
  // "systems" equals the archetype's list and is left out. Had the writer taken the instance
  // "menu" for the archetype, "active" would be missing as well.
  EXPECT_EQ(data_of(text), R"("data":{"active":true}})");

  // A second definition of an archetype named like its type starts from the first and
  // so names itself as its archetype.
  make(R"({"class": "component", "type": "probe_sprite", "archetype": "probe_sprite", "data": {"alpha": 1}})");
  // With no "inherit", the entry starts from the archetype named like its type, which is the first
  // definition with alpha 1. Compared with itself the result would have empty data, and both alpha
  // and depth_offset would be lost.
  auto redefined = make_as<ProbeSprite>(
      R"({"class": "component", "type": "probe_sprite", "archetype": "probe_sprite", "data": {"depth_offset": 2}})");
  ASSERT_TRUE(redefined);
  EXPECT_EQ(redefined->archetype, "probe_sprite");
  const std::string archetype_text = serialized(redefined);
  EXPECT_NE(archetype_text.find(R"("depth_offset":2)"), std::string::npos) << archetype_text;
  EXPECT_NE(archetype_text.find(R"("alpha":1.000000)"), std::string::npos) << archetype_text;
}

TEST_F(ObjectEntries, RefiningAnExistingComponentRenamesItUnderOneName) {
  auto sprite = make_as<ProbeSprite>(R"({"class": "component", "type": "probe_sprite", "name": "old"})");
  // Given an existing object, make applies the entry to it and returns that same object instead of
  // building another.
  auto refined = make(R"({"class": "component", "type": "probe_sprite", "name": "new", "data": {"alpha": 3}})",
                      sprite);
  EXPECT_EQ(refined, sprite);
  EXPECT_EQ(sprite->name, "new");
  EXPECT_EQ(sprite->alpha, 3.0f);
  EXPECT_TRUE(components()->get("old").expired());
  EXPECT_EQ(components()->get("new").lock(), sprite);
  // The old key must go along with the rename, or one sprite would be filed under two names.
  EXPECT_EQ(components()->instances.size(), 1u);
}

TEST_F(ObjectEntries, ComponentMembersOfSystemsAreClonedAndWrittenAsEntries) {
  auto holder = make_as<ProbeHolderSystem>(R"({"class": "system", "type": "probe_holder", "archetype": "probe_holder",
      "data": {"held": {"class": "component", "type": "probe_sprite", "name": "h1"},
               "sprites": {"a": {"class": "component", "type": "probe_sprite", "data": {"alpha": 1}},
                           "bad": {"type": "probe_sprite"}}}})");
  ASSERT_TRUE(holder);
  ASSERT_TRUE(holder->held);
  EXPECT_EQ(holder->held->name, "h1");
  // The "bad" entry has no class, so it makes no component and leaves no empty slot in the map.
  ASSERT_EQ(holder->sprites.size(), 1u);
  // Neither a name nor an archetype is given, so the instance starts from the archetype named like
  // its type, made above.
  auto instance = std::dynamic_pointer_cast<ProbeHolderSystem>(systems()->create("probe_holder", "").lock());
  ASSERT_TRUE(instance);
  ASSERT_TRUE(instance->held);
  // Held components are cloned, not shared; with a shared pointer, setting alpha on the instance
  // further down would change the archetype too.
  EXPECT_NE(instance->held, holder->held);
  // The clone names the archetype's held component "h1" as its archetype, and that is what it is
  // compared with when written.
  EXPECT_EQ(instance->held->archetype, "h1");
  EXPECT_NE(instance->sprites.at("a"), holder->sprites.at("a"));
  EXPECT_EQ(instance->sprites.at("a")->alpha, 1.0f);
  // Equal to the archetype except that its clones bear other names: the held one would
  // refine nothing of the one a reader copies from the archetype, so it is left out.
  const std::string text = serialized(instance);
  EXPECT_EQ(data_of(text), R"("data":{}})") << text;
  // One changed value is enough to bring "held" back into the text, and its own data then carries
  // alpha alone.
  instance->held->alpha = 5.0f;
  const std::string refined = serialized(instance);
  // Its name was drawn, so the entry names nothing: the next load draws another.
  EXPECT_NE(refined.find(R"("held":{"class":"component","type":"probe_sprite","data":{"alpha":5.000000}})"),
            std::string::npos)
      << refined;
}

}  // namespace
}  // namespace Corvale::testing
