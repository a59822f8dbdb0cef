/*
 * Runs the object creation form from layout to result, then the typed version that filters by
 * class. The fixture draws a form with the id "form" and records what its callback receives, where
 * null means cancelled. Field labels come from the addresses inside the form's stored setting, so
 * the form must have been drawn before a field can be looked up. Finishing or cancelling drops
 * that setting, and the next drawing makes a new one.
 */
#include "widget_driver.hpp"

#include "core/ecs/game_object.hpp"
#include "core/ecs/registry.hpp"
#include "core/ecs/system.hpp"
#include "core/engine_lookups.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "editor/widgets/object_creator.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

class Creator : public WidgetTest {
 protected:
  std::vector<std::shared_ptr<Object>> results;
  int calls = 0;
  std::string category = "entity";
  std::string type = "game_object";
  // Category and type are read through this on every draw, so a test can change them between
  // frames without building a new lambda.
  WidgetDriver::Draw drawing() {
    return [this] {
      editor::show_object_creator("form", category, type, [this](const std::shared_ptr<Object>& made) {
        ++calls;
        results.push_back(made);
        return true;
      });
    };
  }
  // Usable only while the form has a stored setting. Without one the check fails and an empty
  // setting is returned, so the caller does not dereference null.
  const editor::CreatorSetting& setting() {
    const auto* found = editor::find_creator_setting("form");
    EXPECT_TRUE(found);
    static const editor::CreatorSetting none;
    return found ? *found : none;
  }
  // Pass a field of the stored setting itself: a copy has another address and would never be
  // found.
  bool drawn(const std::string& field) { return driver_->drawn("##" + address(&field)); }
  void type_name(const std::string& name) {
    ASSERT_TRUE(driver_->replace_text("##" + address(&setting().name), name, drawing()));
  }
};

TEST_F(Creator, TheLayoutFollowsTheTypeThenTheCategory) {
  const struct {
    std::string category, type;
    bool type_choice, name;
  } cases[] = {
      {"entity", "game_object", false, true},  // "object" layout, type fixed by the caller
      {"entity", "scene", false, true},        // no form of that name: "object"
      {"component", "emitter", false, true},   // "emitter": the name is always asked
      {"component", "", true, false},          // "component": components get generated names
  };
  for (const auto& c : cases) {
    // All cases use the same form id, so without this the choices of one case would carry over
    // into the next.
    editor::reset_object_creators();
    category = c.category;
    type = c.type;
    driver_->frame(drawing());
    if (c.type.empty()) {
      ASSERT_TRUE(driver_->click(driver_->before("Create##form"), drawing())) << c.category;
      // Among the first entries: the combo shows a few at a time.
      ASSERT_TRUE(driver_->click("collider", drawing()));
      driver_->frame(drawing());
    }
    // With category "component" and no type given, the choice stays visible after "collider" is
    // picked, while the name is not asked.
    EXPECT_EQ(drawn(setting().type), c.type_choice) << c.category << " " << c.type;
    EXPECT_EQ(drawn(setting().name), c.name) << c.category << " " << c.type;
    EXPECT_TRUE(drawn(setting().inherit)) << c.category << " " << c.type;
    // The category is the caller's: no choice of another class is offered.
    EXPECT_FALSE(drawn(setting().category)) << c.category << " " << c.type;
  }
}

TEST_F(Creator, AnUnregisteredTypeKeepsCreateDisabledAndCancelResets) {
  type = "no_such_type";
  // The click succeeds because the disabled button is still drawn; only the call count shows that
  // nothing was created.
  ASSERT_TRUE(driver_->click("Create##form", drawing()));
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(drawn(setting().name));
  ASSERT_TRUE(driver_->click("Cancel##form", drawing()));
  ASSERT_EQ(calls, 1);
  EXPECT_FALSE(results[0]);
  // The release was the last frame drawn, so no later showing has made a new setting yet.
  EXPECT_EQ(editor::find_creator_setting("form"), nullptr);
}

TEST_F(Creator, NamesInUseAndUnsafeNamesAreRefused) {
  auto held = Engine::create<GameObject>("mirel").lock();
  ASSERT_TRUE(held);
  for (const std::string name : {"mirel", "../mirel", "a/b"}) {
    // Makes the setting exist: type_name builds its label from that setting before it draws
    // anything.
    driver_->frame(drawing());
    type_name(name);
    ASSERT_TRUE(driver_->click("Create##form", drawing())) << name;
    EXPECT_EQ(calls, 0) << name;
  }
  editor::CreatorSetting in_use{"entity", "game_object", "mirel", editor::none_option};
  // Repeats the refusal without the form: creating directly from a setting with a held name gives
  // an expired pointer and leaves the first object registered.
  EXPECT_EQ(editor::creation_refusal(in_use), "name in use");
  EXPECT_TRUE(editor::create_object_from_setting(in_use).expired());
  EXPECT_EQ(engine_->get_game_object("mirel").lock(), held);
}

TEST_F(Creator, CreateMakesTheObjectAndStartsTheNextShowingAfresh) {
  driver_->frame(drawing());
  type_name("sprout");
  ASSERT_TRUE(driver_->click("Create##form", drawing()));
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(results[0]);
  EXPECT_EQ(results[0]->name, "sprout");
  EXPECT_TRUE(engine_->get_game_object("sprout").lock());
  // Creating dropped the old setting, so this frame makes the one checked below.
  driver_->frame(drawing());
  EXPECT_EQ(setting().name, editor::none_option);
  // Left at the placeholder, the name is generated.
  ASSERT_TRUE(driver_->click("Create##form", drawing()));
  ASSERT_EQ(calls, 2);
  ASSERT_TRUE(results[1]);
  EXPECT_EQ(results[1]->name.rfind("CVID_", 0), 0u);
}

TEST_F(WidgetTest, AnObjectOfTheWrongClassIsRemovedAndNotHandedOn) {
  // A creator that makes a system where a game object was asked for.
  editor::widget_hooks().object_creator = [](const std::string&, const std::string&, const std::string&,
                                             const std::function<bool(const std::shared_ptr<Object>&)>& done) {
    done(get_registry<System>()->create("event", "stray").lock());
    return true;
  };
  std::vector<std::shared_ptr<GameObject>> handed;
  // The replaced hook calls back on every draw, so exactly one frame is drawn to get exactly one
  // result.
  driver_->frame([&] {
    editor::show_object_creator<GameObject>("form", [&](const std::shared_ptr<GameObject>& made) {
      handed.push_back(made);
      return true;
    });
  });
  ASSERT_EQ(handed.size(), 1u);
  // The typed wrapper still calls back, but with null, as the system made by the hook is no
  // GameObject.
  EXPECT_FALSE(handed[0]);
  EXPECT_TRUE(get_registry<System>()->get("stray").expired());
}

}  // namespace
}  // namespace Corvale::testing
