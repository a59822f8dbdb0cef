// The names the game looks up, checked against the shipped data as files: a name the
// code asks for and the data lacks breaks the game silently (an invisible sticker, a
// button that does nothing, a state Mirel never leaves).
#include "shipped_data/shipped_data.hpp"

#include "editor/data_writer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace Corvale::testing {
namespace {

const Shipped& shipped() { return Shipped::get(); }

// Null or a non-object gives an empty set, so the result of json::find can be passed straight in.
// A missing object then shows up as missing names in the caller's comparison.
std::set<std::string> keys_of(const json::Value* object) {
  std::set<std::string> keys;
  if (!object || !object->IsObject()) return keys;
  for (const auto& member : object->GetObject()) keys.insert(std::string(member.name.GetString(), member.name.GetStringLength()));
  return keys;
}

// Keeps the order and the duplicates of the array. Null or a non-array gives an empty list, so a
// loop over the result runs zero times and checks nothing.
std::vector<std::string> strings_of(const json::Value* array) {
  std::vector<std::string> strings;
  if (!array || !array->IsArray()) return strings;
  for (const auto& element : array->GetArray()) strings.push_back(string_of(&element));
  return strings;
}

const json::Value* data_of(const ShippedEntry& entry) { return entry.value ? json::find(*entry.value, "data") : nullptr; }

// A member of a component entry as it reads: its own value, else (the entries hold
// only what differs) the value of the archetype it starts from, "inherit" or its type.
const json::Value* member_as_read(const json::Value& component, const std::string& key) {
  const json::Value* data = json::find(component, "data");
  if (const json::Value* own = data ? json::find(*data, key) : nullptr) return own;
  std::string start = string_of(json::find(component, "inherit"));
  if (start.empty()) start = string_of(json::find(component, "type"));
  auto archetype = shipped().component_archetypes.find(start);
  // The chain ends here. A base archetype such as "shake" that lacks the key and inherits nothing
  // resolves to its own type, which finds the same entry again; without the pointer comparison the
  // recursion would never stop.
  if (archetype == shipped().component_archetypes.end() || archetype->second.value == &component) return nullptr;
  return member_as_read(*archetype->second.value, key);
}

// Returns the component's "data", not the component itself, and only what the object writes:
// archetype values are not followed as in member_as_read. Null stands for an unknown object, an
// absent component, or a component without "data", so callers that test for presence also require
// the data.
const json::Value* component_of(const std::string& object, const std::string& type) {
  auto found = shipped().objects.find(object);
  if (found == shipped().objects.end()) return nullptr;
  const json::Value* components = json::find(*data_of(found->second), "components");
  const json::Value* component = components ? json::find(*components, type) : nullptr;
  return component ? json::find(*component, "data") : nullptr;
}

// An unknown object gives an empty name, the same as an object that names no parent. Climbing past
// the top of the tree therefore settles on the empty name instead of failing.
std::string parent_of(const std::string& object) {
  auto found = shipped().objects.find(object);
  if (found == shipped().objects.end()) return {};
  return string_of(json::find(*data_of(found->second), "parent"));
}

TEST(ShippedData, EveryDataFileReadsAsAnObject) {
  // Matching against IsEmpty prints the offending entries on failure, which a plain size check
  // would not.
  EXPECT_THAT(shipped().unreadable, ::testing::IsEmpty());
  EXPECT_FALSE(shipped().files.empty());
  // The two root files are asserted because the other tests start from what they list: scenes,
  // systems and archetypes.
  ASSERT_TRUE(shipped().file("game/game.json"));
  ASSERT_TRUE(shipped().file("engine/core/ecs.json"));
}

TEST(ShippedData, ScenesAreListedInTheirLayerOrderWithTheirFiles) {
  // The layer is the place in the list: later scenes draw over earlier ones.
  const std::vector<std::string> order = {
      "environment", "intro_mountains", "loading_sky", "loading_cloud_layer", "menu_splash_orva", "menu_title",
      "menu_title_ui", "lola_letter", "level_garden", "level_garden_ui", "menu_pause", "menu_audio",
      "menu_controls", "menu_confirm_quit", "menu_credits", "menu_end", "debug_overlay", "overlay"};
  // Comparing whole lists pins the order and the count as well as the names, so adding or moving a
  // scene means changing this list too.
  EXPECT_EQ(shipped().scenes, order);
  for (const std::string& scene : shipped().scenes) {
    const json::Value* file = shipped().file("engine/scenes/" + scene + ".json");
    ASSERT_TRUE(file) << scene;
    EXPECT_EQ(string_of(json::find(*file, "type")), "scene") << scene;
    EXPECT_EQ(string_of(json::find(*file, "name")), scene) << scene;
  }
  // What shows at start: the splash, its loading cloud, the debug layer and the pointer's.
  std::set<std::string> active;
  json::for_each(shipped().game(), "scenes", [&](const json::Value& entry) {
    // A scene whose flag is absent, false or not a boolean counts as inactive.
    const json::Value* flag = json::find(entry, "active");
    if (flag && flag->IsBool() && flag->GetBool()) active.insert(string_of(json::find(entry, "name")));
  });
  // The set sorts its names, so the expected ones stand in alphabetical order and not in layer
  // order.
  EXPECT_THAT(active, ::testing::ElementsAre("debug_overlay", "loading_cloud_layer", "menu_splash_orva", "overlay"));
  // The garden shakes: its scene carries the shake the code and the editor look for.
  const json::Value* garden = shipped().file("engine/scenes/level_garden.json");
  ASSERT_TRUE(garden);
  const json::Value* shake = json::find(*json::find(*json::find(*garden, "data"), "components"), "shake");
  ASSERT_TRUE(shake);
  // The radius may be written in the scene or come from the archetype the shake starts from;
  // either one satisfies the check.
  const json::Value* radius = member_as_read(*shake, "radius");
  ASSERT_TRUE(radius && json::find(*radius, "x"));
  EXPECT_GT(json::find(*radius, "x")->GetDouble(), 0.0);
}

TEST(ShippedData, ObjectNamesAreSafeUniqueAndLeaveTheCodesNamesFree) {
  // The code makes these itself; a data object of the same name would be overwritten
  // or would block the code's object.
  const std::regex reserved("plant_([0-9]|1[0-9]|2[0-4])|CVID_.*|test_ent|.*_prop|.*_(transform|sprite|spriteSheet|"
                            "collider|action)|Zidedid_(Idle|Blink)_Spritesheet");
  // These four are the only data objects whose names may contain "plant_". They are listed because
  // the search further down finds that text anywhere in a name, while the pattern above must match
  // the whole name.
  const std::set<std::string> inventory_buttons = {"pumpkin_plant_inventory_button", "starfruit_plant_inventory_button",
                                                   "mangosteen_plant_inventory_button",
                                                   "dragonfruit_plant_inventory_button"};
  std::set<std::string> scene_names(shipped().scenes.begin(), shipped().scenes.end());
  for (const auto& [name, entry] : shipped().objects) {
    SCOPED_TRACE(entry.file);
    EXPECT_TRUE(editor::is_safe_name(name)) << name;
    // regex_match needs the full name to fit: "plant_24" is reserved and "plant_25" is not, and
    // "pumpkin_plant_inventory_button" passes although "plant_" occurs in it.
    EXPECT_FALSE(std::regex_match(name, reserved)) << name << " is a name the code makes";
    EXPECT_EQ(scene_names.count(name), 0u) << name << " is also a scene";
    if (name.find("plant_") != std::string::npos) {
      EXPECT_TRUE(inventory_buttons.count(name)) << name;
    }
    // Objects written directly in ecs.json have no file of their own, so neither the file name nor
    // the folder is checked for them.
    if (entry.file != "engine/core/ecs.json") {
      // Takes what follows the last slash, so "engine/scenes/level_garden/mirel.json" gives
      // "mirel.json". In a path without a slash, npos + 1 wraps to 0 and the whole path is
      // compared.
      EXPECT_EQ(entry.file.substr(entry.file.rfind('/') + 1), name + ".json") << "a save would move it";
    }
    // Every object names its place: a parent-less object subscribes early as a root.
    const std::string parent = parent_of(name);
    // An object may hang under a scene or under another object. A missing parent reads as an empty
    // name, which is in neither collection and so fails.
    EXPECT_TRUE(scene_names.count(parent) || shipped().objects.count(parent)) << name << " names the parent " << parent;
  }
  // The files of a scene's folder hold that scene's objects (or objects under them).
  for (const auto& [name, entry] : shipped().objects) {
    if (entry.file == "engine/core/ecs.json") continue;
    std::string scene = parent_of(name);
    // Climbs from parent to parent until a scene is reached. For "pumpkin_plant_inventory_button"
    // the first parent is "inventory", which is no scene, so the next step takes the parent of
    // "inventory". The limit of eight steps keeps a ring of parents from looping forever; such an
    // object then fails the path comparison below.
    for (int depth = 0; depth < 8 && !scene_names.count(scene); ++depth) scene = parent_of(scene);
    EXPECT_EQ(entry.file, "engine/scenes/" + scene + "/" + name + ".json");
  }
  EXPECT_EQ(parent_of("cursor"), "overlay") << "the pointer is drawn only as part of a scene";
  EXPECT_EQ(parent_of("center_grid"), "level_garden") << "the tiles go to the grid's parent";
  EXPECT_EQ(parent_of("loading_cloud"), "loading_cloud_layer");
  for (const std::string& button : inventory_buttons) EXPECT_EQ(parent_of(button), "inventory") << button;
}

TEST(ShippedData, ObjectsTheCodeLooksUpExist) {
  // Grouped by who asks for them.
  const std::vector<std::pair<std::string, std::vector<std::string>>> wanted = {
      {"screen flow", {"orvane_logo", "wwise_logo", "qqz_logo", "loading_cloud", "inventory", "water_button",
                       "credits_text", "credits_text_destination", "pumpkin_sticker", "dragonfruit_sticker",
                       "starfruit_sticker", "mangosteen_sticker", "zidedid_sticker"}},
      {"transitions and cursor", {"overlay_solid", "cursor"}},
      {"garden and Mirel", {"center_grid", "cornerNorth", "cornerEast", "cornerSouth", "cornerWest", "mirel",
                            "garden_zidedid"}},
      {"day", {"night_sky", "atmospheric_scattering"}},
      {"debug", {"debug_group"}},
  };
  // The first part of each pair only labels the failure message, so a missing object also tells
  // which part of the game would miss it.
  for (const auto& [who, names] : wanted) {
    for (const std::string& name : names) EXPECT_TRUE(shipped().objects.count(name)) << who << " looks up " << name;
  }
  const json::Value* day = shipped().system_data("day");
  ASSERT_TRUE(day);
  // This name is itself data: the day system's settings choose the object, so a rename has to be
  // made in both places.
  EXPECT_TRUE(shipped().objects.count(string_of(json::find(*day, "background_entity"))));
  const json::Value* moves = shipped().system_data("mirel_movement");
  ASSERT_TRUE(moves && json::find(*moves, "mappings"));
  // The values are the object names to look up; the keys only serve to point at the broken
  // mapping.
  for (const auto& mapping : json::find(*moves, "mappings")->GetObject()) {
    EXPECT_TRUE(shipped().objects.count(string_of(&mapping.value))) << mapping.name.GetString();
  }
}

TEST(ShippedData, EveryButtonRaisesAnActionSomeoneHears) {
  // The action names the code listens for ("on_" + action), and the keys of the chart.
  const std::map<std::string, std::string> bound = {
      {"pause_button", "esc"}, {"water_button", "W"}, {"harvest_button", "H"}, {"go_north_button", "up_arrow"},
      {"go_east_button", "right_arrow"}, {"go_south_button", "down_arrow"}, {"go_west_button", "left_arrow"},
      {"pumpkin_plant_inventory_button", "1"}, {"starfruit_plant_inventory_button", "2"},
      {"mangosteen_plant_inventory_button", "3"}, {"dragonfruit_plant_inventory_button", "4"},
      {"pause_menu_resume_button", "esc"}, {"audio_menu_back_button", "esc"}, {"controls_menu_back_button", "esc"},
      {"confirm_quit_no", "esc"}, {"credits_skip_button", "esc"}};
  // Checked in both directions: each action an object raises must be in this set, and each one in
  // the set must be raised by some object. Adding or removing a button's action means changing
  // this list as well.
  const std::set<std::string> actions = {
      "start_button", "title_credits_button", "confirm_quit", "letter_continue_button", "pause_button",
      "water_button", "harvest_button", "go_north", "go_east", "go_south", "go_west",
      "pumpkin_plant_inventory_button", "starfruit_plant_inventory_button", "mangosteen_plant_inventory_button",
      "dragonfruit_plant_inventory_button", "drop_held_item", "pause_menu_resume_button",
      "pause_menu_options_button", "pause_menu_controls_button", "pause_credits_button", "pause_menu_quit_button",
      "audio_menu_back_button", "toggle_full_screen", "controls_menu_back_button", "confirm_quit_yes",
      "confirm_quit_no", "credits_skip_button", "end_menu_return", "zidedid_click",
      "debug_toggle_colliders_button", "debug_seed_button", "debug_skip_tutorial_button", "debug_water_all_button",
      "debug_reset_game_button", "debug_harvest_button", "debug_pumpkin_button", "debug_mangosteen_button",
      "debug_dragonfruit_button", "debug_starfruit_button"};
  std::set<std::string> shipped_actions;
  std::map<std::string, std::vector<std::string>> keys_by_scene;
  for (const auto& [name, entry] : shipped().objects) {
    const json::Value* action = component_of(name, "action");
    // Objects without action data are no buttons and are left out of all the checks below.
    if (!action) continue;
    const std::string value = string_of(json::find(*action, "action"));
    shipped_actions.insert(value);
    EXPECT_TRUE(actions.count(value)) << name << " raises on_" << value << ", which nothing hears";
    const std::string key = string_of(json::find(*action, "binding"));
    // The table goes by object name, not by action: "go_north_button" raises "go_north" but is
    // listed under its own name. An object that is not in the table may have any key or none,
    // subject to the rule of one key per scene.
    if (auto want = bound.find(name); want != bound.end()) {
      EXPECT_EQ(key, want->second) << name;
    }
    // The four inventory buttons have "inventory" as their parent but are counted with the
    // garden's controls, so that their keys 1 to 4 are compared with W, H and the arrows. Any
    // other button is grouped under its direct parent.
    if (!key.empty()) keys_by_scene[parent_of(name) == "inventory" ? "level_garden_ui" : parent_of(name)].push_back(key);
    // A button is pressed through its collider.
    EXPECT_TRUE(component_of(name, "collider")) << name;
  }
  for (const std::string& action : actions) EXPECT_TRUE(shipped_actions.count(action)) << "no button raises " << action;
  // One key in one scene only: two listeners of one scene would both answer.
  for (const auto& [scene, keys] : keys_by_scene) {
    // The set drops repeats: "W" twice gives one unique key against two listed and fails. "esc"
    // may recur across scenes, as it does for the resume button and the audio menu's back button,
    // because each scene is counted on its own.
    std::set<std::string> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size()) << scene;
  }
}

