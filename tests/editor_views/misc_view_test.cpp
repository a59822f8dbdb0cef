// The cheats and utility view: the transient garden shake and event stand-in, the
// clamped trauma, the noise plot sampled once, and the buttons that reach the engine.
#include "views_test_support.hpp"

#include "components/shake_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/event_system.hpp"
#include "editor/data_writer.hpp"
#include "editor/saved_state.hpp"
#include "components/sprite_sheet_component.hpp"
#include "core/ecs/registry_base.hpp"
#include "editor/views/misc_view.hpp"
#include "game/components/dirt_component.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/plant_system.hpp"
#include "utility/filesystem.hpp"

#include <gmock/gmock.h>
#include <imgui.h>
#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class MiscViewTest : public ViewsTest {
 protected:
  MiscViewTest() { open("Cheats & Utility"); }
  std::shared_ptr<editor::MiscView> view() {
    return std::dynamic_pointer_cast<editor::MiscView>(editor()->find_view("Cheats & Utility"));
  }
  std::shared_ptr<ShakeComponent> shake() {
    return engine_->get_scene("level_garden").lock()->get_component<ShakeComponent>();
  }
};

TEST_F(MiscViewTest, TheGardenShakeIsMadeOnceClampedAndNeverSaved) {
  auto made = shake();
  ASSERT_TRUE(made) << "opening the view gives the garden a shake";
  // rfind returns 0 when the name begins with the prefix, so the shake was given a generated name.
  EXPECT_EQ(made->name.rfind("CVID_", 0), 0u);
  ASSERT_TRUE(click("Bump Garden"));
  ASSERT_TRUE(click("Bump Garden"));
  EXPECT_FLOAT_EQ(shake()->trauma, 1.0f);
  // Two bumps already reach 1, so without the limit this third one would go past it.
  ASSERT_TRUE(click("Bump Garden"));
  EXPECT_FLOAT_EQ(shake()->trauma, 1.0f) << "trauma is a share: at most 1";
  // The same pointer shows that the bumps raised the trauma of the existing shake and did not
  // replace it.
  EXPECT_EQ(shake(), made);

  const editor::SaveReport report = editor::save_json();
  ASSERT_TRUE(report.success()) << report.summary();
  EXPECT_THAT(read_file(data_ / "engine/scenes/level_garden.json"), Not(HasSubstr("shake")));
  EXPECT_EQ(shake(), made) << "the running game keeps its shake after the save";
  load_engine();
  // Checked straight after the load, before the view is opened again, because opening it is what
  // gives the garden a shake.
  EXPECT_FALSE(engine_->get_scene("level_garden").lock()->has_component<ShakeComponent>());
}

TEST_F(MiscViewTest, TheSpecialEventsLeaveOneStandInThatIsNeverSaved) {
  int heard = 0;
  auto events = Engine::get_system<EventSystem>().lock();
  ASSERT_TRUE(events);
  auto listening = events->subscribe("on_lotta_starfruit", [&heard](const Event&) { ++heard; });
  ASSERT_TRUE(click("Spawn Shower"));
  ASSERT_TRUE(click("Spawn Shower"));
  // The count is read after two more frames, so the test does not demand delivery within the click
  // itself.
  frames(2);
  EXPECT_EQ(heard, 2);
  auto stand_in = engine_->get_game_object("test_ent").lock();
  ASSERT_TRUE(stand_in);
  EXPECT_TRUE(stand_in->components.count("transform"));

  const editor::SaveReport report = editor::save_json();
  ASSERT_TRUE(report.success()) << report.summary();
  // Both files are searched, as an object could leave a trace in either the game's data or the
  // entity registry's.
  EXPECT_THAT(read_file(data_ / "game/game.json"), Not(HasSubstr("test_ent")));
  EXPECT_THAT(read_file(data_ / "engine/core/ecs.json"), Not(HasSubstr("test_ent")));
}

TEST_F(MiscViewTest, AnObjectOfTheStandInsNameFromTheDataIsKept) {
  auto own = Engine::create<GameObject>("test_ent").lock();
  editor::SavedState::get().note_made(own);
  ASSERT_TRUE(click("Spawn Fire"));
  EXPECT_EQ(engine_->get_game_object("test_ent").lock(), own);
  // Using the object for the event must not turn it into something the save leaves out.
  EXPECT_TRUE(editor::SavedState::get().is_saved(own));
}

TEST_F(MiscViewTest, TheNoisePlotIsSampledOnceAndAgainOnlyForANewSeed) {
  ASSERT_TRUE(click("Perlin Noise:"));
  frames(5);
  EXPECT_TRUE(view()->picture.sampled());
  // Five frames with the section open still give one sampling, so drawing alone does not repeat
  // the work.
  EXPECT_EQ(view()->slices.samplings(), 1);
  editor::noise_plot_seed = 3.0f;
  frames(3);
  // Three frames follow the change of seed but add one sampling, taking the count from 1 to 2.
  EXPECT_EQ(view()->slices.samplings(), 2);
  EXPECT_FLOAT_EQ(editor::noise_plot_seed, 3.0f);
}

