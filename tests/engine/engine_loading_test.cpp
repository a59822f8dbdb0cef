#include "core/ecs/component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/reflection/register_type.hpp"
#include "engine_test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::UnorderedElementsAre;

class MarkerComponent : public Type<Component, MarkerComponent> {
 public:
  static constexpr const char* type_key_text = "marker";
  static const Schema schema;
};
const Schema MarkerComponent::schema{3, {}};

// The fixture tree: archetypes, systems, scenes and entities in both data files. The
// entity types are registered under "created", so a namespace that the loading leaves
// alone shows as "created".
class EngineLoadingTest : public EngineTest {
 protected:
  EngineLoadingTest() : data_(fixture("tree")) {
    register_type<GameObject>("created");
    register_type<Scene>("created");
    register_type<MarkerComponent>("created");
    engine_->ecs_path = fixture("tree/ecs.json").string();
    engine_->game_json_path = fixture("tree/game.json").string();
    engine_->editor_loader = [this] {
      ++editors_made_;
      Engine::create<HoldingSystem>("editor");
    };
  }

  void load() {
    EngineProbe::on_load(*engine_);
    EngineProbe::on_init(*engine_);
  }

  std::vector<std::string> systems() {
    std::vector<std::string> names;
    engine_->registries.at("system")->for_each([&names](std::shared_ptr<Object> object) { names.push_back(object->name); });
    return names;
  }
  std::string archetype_namespace(const std::string& category, const std::string& name) {
    auto archetype = engine_->registries.at(category)->get_archetype(name).lock();
    return archetype ? archetype->get_namespace() : "(none)";
  }
  std::string entity_namespace(const std::string& name) {
    auto entity = engine_->get_entity(name).lock();
    return entity ? entity->get_namespace() : "(none)";
  }
  std::vector<std::string> info_lines() {
    std::vector<std::string> lines;
    for (const auto& line : log_.lines()) {
      if (line.find("[    info]") != std::string::npos) lines.push_back(line.substr(line.find("> ") + 2));
    }
    return lines;
  }

  DataRoot data_;
  int editors_made_ = 0;
};

TEST_F(EngineLoadingTest, LoadsKindByKindEngineFileFirstAndAnnouncesInOrder) {
  load();
  EXPECT_THAT(info_lines(),
              ElementsAre("Engine loading ECS architecture cache files", "Loading component archetypes...",
                          "Loading systems...", "Loading scenes...", "Loading entities...", "Loading Game Entities",
                          "Initializing systems...", "Initializing game..."));
  // Engine systems, then game systems, then the editor the first start creates. A
  // plain string in the engine file and an object in the game file load nothing.
  EXPECT_THAT(systems(), ElementsAre("event", "first", "second", "editor"));
  EXPECT_THAT(journal(), ElementsAre("first initialize", "second initialize", "editor initialize"));
  EXPECT_TRUE(logged("!- Event triggered: on_engine_start"));
}

TEST_F(EngineLoadingTest, GivesEachObjectTheNamespaceOfItsFile) {
  load();
  EXPECT_EQ(archetype_namespace("component", "marker"), "engine");
  EXPECT_EQ(archetype_namespace("entity", "crate"), "engine");
  EXPECT_EQ(archetype_namespace("component", "seed"), "game");
  EXPECT_EQ(archetype_namespace("entity", "pot"), "game");
  EXPECT_EQ(engine_->get_system("first").lock()->get_namespace(), "engine");
  EXPECT_EQ(engine_->get_system("second").lock()->get_namespace(), "game");
  EXPECT_EQ(entity_namespace("game_thing"), "game");
  // Inline entities of the engine file, scenes and scene-folder entities keep theirs.
  EXPECT_EQ(entity_namespace("engine_thing"), "created");
  EXPECT_EQ(entity_namespace("title"), "created");
  EXPECT_EQ(entity_namespace("b_logo"), "created");
}

TEST_F(EngineLoadingTest, NumbersOnlyTheScenesThatWereMade) {
  load();
  auto title = engine_->get_scene("title").lock();
  auto garden = engine_->get_scene("garden").lock();
  ASSERT_TRUE(title && garden);
  EXPECT_EQ(title->layer, 1);
  EXPECT_TRUE(title->active);
  EXPECT_EQ(garden->layer, 2);  // after a missing and an unreadable scene
  EXPECT_FALSE(garden->active);  // "active" is a string, not true
  EXPECT_FALSE(engine_->get_scene("broken").lock());
  EXPECT_TRUE(logged("Skipping the scene broken"));
  EXPECT_FALSE(logged("missing_scene"));  // a missing scene file is skipped silently
}

