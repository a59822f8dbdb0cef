// The saved state's merge of a held component: the designer's change to one member of a
// component is written, whatever the running game changed beside it, also where the
// file held nothing of the component, and a change back leaves the file as it was.
#include "editor_test_support.hpp"

#include "components/sprite_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/reflection/member_watch.hpp"
#include "editor/data_writer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class HeldComponents : public EditorTest {
 protected:
  HeldComponents() {
    use_data(fixture("writer"));
    // A lamp archetype with a sprite; a lamp of the meadow whose file holds none of it.
    write_file(data_ / "game/archetypes/entity/lamp_archetype.json", R"({"class": "entity", "type": "game_object",
        "archetype": "lamp", "data": {"components": {"sprite": {"class": "component", "type": "sprite",
        "data": {"image_file": "lamp.png", "alpha": 0.5}}}}})");
    write_file(data_ / "engine/scenes/meadow/lamp_1.json",
               R"({"class": "entity", "type": "game_object", "name": "lamp_1", "inherit": "lamp"})");
    std::string game = read_file(data_ / "game/game.json");
    const std::string listed = "\"game/archetypes/entity/a_archetype.json\"";
    game.replace(game.find(listed), listed.size(), listed + ", \"game/archetypes/entity/lamp_archetype.json\"");
    write_file(data_ / "game/game.json", game);
    load_engine();
    EXPECT_TRUE(editor::save_json().success());
    lamp_file_ = read_file(lamp_path());
  }
  fs::path lamp_path() const { return data_ / "engine/scenes/meadow/lamp_1.json"; }
  std::shared_ptr<SpriteComponent> sprite() {
    return engine_->get_game_object("lamp_1").lock()->get_component<SpriteComponent>();
  }
  void set_alpha(float alpha) {
    const MemberWatch watch(engine_->get_game_object("lamp_1").lock());
    sprite()->alpha = alpha;
  }
  std::string lamp_file_;
};

TEST_F(HeldComponents, ADesignersChangeIsWrittenAndTheGamesBesideItIsNot) {
  ASSERT_TRUE(sprite());
  EXPECT_THAT(lamp_file_, Not(HasSubstr("sprite"))) << "the file holds nothing of the lamp's sprite";
  set_alpha(0.75f);
  sprite()->image_file = "lamp_lit.png";  // the game's, at run time
  ASSERT_TRUE(editor::save_json().success());
  const std::string saved = read_file(lamp_path());
  EXPECT_THAT(saved, HasSubstr("\"alpha\": 0.75"));
  EXPECT_THAT(saved, Not(HasSubstr("lamp_lit.png")));
  EXPECT_THAT(saved, Not(HasSubstr("\"name\": \"sprite_"))) << "no drawn name";

  load_engine();
  EXPECT_FLOAT_EQ(sprite()->alpha, 0.75f);
  EXPECT_EQ(sprite()->image_file, "lamp.png");

  // Back to the archetype's value: the file is as it was.
  set_alpha(0.5f);
  ASSERT_TRUE(editor::save_json().success());
  EXPECT_EQ(read_file(lamp_path()), lamp_file_);
}

}  // namespace
}  // namespace Corvale::testing