TEST(ShippedData, SystemsAreListedInOrderAndNamedByTheirType) {
  std::vector<std::string> engine_types;
  // The engine lists its systems as objects with a "path", while the game's list below holds plain
  // path strings, so the two loops read an entry differently.
  json::for_each(shipped().engine(), "systems", [&](const json::Value& entry) {
    const std::string path = string_of(json::find(entry, "path"));
    const json::Value* file = shipped().file(path);
    // Inside the lambda a failed ASSERT only ends the visit to this entry. The type is then never
    // added, so the comparison after the loop fails too.
    ASSERT_TRUE(file) << path;
    engine_types.push_back(string_of(json::find(*file, "type")));
  });
  EXPECT_EQ(engine_types, (std::vector<std::string>{"event", "input", "cursor", "ui", "movement", "transition",
                                                    "animation", "framerate", "render", "text", "particle", "audio"}));
  std::vector<std::string> game_types;
  json::for_each(shipped().game(), "systems", [&](const json::Value& entry) {
    const std::string path = string_of(&entry);
    const json::Value* file = shipped().file(path);
    ASSERT_TRUE(file) << path;
    game_types.push_back(string_of(json::find(*file, "type")));
  });
  // The plants before the inventory; Mirel's movement before her animation.
  EXPECT_EQ(game_types, (std::vector<std::string>{"plant", "garden", "inventory", "day", "mirel_conditions",
                                                  "mirel_movement", "mirel_animation", "mirel_action", "achievement",
                                                  "behavior", "debug"}));
  for (const auto& [type, entry] : shipped().systems) {
    // Only a system named by its type key is found by the code.
    const json::Value* name = json::find(*entry.value, "name");
    // A system may leave out its name, but one that is written must equal the type. The editor is
    // exempt from this and from the file name rule below.
    EXPECT_TRUE(!name || type == "editor" || string_of(name) == type) << entry.file;
    if (type != "editor") {
      EXPECT_EQ(entry.file.substr(entry.file.rfind('/') + 1), type + ".json");
    }
  }
}

