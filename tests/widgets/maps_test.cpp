/*
 * Exercises the map widgets for string keys, holding text or shared components, and for enum keys.
 * The fixture opens the map, then finds buttons by the address of the mapped value and rename
 * fields by the map's address plus the old key. Nodes of a std::map do not move, so those labels
 * stay good until their entry is erased or renamed. The component test goes further and also looks
 * in the registry, since a refused entry could leave an object behind there.
 */
#include "widget_driver.hpp"

#include "core/ecs/component.hpp"
#include "core/ecs/registry.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "editor/editor_system.hpp"
#include "utility/enums.hpp"

#include <map>
#include <memory>
#include <string>

namespace Corvale::testing {
namespace {

using editor::widget_detail::id_of;

class StringMap : public WidgetTest {
 protected:
  std::map<std::string, std::string> map{{"a", "1"}, {"b", "2"}};
  WidgetDriver::Draw drawing() {
    return [this] { editor::tweak_string_map(map, "events"); };
  }
  void open() { ASSERT_TRUE(driver_->click("events", drawing())); }
  // The key must be held, since at() throws otherwise. After a rename the label has to be built
  // again from the new key.
  std::string button(const std::string& key, const std::string& text) { return id_of(&map.at(key), text); }
  // Built from the old key rather than the value's address, so it stays the same while the new
  // text is being typed.
  std::string field(const std::string& key) { return "##key_" + id_of(&map, key); }
  // A failed ASSERT returns only from this helper, so the caller's own checks still run. All three
  // labels use the old key, because the entry moves only on "apply".
  void rename(const std::string& from, const std::string& to) {
    ASSERT_TRUE(driver_->click(button(from, "rename"), drawing()));
    ASSERT_TRUE(driver_->replace_text(field(from), to, drawing()));
    ASSERT_TRUE(driver_->click(button(from, "apply"), drawing()));
  }
};

TEST_F(StringMap, AClosedMapReportsNothingAndAnOpenOneTrue) {
  // Starts as the opposite of the expected result, so a widget that was never drawn cannot pass.
  bool shown = true;
  driver_->frame([&] { shown = editor::tweak_string_map(map, "events"); });
  EXPECT_FALSE(shown);
  ASSERT_TRUE(driver_->click("events", [&] { shown = editor::tweak_string_map(map, "events"); }));
  EXPECT_TRUE(shown);
}

TEST_F(StringMap, RenameMovesTheValueAndRefusesAHeldKey) {
  open();
  rename("a", "c");
  EXPECT_EQ(map, (std::map<std::string, std::string>{{"b", "2"}, {"c", "1"}}));
  rename("c", "b");
  // Refused: "b" keeps its own value and the rename stays open with the typed text.
  EXPECT_EQ(map, (std::map<std::string, std::string>{{"b", "2"}, {"c", "1"}}));
  EXPECT_TRUE(driver_->drawn(field("c")));
}

TEST_F(StringMap, XRemovesAndPlusAddsUnderTheNumberOfEntries) {
  // Two entries here; removing "a" leaves one, which makes "new_item_1" the next candidate key.
  map = {{"a", "1"}, {"new_item_1", "2"}};
  open();
  ASSERT_TRUE(driver_->click(button("a", "x"), drawing()));
  EXPECT_EQ(map, (std::map<std::string, std::string>{{"new_item_1", "2"}}));
  // The candidate key "new_item_1" is held: "+" adds nothing and overwrites nothing.
  ASSERT_TRUE(driver_->click("+##" + address(&map), drawing()));
  EXPECT_EQ(map, (std::map<std::string, std::string>{{"new_item_1", "2"}}));
  rename("new_item_1", "c");
  // The rename kept the count at one, so the candidate is "new_item_1" again, now free, and it
  // gets an empty value.
  ASSERT_TRUE(driver_->click("+##" + address(&map), drawing()));
  EXPECT_EQ(map, (std::map<std::string, std::string>{{"c", "2"}, {"new_item_1", ""}}));
}

TEST_F(StringMap, AReloadForgetsRenamesKeptByAddress) {
  open();
  ASSERT_TRUE(driver_->click(button("a", "rename"), drawing()));
  ASSERT_TRUE(driver_->replace_text(field("a"), "stale", drawing()));
  // What every reload runs first, the editor's shutdown.
  editor::forget_loaded_objects();
  // The map itself is untouched, so its addresses and keys are the same as before; a rename that
  // was still remembered would show its field again in this frame.
  driver_->frame(drawing());
  EXPECT_FALSE(driver_->drawn(field("a")));
  EXPECT_TRUE(driver_->drawn(button("a", "rename")));
}

TEST_F(WidgetTest, ComponentsAreAddedUnderTheirTypeKeyAndNeverRenamed) {
  auto registry = get_registry<Component>();
  auto held = std::dynamic_pointer_cast<Component>(registry->create("transform", "t1").lock());
  ASSERT_TRUE(held);
  std::map<std::string, std::shared_ptr<Component>> components{{"transform", held}};
  const auto draw = [&] { editor::tweak_string_map(components, "components"); };
  ASSERT_TRUE(driver_->click("components", draw));
  EXPECT_FALSE(driver_->drawn(id_of(&components.at("transform"), "rename")));
  EXPECT_TRUE(driver_->drawn(id_of(&components.at("transform"), "x")));

  // The creation form is identified by the address of the map, so its labels do not change when a
  // component is added.
  const std::string form = address(&components);
  ASSERT_TRUE(driver_->click("+##" + form, draw));
  driver_->frame(draw);
  // The form's type is still open: the Type choice stands just before "Create".
  ASSERT_TRUE(driver_->click(driver_->before("Create##" + form), draw));
  ASSERT_TRUE(driver_->click("collider", draw));
  ASSERT_TRUE(driver_->click("Create##" + form, draw));
  ASSERT_EQ(components.count("collider"), 1u);
  EXPECT_EQ(components.at("collider")->type_name(), "collider");
  // rfind with position 0 matches only at the start, so this checks the prefix of a generated
  // name.
  EXPECT_EQ(components.at("collider")->name.rfind("CVID_", 0), 0u);

  // A second component of a held type is refused, and does not stay registered.
  const auto before = components.at("collider");
  ASSERT_TRUE(driver_->click("+##" + form, draw));
  driver_->frame(draw);
  ASSERT_TRUE(driver_->click(driver_->before("Create##" + form), draw));
  ASSERT_TRUE(driver_->click("collider", draw));
  std::string stray;
  ASSERT_TRUE(driver_->click("Create##" + form, draw));
  EXPECT_EQ(components.at("collider"), before);
  EXPECT_EQ(components.size(), 2u);
  int colliders = 0;
  get_registry<Component>()->for_each([&](const std::shared_ptr<Object>& object) {
    // Adds 1 for a match and 0 otherwise. A refused object left in the registry would make the
    // total 2.
    colliders += object->type_name() == "collider";
  });
  EXPECT_EQ(colliders, 1);
}

TEST_F(WidgetTest, EnumMapsShowQuotedNamesAndEditTheHeldEntriesOnly) {
  // The value 99 is cast in to get a key without a name; it is shown as "unknown" in quotes.
  std::map<game::Corner, int32_t> map{{game::Corner::cornerNorth, 1}, {static_cast<game::Corner>(99), 2}};
  bool shown = false;
  const auto draw = [&] { shown = editor::tweak_enum_map(map, "places"); };
  driver_->frame(draw);
  EXPECT_FALSE(shown);
  // Unlike the string map's plain label, this header's label contains the map's address.
  ASSERT_TRUE(driver_->click(id_of(&map, "places"), draw));
  EXPECT_TRUE(shown);
  ASSERT_TRUE(driver_->click(id_of(&map.at(static_cast<game::Corner>(99)), "\"unknown\""), draw));
  // The first click opened the entry; the field has the same text behind "##", so it is a separate
  // label.
  ASSERT_TRUE(driver_->replace_text(id_of(&map.at(static_cast<game::Corner>(99)), "##\"unknown\""), "5", draw));
  EXPECT_EQ(map.at(static_cast<game::Corner>(99)), 5);
  EXPECT_EQ(map.size(), 2u);
}

}  // namespace
}  // namespace Corvale::testing
