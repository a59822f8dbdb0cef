/*
 * Puts each component type in the table through the same checks: creation by type key, writing
 * against a default, a full round trip, copying an archetype and changing one value. A row
 * supplies the JSON, and the fixture's read and data_of turn it into a component and back into
 * text. Most comparisons are made on that text, so number formatting and key order are part of
 * what is checked. Adding a row is enough to run all the tests on another type.
 */
#include "component_fixture.hpp"

#include "components/action_component.hpp"
#include "components/animation_component.hpp"
#include "components/axis_component.hpp"
#include "components/button_component.hpp"
#include "components/collider_component.hpp"
#include "components/emitter_component.hpp"
#include "components/fade_component.hpp"
#include "components/movement_target_component.hpp"
#include "components/scale_component.hpp"
#include "components/shake_component.hpp"
#include "components/slider_component.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/text_component.hpp"
#include "components/transform_component.hpp"
#include "components/translate_component.hpp"

#include <functional>
#include <typeinfo>
#include <vector>

namespace Corvale::testing {
namespace {

// One component type with the JSON that drives its tests. The type serves as the registry key and
// also as the name of the test instance.
struct Row {
  const char* type;
  // Builds the class directly, without the registry, to give the type test something independent
  // to compare with.
  std::function<std::shared_ptr<Object>()> make;
  // Data that gives every key a value other than the default.
  const char* sample;
  // Data read over a copy of the sample, and what is then saved against the sample.
  const char* change;
  // Compared character by character, so it needs the writer's form: no spaces and six decimals for
  // floats.
  const char* change_written;
};

// Hides the concrete class behind the base pointer, so that one table can hold makers for all of
// them.
template <class T>
std::function<std::shared_ptr<Object>()> maker() {
  return [] { return std::make_shared<T>(); };
}

// What is written can differ from what was read. The axis row changes "position" but expects
// "axis", the saved key for that member. The transform row changes only y, yet the whole position
// is written, with x still 1. The emitter row adds a wave to the inherited one, so only the new
// wave is written, with its unset fields at their defaults.
const std::vector<Row> rows = {
    {"action", maker<ActionComponent>(), R"({"action": "pause", "binding": "esc"})", R"({"binding": "tab"})",
     R"({"binding":"tab"})"},
    {"button", maker<ButtonComponent>(), R"({"button": "spacebar", "purpose": "fps_toggle"})",
     R"({"purpose": "other"})", R"({"purpose":"other"})"},
    {"axis", maker<AxisComponent>(), R"({"axis": "cursor"})", R"({"position": "unknown"})",
     R"({"axis":"unknown"})"},
    {"sprite", maker<SpriteComponent>(),
     R"({"image_file": "a.png", "hover": "b.png", "is_visible": true, "alpha": 0.5,
         "scale": {"x": 0.25, "y": 0.5}, "depth_offset": 3, "uv_scale": {"x": 1, "y": 2},
         "time_scroll": {"x": 0.125, "y": 0}, "day_scroll": {"x": 0, "y": 0.75}, "edge": "wrap",
         "scaling_mode": "nearest", "hue": 0.1, "sat": 1, "val": 1.5})",
     R"({"val": 1.25})", R"({"val":1.250000})"},
    {"spritesheet", maker<SpriteSheetComponent>(),
     R"({"image_file": "s.png", "is_visible": true, "alpha": 1, "total_frames": 6, "start_frame": 2,
         "frame_columns": 3, "depth_offset": -1, "scale": 0.5, "duration": 0.1, "events": {"a": [1]},
         "edge": "clamp", "scaling_mode": "linear", "hue": 0.5, "sat": 0.25, "val": 0.75})",
     R"({"start_frame": 4})", R"({"start_frame":4})"},
    {"animation", maker<AnimationComponent>(),
     R"({"currentFrame": 3, "isAnimating": true, "deleteWhenDone": true, "reverse": true})",
     R"({"currentFrame": 1})", R"({"currentFrame":1})"},
    {"transform", maker<TransformComponent>(), R"({"position": {"x": 1, "y": 2}, "p": 0.5, "r": 90})",
     R"({"y": 3})", R"({"position":{"x":1.000000,"y":3.000000}})"},
    {"collider", maker<ColliderComponent>(),
     R"({"shape": "circle", "origin": {"x": 0.5, "y": 0}, "radius": {"x": 1, "y": 1}, "audible": true})",
     R"({"shape": "aabb"})", R"({"shape":"aabb"})"},
    {"movement_target", maker<MovementTargetComponent>(),
     R"({"initialMoveSpeed": 0.05, "acceleration": 1, "targetPosition": "dest"})", R"({"targetPosition": ""})",
     R"({"targetPosition":""})"},
    {"translate", maker<TranslateComponent>(),
     R"({"is_active": true, "activate_event": "on_extract", "path": {"x": 1, "y": 0}, "duration": 2,
         "start_pos": {"x": 0, "y": 1}, "end_pos": {"x": 1, "y": 1}, "elapsed": 0.5})",
     R"({"elapsed": 0})", R"({"elapsed":0.000000})"},
    {"fade", maker<FadeComponent>(),
     R"({"is_active": true, "activate_event": "on_unload", "start_alpha": 1, "end_alpha": 0.5,
         "duration": 2.5, "elapsed": 1})",
     R"({"is_active": false})", R"({"is_active":false})"},
    {"scale", maker<ScaleComponent>(),
     R"({"is_active": true, "activate_event": "on_extract", "start_scale": 0.5, "end_scale": 2,
         "duration": 1, "elapsed": 0.25})",
     R"({"end_scale": 3})", R"({"end_scale":3.000000})"},
    {"text", maker<TextComponent>(), R"({"property": "total_gems", "offset": 2, "left_align": true, "align_key": "a"})",
     R"({"offset": 0})", R"({"offset":0})"},
    {"emitter", maker<EmitterComponent>(),
     R"({"waves": [{"size": 40, "emitter": "sparkles", "cloud": "poof", "rand_reset": false}]})",
     R"({"waves": [{"size": 2}]})", R"({"waves":[{"size":2,"emitter":"","cloud":"","rand_reset":true}]})"},
    {"slider", maker<SliderComponent>(), R"({"range": {"x": 0.3, "y": 0}, "axis": "music_volume"})",
     R"({"axis": "sfx"})", R"({"axis":"sfx"})"},
    {"shake", maker<ShakeComponent>(),
     R"({"trauma": 0.5, "frequency": 9, "decay_rate": 1, "target": 0.4, "decay": true,
         "radius": {"x": 0.1, "y": 0.2}})",
     R"({"decay": false})", R"({"decay":false})"},
};