TEST(ShippedData, ArchetypesTheCodeMakesFromExist) {
  const auto& components = shipped().component_archetypes;
  const auto& entities = shipped().entity_archetypes;
  for (const char* name : {"sprite", "spritesheet", "transform", "shake", "zidedid_idle_spritesheet",
                           "zidedid_blink_spritesheet"}) {
    EXPECT_TRUE(components.count(name)) << name;
  }
  for (const char* name : {"plant", "big_pumpy", "poof_effect", "cloud_appear_effect", "cloud_idle_effect",
                           "cloud_vanish_effect"}) {
    EXPECT_TRUE(entities.count(name)) << name;
  }
  // Stickers are made from the sprite default and never given an alpha.
  ASSERT_TRUE(components.count("sprite"));
  // Reads the archetype's own data without following any chain, so the alpha has to be written in
  // the sprite default itself.
  const json::Value* alpha = json::find(*data_of(components.at("sprite")), "alpha");
  EXPECT_TRUE(alpha && alpha->GetDouble() == 1.0);

  // Every archetype named by "inherit" is loaded before the entry that names it.
  std::vector<std::string> order;
  // Puts the component archetypes first and the entity archetypes after them, each in the order of
  // its list. The position in this vector is what the inheritance check below compares.
  for (const char* list : {"component", "entity"}) {
    json::for_each(*json::find(shipped().game(), "archetypes"), list, [&](const json::Value& path) {
      const json::Value* file = shipped().file(string_of(&path));
      ASSERT_TRUE(file) << string_of(&path);
      order.push_back(string_of(json::find(*file, "archetype")));
    });
  }
  // The maps hold each archetype once, while the vector grows with each listed path. A file left
  // out of the list makes the vector too short, and a path listed twice makes it too long.
  EXPECT_EQ(order.size(), components.size() + entities.size()) << "every archetype file is listed";
  for (const ShippedEntry& component : shipped().components) {
    const std::string inherit = string_of(json::find(*component.value, "inherit"));
    // An entry without "inherit" names no archetype to wait for.
    if (inherit.empty()) continue;
    EXPECT_TRUE(components.count(inherit)) << component.file << " inherits " << inherit;
    const std::string self = string_of(json::find(*component.value, "archetype"));
    // Only entries that are archetypes themselves have a place in the order. A component inside a
    // scene or an object just needs the archetype it inherits from to exist.
    if (!self.empty()) {
      // A parent at position 0 and a child at position 3 pass. A name that is not in the list gets
      // the position order.size(), so a parent that is never loaded cannot come out as the earlier
      // one.
      EXPECT_LT(std::find(order.begin(), order.end(), inherit) - order.begin(),
                std::find(order.begin(), order.end(), self) - order.begin())
          << self;
    }
  }

  // Plants: one definition per listed type, named like its archetype, its sheet as
  // long as its stages.
  const json::Value* plants = shipped().system_data("plant");
  ASSERT_TRUE(plants);
  const auto types = strings_of(json::find(*plants, "plant_archetypes"));
  EXPECT_THAT(types, ::testing::UnorderedElementsAre("pumpkin_plant", "starfruit_plant", "mangosteen_plant",
                                                    "dragonfruit_plant"));
  for (const std::string& type : types) {
    ASSERT_TRUE(components.count(type)) << type;
    const json::Value* plant = data_of(components.at(type));
    EXPECT_EQ(string_of(json::find(*plant, "plant_name")), type);
    const json::Value* stages = json::find(*plant, "growth_stages");
    // At least two stages are required, so that a plant has something to grow into.
    ASSERT_TRUE(stages && stages->IsArray() && stages->Size() >= 2) << type;
    // Frames and columns both equal the number of stages, which makes the sheet a single row with
    // one picture per stage: five stages need five frames in five columns.
    EXPECT_EQ(json::find(*plant, "spritesheet_frames")->GetInt(), static_cast<int>(stages->Size())) << type;
    EXPECT_EQ(json::find(*plant, "spritesheet_columns")->GetInt(), static_cast<int>(stages->Size())) << type;
  }
  // A tile must not animate through its stages, and its colours start unchanged.
  ASSERT_TRUE(entities.count("plant"));
  const json::Value* tile = json::find(*data_of(entities.at("plant")), "components");
  ASSERT_TRUE(tile);
  EXPECT_FALSE(json::find(*tile, "animation"));
  // The archetype names no parent because the tiles take theirs from the grid.
  EXPECT_FALSE(json::find(*data_of(entities.at("plant")), "parent"));
  for (const char* type : {"sprite", "spritesheet"}) {
    // The saturation may be left to the archetype, since entries hold only what differs, so it is
    // read through the chain and not from the tile alone.
    const json::Value* sat = member_as_read(*json::find(*tile, type), "sat");
    EXPECT_TRUE(sat && sat->GetDouble() == 1.0) << type;
  }
  // Effects delete themselves when their sheet comes round.
  for (const char* effect : {"poof_effect", "cloud_appear_effect", "cloud_idle_effect", "cloud_vanish_effect"}) {
    const json::Value* parts = json::find(*data_of(entities.at(effect)), "components");
    ASSERT_TRUE(parts && json::find(*parts, "transform") && json::find(*parts, "animation")) << effect;
    // The flag is looked for in the effect's own animation data, so each effect has to write it
    // even if a default would supply it.
    const json::Value* done = json::find(*json::find(*json::find(*parts, "animation"), "data"), "deleteWhenDone");
    EXPECT_TRUE(done && done->GetBool()) << effect;
  }
}