TEST_F(MiscViewTest, PlantingSowsTheEmptyTilesKeepsThePlantedOnesAndWatersThemAll) {
  auto& systems = engine_->registries.at("system");
  auto plants = std::dynamic_pointer_cast<game::PlantSystem>(systems->create("plant", "plant").lock());
  ASSERT_TRUE(std::dynamic_pointer_cast<game::GardenSystem>(systems->create("garden", "garden").lock()));
  ASSERT_TRUE(plants);
  auto pumpkin = std::make_shared<game::PlantComponent>();
  pumpkin->plant_name = "pumpkin_plant";
  // The definition must be present before the click, filed under the same name as its plant_name.
  plants->definitions["pumpkin_plant"] = pumpkin;
  // Two tiles of the garden: one empty, one with a starfruit; both dry.
  std::vector<std::shared_ptr<GameObject>> tiles;
  for (const char* name : {"plant_1", "plant_2"}) {
    auto tile = Engine::create<GameObject>(name).lock();
    tile->add_component(Engine::create<game::DirtComponent>().lock());
    tile->add_component(Engine::create<game::PlantComponent>().lock());
    tile->add_component(Engine::create<SpriteSheetComponent>().lock());
    tile->get_component<game::DirtComponent>()->hydration = 0.2f;
    // Belonging to the "garden" system is what makes the object one of the garden's tiles; its
    // components and this entry are in place before it is activated.
    tile->systems.insert("garden");
    tile->set_active(true);
    tiles.push_back(tile);
  }
  // The second tile is marked as planted and given a plant name, so it counts as occupied in both
  // components.
  tiles[1]->get_component<game::DirtComponent>()->planted = true;
  tiles[1]->get_component<game::PlantComponent>()->plant_name = "starfruit_plant";

  ASSERT_TRUE(click("Plant Pumpkins"));
  EXPECT_EQ(tiles[0]->get_component<game::PlantComponent>()->plant_name, "pumpkin_plant");
  EXPECT_TRUE(tiles[0]->get_component<game::DirtComponent>()->planted);
  EXPECT_EQ(tiles[1]->get_component<game::PlantComponent>()->plant_name, "starfruit_plant");
  // Watering reaches both tiles, from 0.2 to 1, including the one whose plant was kept.
  for (const auto& tile : tiles) EXPECT_FLOAT_EQ(tile->get_component<game::DirtComponent>()->hydration, 1.0f);
}

TEST_F(MiscViewTest, SuspendAndRenderSwitchesReachTheEngineAndTheEditor) {
  ASSERT_TRUE(click("Suspend Game"));
  EXPECT_TRUE(engine_->suspended);
  // Reset by hand so that the remaining frames run with the game going.
  engine_->suspended = false;
  // The switch sits below the buttons: a window and a display tall enough for it.
  driver_->display_height = 1100.0f;
  ImGui::SetWindowSize("Cheats & Utility", ImVec2(500.0f, 1000.0f));
  frames(2);
  // Set explicitly, so the click has to turn it off whatever the editor's default is.
  editor()->render_systems = true;
  ASSERT_TRUE(click("Should Systems Render?"));
  EXPECT_FALSE(editor()->render_systems);
}

TEST_F(MiscViewTest, EveryButtonWorksWithoutTheGardenOrTheWindow) {
  for (const char* label : {"Reload Lua", "Dump Mirel JSON", "Plant Starfruit", "Plant Pumpkins", "Spawn Particle",
                            "Spawn storm", "Spawn Zidedid", "Spawn Particles", "set to windowed",
                            "set to fullscreen", "Unsuspend Game"}) {
    SCOPED_TRACE(label);
    EXPECT_TRUE(click(label));
  }
  // "Unsuspend Game" is the last label in the list, so the engine must be running once the loop
  // ends.
  EXPECT_FALSE(engine_->suspended);
  EXPECT_FALSE(fs::exists(filesystem::resolve(PathRoot::desktop, "mirel.json"))) << "no object \"mirel\": nothing is dumped";
}

TEST_F(MiscViewTest, DumpMirelWritesItsEntryToTheDesktopAndReplacesAnEarlierDump) {
  Engine::create<GameObject>("mirel");
  // Called as a static function, so the dump is tested without going through the view's button.
  editor::MiscView::dump_mirel();
  const fs::path dump = filesystem::resolve(PathRoot::desktop, "mirel.json");
  ASSERT_TRUE(fs::exists(dump));
  EXPECT_THAT(read_file(dump), HasSubstr("\"name\":\"mirel\""));
  // Known text stands in for an earlier dump; the checks below show that it was replaced, not
  // kept.
  write_file(dump, "old");
  editor::MiscView::dump_mirel();
  EXPECT_THAT(read_file(dump), HasSubstr("mirel"));
  EXPECT_NE(read_file(dump), "old");
}

}  // namespace
}  // namespace Corvale::testing