class EveryComponent : public ComponentTest, public ::testing::WithParamInterface<Row> {
 protected:
  // The name is set because a copy records its archetype by name, which the copy test checks.
  std::shared_ptr<Object> sample() const {
    auto object = read(GetParam().type, GetParam().sample);
    object->name = "archetype";
    return object;
  }
};

TEST_P(EveryComponent, TypeKeyMakesItsClass) {
  auto made = create(GetParam().type);
  ASSERT_TRUE(made);
  auto expected = GetParam().make();
  // Dereferencing makes typeid report the class of the object itself rather than the pointer's
  // base type, so a builder registered for the wrong class fails here.
  EXPECT_EQ(typeid(*made), typeid(*expected));
  EXPECT_EQ(made->type_name(), GetParam().type);
  EXPECT_EQ(made->category(), "component");
  EXPECT_EQ(builder(GetParam().type)->name_space, "engine");
}

// Against a new component every saved key of the sample is written, in byte-wise key
// order; the keys that other keys hold already (aliases, a transform's x and y) never.
TEST_P(EveryComponent, SampleDiffersInEverySavedKeyWrittenInKeyOrder) {
  // The reference is a fresh component, so a saved member that the sample leaves at its default is
  // missing from the text. When a class gains a saved member, its sample needs a value for it too.
  const std::string written = data_of(sample(), create(GetParam().type, "base"));
  json::Document document = json::parse(written);
  ASSERT_TRUE(document.IsObject()) << written;
  const auto& bindings = builder(GetParam().type)->schema->bindings;
  std::vector<std::string> keys;
  for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) keys.emplace_back(it->name.GetString());
  std::vector<std::string> expected;
  // Walking the schema gives the expected keys in its own order. Comparing vectors rather than
  // sets therefore checks the order in the text as well as which keys are present.
  for (const auto& [key, binding] : bindings) {
    if (binding->saved()) expected.push_back(key);
  }
  EXPECT_EQ(keys, expected) << written;
}

// Without a reference everything is written, defaults included, and reads back whole.
TEST_P(EveryComponent, WholeWriteReadsBackToTheSameMembers) {
  // The fresh component shows that defaults are written out, and the sample shows that other
  // values survive the trip.
  for (const auto& original : {create(GetParam().type), sample()}) {
    const std::string written = data_of(original);
    ASSERT_TRUE(json::parse(written).IsObject()) << written;
    const auto& bindings = builder(GetParam().type)->schema->bindings;
    const auto saved = std::count_if(bindings.begin(), bindings.end(), [](const auto& entry) { return entry.second->saved(); });
    // Counting members shows that each saved binding appears and that keys which are only read add
    // nothing.
    EXPECT_EQ(json::parse(written).MemberCount(), static_cast<std::size_t>(saved));
    // Reading without an archetype starts from defaults, so a value lost from the text would come
    // back as its default and change the second text.
    EXPECT_EQ(data_of(read(GetParam().type, written)), written);
  }
}

TEST_P(EveryComponent, CopyOfTheArchetypeWritesNothing) {
  auto archetype = sample();
  auto copy = read(GetParam().type, "{}", archetype);
  EXPECT_EQ(copy->get_archetype(), archetype->name);
  EXPECT_EQ(data_of(copy, archetype), "{}");
  // A comparison against the archetype may ignore a member, as it does for a wave's rand_reset.
  // Comparing the full texts also catches a copy that lost such a value.
  EXPECT_EQ(data_of(copy), data_of(archetype));
}

TEST_P(EveryComponent, OneChangeWritesOnlyItsKeysAndReadsBackOverTheArchetype) {
  auto archetype = sample();
  auto changed = read(GetParam().type, GetParam().change, archetype);
  const std::string written = data_of(changed, archetype);
  EXPECT_EQ(written, GetParam().change_written);
  // The saved difference is read over the same archetype it was written against. Over anything
  // else, the values left out of it would come from the wrong place.
  auto reread = read(GetParam().type, written, archetype);
  EXPECT_EQ(data_of(reread), data_of(changed));
}

// Names each instance after its type, giving names such as
// Components/EveryComponent.CopyOfTheArchetypeWritesNothing/fade. GoogleTest needs these names to
// be unique and made of letters, digits and underscores, so type keys must be too.
INSTANTIATE_TEST_SUITE_P(Components, EveryComponent, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.type); });

}  // namespace
}  // namespace Corvale::testing