TEST(ShippedData, MirelsStatesAndSheetsAreComplete) {
  const json::Value* conditions = shipped().system_data("mirel_conditions");
  ASSERT_TRUE(conditions);
  const json::Value* states = json::find(*conditions, "componentsNameMap");
  ASSERT_TRUE(states);
  const auto defined = keys_of(states);
  EXPECT_TRUE(defined.count("idle") && defined.count("walking") && defined.count("spellcasting"));
  for (const auto& state : states->GetObject()) {
    // The states must form a closed set: each name in a list of next states has to be a key of the
    // same map. A state with no such list gives no names and passes.
    for (const std::string& next : strings_of(json::find(*json::find(state.value, "data"), "possible_next_states"))) {
      EXPECT_TRUE(defined.count(next)) << state.name.GetString() << " leads to " << next << ", which has no entry";
    }
  }

  const json::Value* animation = shipped().system_data("mirel_animation");
  ASSERT_TRUE(animation);
  const json::Value* transitions = json::find(*animation, "state_transitions");
  ASSERT_TRUE(transitions);
  // The table nests three deep: the state she leaves, the state she enters, then a direction,
  // whose value names a spritesheet archetype. Each of those names must be a loaded component
  // archetype.
  for (const auto& from : transitions->GetObject()) {
    for (const auto& to : from.value.GetObject()) {
      // A new game may start facing a direction of no entry: the "" default answers.
      EXPECT_TRUE(json::find(to.value, "")) << from.name.GetString() << " -> " << to.name.GetString();
      for (const auto& sheet : to.value.GetObject()) {
        const std::string name = string_of(&sheet.value);
        ASSERT_TRUE(shipped().component_archetypes.count(name)) << name;
        // Only sheets used on entering "spellcasting" need the event; those used on leaving it are
        // not checked for it.
        if (std::string(to.name.GetString()) == "spellcasting") {
          // Without the finish event Mirel stays casting for good.
          const json::Value* events = json::find(*data_of(shipped().component_archetypes.at(name)), "events");
          EXPECT_TRUE(events && json::find(*events, "mirel_spellcasting_finish")) << name;
        }
      }
    }
  }
  const json::Value* directions = json::find(*animation, "direction_map");
  ASSERT_TRUE(directions);
  // "unknown" is needed beside the four corners, and each of the five has its own "" entry for a
  // direction that is not listed.
  for (const char* corner : {"cornerNorth", "cornerEast", "cornerSouth", "cornerWest", "unknown"}) {
    const json::Value* map = json::find(*directions, corner);
    EXPECT_TRUE(map && json::find(*map, "")) << corner;
  }

  // She must be able to walk to her first corner.
  const json::Value* target = component_of("mirel", "movement_target");
  ASSERT_TRUE(target);
  EXPECT_GT(json::find(*target, "initialMoveSpeed")->GetDouble(), 0.0);
  // The target is given as an object's name and not as coordinates, so it must be one of the
  // shipped objects.
  EXPECT_TRUE(shipped().objects.count(string_of(json::find(*target, "targetPosition"))));
}