TEST_F(EngineLoadingTest, SceneFolderEntitiesKeepTheParentTheyNameEvenWhenItLoadsLater) {
  load();
  auto title = engine_->get_scene("title").lock();
  auto late_parent = engine_->get_entity("late_parent").lock();
  auto logo = engine_->get_entity("b_logo").lock();
  auto button = engine_->get_entity("a_button").lock();
  auto label = engine_->get_entity("c_label").lock();
  ASSERT_TRUE(title && late_parent && logo && button && label);

  EXPECT_EQ(logo->parent, "title");
  EXPECT_EQ(button->parent, "late_parent");
  EXPECT_EQ(label->parent, "b_logo");
  EXPECT_THAT(title->children, ElementsAre("b_logo"));
  EXPECT_THAT(late_parent->children, UnorderedElementsAre("a_button", "engine_child"));
  EXPECT_THAT(logo->children, ElementsAre("c_label"));
  EXPECT_EQ(button->get_parent().lock(), late_parent);
  EXPECT_TRUE(logged("Skipping engine/scenes/title/d_notes.txt: it holds no entity"));
}

TEST_F(EngineLoadingTest, BadEntriesAreLoggedAndTheRestLoads) {
  load();
  EXPECT_TRUE(logged("Attempted to read json from missing file"));  // an archetype file that is not there
  EXPECT_TRUE(logged("Skipping engine/archetypes/entity/missing_archetype.json: it holds no entity"));
  EXPECT_TRUE(logged("it makes no game object (class \"entity\", type \"no_such_type\")"));
  EXPECT_TRUE(logged("due to circular linkage"));
  EXPECT_FALSE(engine_->get_entity("ghost").lock());
  EXPECT_TRUE(engine_->get_entity("loop_a").lock());
  EXPECT_TRUE(engine_->get_entity("loop_b").lock());
  EXPECT_TRUE(engine_->get_entity("game_thing").lock());
}

TEST_F(EngineLoadingTest, AMalformedEngineFileLeavesTheGameFileToLoad) {
  engine_->ecs_path = fixture("tree/broken_ecs.json").string();
  load();
  EXPECT_TRUE(logged("JSON Parsing error detected in"));
  EXPECT_THAT(systems(), ElementsAre("second", "editor"));
  EXPECT_TRUE(engine_->get_scene("title").lock());
}

TEST_F(EngineLoadingTest, AReloadDropsEverythingButTheEditor) {
  load();
  auto editor = engine_->get_system("editor").lock();
  auto old_logo = engine_->get_entity("b_logo").lock();
  journal().clear();

  engine_->pending_action = [] {};  // what the reload action looks like to the loading
  load();

  EXPECT_EQ(editors_made_, 1);
  EXPECT_EQ(engine_->get_system("editor").lock(), editor);
  // The kept editor is the only entry left in the load order, so it now comes first.
  EXPECT_THAT(systems(), ElementsAre("editor", "event", "first", "second"));
  EXPECT_THAT(journal(), ElementsAre("editor initialize", "first initialize", "second initialize"));
  EXPECT_NE(engine_->get_entity("b_logo").lock(), old_logo);
  EXPECT_EQ(engine_->get_scene("garden").lock()->layer, 2);
}

// Where each entity was read is kept for the editor's save; a name given by two files
// is logged naming both, which the save then refuses to choose between.
TEST_F(EngineTest, TwoFilesGivingOneNameAreNamedBothAndKept) {
  const DataRoot data(fixture("twins"));
  register_type<GameObject>("created");
  register_type<Scene>("created");
  engine_->ecs_path = fixture("twins/ecs.json").string();
  engine_->game_json_path = fixture("twins/game.json").string();
  EngineProbe::on_load(*engine_);
  const auto files = [this](const std::string& name) {
    std::vector<std::string> found;
    for (const auto& source : engine_->entity_sources[name]) {
      found.push_back((source.inline_entry ? "inline " : "") + std::filesystem::path(source.file).filename().string());
    }
    return found;
  };
  EXPECT_THAT(files("single"), ElementsAre("single.json"));
  EXPECT_THAT(files("twin"), ElementsAre("twin.json", "twin_copy.json"));
  EXPECT_THAT(files("bell"), ElementsAre("bell.json", "inline ecs.json"));
  EXPECT_THAT(log_.text(), ::testing::HasSubstr("engine/scenes/meadow/twin.json and engine/scenes/meadow/twin_copy.json "
                                                "both hold the object twin; the one read last, "
                                                "engine/scenes/meadow/twin_copy.json, replaced the other"));
  EXPECT_FALSE(engine_->get_entity("twin").lock()->active) << "the one read last";
}

}  // namespace
}  // namespace Corvale::testing