TEST(ShippedData, DayAchievementsAudioAndParticleSettingsHoldTheirNames) {
  const json::Value* day = shipped().system_data("day");
  ASSERT_TRUE(day);
  const json::Value* durations = json::find(*day, "durations");
  ASSERT_TRUE(durations);
  for (const char* cycle : {"sunrise", "day", "sunset", "night"}) {
    const json::Value* length = json::find(*durations, cycle);
    EXPECT_TRUE(length && length->GetDouble() > 0.0) << cycle;
  }
  // Starfruit ripens only at night: the game must hold one.
  EXPECT_GE(json::find(*day, "cycle_limit")->GetInt(), 4);

  const json::Value* achievements = shipped().system_data("achievement");
  ASSERT_TRUE(achievements && json::find(*achievements, "achievements"));
  const json::Value* records = json::find(*achievements, "achievements");
  // The whole set is compared, so an achievement added to the data has to be added here as well.
  EXPECT_EQ(keys_of(records), (std::set<std::string>{"big_pumpy_harvest", "dragonfruit_center", "lotta_starfruit",
                                                     "mangosteen_corners", "achievements_complete"}));
  for (const auto& record : records->GetObject()) {
    const std::string event = string_of(json::find(record.value, "event"));
    EXPECT_FALSE(event.empty());
    // The event is compared with the keys of all the records, its own included: no record may use
    // "achievements_complete" or any other achievement's name as its event.
    EXPECT_FALSE(records->HasMember(event.c_str())) << "the event " << event << " would earn an achievement again";
    EXPECT_TRUE(shipped().scenes.end() !=
                std::find(shipped().scenes.begin(), shipped().scenes.end(), string_of(json::find(record.value, "scene"))));
  }

  const json::Value* audio = shipped().system_data("audio");
  ASSERT_TRUE(audio);
  const auto parameters = strings_of(json::find(*audio, "parameters"));
  for (const char* parameter : {"transition_elevation", "rumble_intensity", "time_darkness", "time_cycle_progress",
                                "time_day_progress", "time_game_progress", "volume_master", "volume_music",
                                "volume_effects"}) {
    // The data may list further parameters; only these nine must be present.
    EXPECT_NE(std::find(parameters.begin(), parameters.end(), parameter), parameters.end()) << parameter;
  }
  // The sliders move audio parameters that exist.
  for (const auto& [name, entry] : shipped().objects) {
    const json::Value* slider = component_of(name, "slider");
    if (!slider) continue;
    // The slider's axis doubles as the name of the audio parameter it moves, so a misspelt axis
    // would leave the slider without effect.
    const std::string axis = string_of(json::find(*slider, "axis"));
    EXPECT_NE(std::find(parameters.begin(), parameters.end(), axis), parameters.end()) << name;
    EXPECT_FALSE(component_of(name, "action")) << name << ": a slider with an action is served as a button";
  }

  const json::Value* particles = shipped().system_data("particle");
  ASSERT_TRUE(particles);
  const json::Value* emitters = json::find(*particles, "emitters");
  const json::Value* clouds = json::find(*particles, "clouds");
  const json::Value* events = json::find(*particles, "events");
  ASSERT_TRUE(emitters && clouds && events);
  for (const auto& event : events->GetObject()) {
    const std::string emitter = string_of(&event.value);
    // Events map to emitter names, and those names are the keys of the emitters object.
    ASSERT_TRUE(json::find(*emitters, emitter)) << event.name.GetString() << " names the emitter " << emitter;
  }
  for (const auto& emitter : emitters->GetObject()) {
    json::for_each(*json::find(emitter.value, "data"), "waves", [&](const json::Value& wave) {
      const std::string cloud = string_of(json::find(wave, "cloud"));
      // A cloud without its description uses its own name as a picture.
      if (!cloud.empty()) {
        EXPECT_TRUE(json::find(*clouds, cloud)) << emitter.name.GetString() << " -> " << cloud;
      }
    });
  }
  // Each landing seed refills the inventory once: a bigger wave multiplies them.
  const json::Value* flight = json::find(*emitters, string_of(json::find(*events, "spawn_plant_seed")));
  ASSERT_TRUE(flight);
  json::for_each(*json::find(*flight, "data"), "waves",
                 [](const json::Value& wave) { EXPECT_EQ(json::find(wave, "size")->GetInt(), 1); });
}

}  // namespace
}  // namespace Corvale::testing
