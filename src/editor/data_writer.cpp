/*
 * Works out what a save would write, without writing or removing anything: file texts with their
 * targets, refusals, failures and files to remove, gathered in one SavePlan. plan_save hands the
 * existing engine to a Planner, whose build runs the steps in a fixed order. Archetypes, entities
 * and systems come first, because they fill the lists from which the engine and game data files
 * are made. The removals come last, since they are found by comparing with the targets of the
 * files already planned.
 */
#include "editor/data_writer.hpp"

#include "core/engine.hpp"
#include "editor/data_layout.hpp"
#include "editor/value_tokens.hpp"
#include "utility/filesystem.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

#include <algorithm>
#include <deque>
#include <fmt/format.h>
#include <map>
#include <set>
#include <utility>

namespace Corvale::editor {

namespace fs = std::filesystem;

namespace {

constexpr const char* scripts_path = "engine/core/scripts.json";
constexpr const char* default_ecs_path = "/engine/core/ecs.json";
constexpr const char* scenes_folder = "engine/scenes/";

// "data/" ends in an empty path element, which would count as one more folder when stays_inside
// compares element by element; it becomes "data". The root "/" is its own parent and stays.
fs::path without_trailing_separator(fs::path folder) {
  folder = folder.lexically_normal();
  if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
  return folder;
}

// Joining a path that starts with "/" to a folder would throw the folder away, so
// "/engine/core/ecs.json" becomes "engine/core/ecs.json". A path of separators alone gives "".
std::string strip_leading_separators(const std::string& path) {
  const auto first = path.find_first_not_of('/');
  return first == std::string::npos ? std::string() : path.substr(first);
}

void write_key(json::Tokens& tokens, const std::string& key) {
  json::write_string_token(tokens, key);
  tokens.emplace_back(":");
}

void append_tokens(json::Tokens& tokens, const json::Tokens& more) {
  for (std::size_t i = 0; i < more.size(); ++i) tokens.emplace_back(more[i]);
}

std::string text_of(const json::Tokens& tokens) { return designer_layout(json::format_text(tokens)); }

// The object points into the lists of plan_.objects, so those must not grow, shrink or be
// reordered while the plan is being built.
struct Listed {
  const SavedObject* object;
  std::string path;
};

// Builds the plan of one save against the engine.
class Planner {
 public:
  explicit Planner(Engine& engine)
      : engine_(engine), data_base_(without_trailing_separator(filesystem::resolve(PathRoot::data, ""))) {}

  // Runs once for each Planner: the lists are not cleared and the plan is moved out at the end.
  // The engine data file has to come before the game data file, as it sets aside the systems of
  // the namespace "game" and lists the engine's archetypes, which the game's may then inherit
  // from.
  SavePlan build() {
    plan_.objects = SavedState::get().objects(engine_);
    write_archetype_files("component", plan_.objects.component_archetypes);
    write_archetype_files("entity", plan_.objects.entity_archetypes);
    write_entity_files();
    write_system_files();
    write_engine_data_file();
    write_game_data_file();
    write_scripts_file();
    find_removals();
    return std::move(plan_);
  }

 private:
  // On a bad name it records the refusal itself, so a caller just has to leave the file out.
  bool check_name(const std::string& what, const std::string& name) {
    if (is_safe_name(name)) return true;
    plan_.refused.push_back({what, fmt::format("the name \"{}\" cannot be part of a file name (empty, a leading \".\", "
                                               "\"/\", \"\\\", \"..\" or a control character)",
                                               name)});
    return false;
  }

  // Normalised, so that find_removals can match targets by plain comparison.
  fs::path data_target(const std::string& relative) const {
    return (data_base_ / strip_leading_separators(relative)).lexically_normal();
  }

  void add_data_file(const std::string& what, const std::string& relative, const json::Tokens& tokens) {
    // The check and the join in data_target both strip leading separators, so
    // "/engine/core/ecs.json" counts as a path inside the data folder.
    if (!stays_inside(data_base_, relative)) {
      plan_.refused.push_back({what, fmt::format("the path {} leaves the data folder", relative)});
      return;
    }
    SaveFile file;
    file.root = PathRoot::data;
    file.path = relative;
    file.text = text_of(tokens);
    file.target = data_target(relative);
    plan_.files.push_back(std::move(file));
  }

  void add_read_file(const std::string& path, const json::Tokens& tokens) {
    SaveFile file;
    // The path is used as the engine holds it, neither joined to the data folder nor tested with
    // stays_inside.
    file.root = PathRoot::none;
    file.path = path;
    file.text = text_of(tokens);
    file.target = fs::path(path).lexically_normal();
    plan_.files.push_back(std::move(file));
  }

  void write_archetype_files(const std::string& category, std::vector<SavedObject>& archetypes) {
    for (SavedObject& archetype : archetypes) {
      const std::string what = category + " archetype " + archetype.name;
      // With both names bad, the archetype's name alone is reported, as the second check is not
      // reached. For the category "entity", the name "lamp" and the namespace "game", the path
      // becomes "game/archetypes/entity/lamp_archetype.json".
      if (!check_name(what, archetype.name) || !check_name(what + " (namespace)", archetype.name_space)) continue;
      const std::string path =
          archetype.name_space + "/archetypes/" + category + "/" + archetype.name + "_archetype.json";
      add_data_file(what, path, archetype.entry);
      archetypes_[category].push_back({&archetype, path});
      // Tells write_archetype_list which parents are worth waiting for, so all archetypes have to
      // pass here before the first list is written.
      names_[category].insert(archetype.name);
    }
  }

  // Where the data holds a game object, while its root stays the one it was put there
  // under; otherwise (moved, or made by the designer) where the writer's rule puts it.
  void place_game_object(SavedObject& object) {
    if (!object.duplicate_files.empty()) {
      std::string files;
      for (const std::string& file : object.duplicate_files) files += (files.empty() ? "" : " and ") + file;
      plan_.refused.push_back({"game object " + object.name,
                               fmt::format("{} all hold it, and a save would keep one and lose the others; remove all "
                                           "but one of them and reload",
                                           files)});
      return;
    }
    // An object read under the root "town" and still there keeps its file. Moved to the root
    // "forest" and named "lamp", it goes to "engine/scenes/forest/lamp.json", and its old file is
    // then a candidate for find_removals.
    const bool stays = object.root == object.file_root && (!object.file.empty() || object.inline_in != InlineIn::none);
    if (!stays) {
      object.file.clear();
      // The old place has to be cleared first: a leftover inline_in would win over the new file in
      // the choice below.
      object.inline_in = InlineIn::none;
      // Without a root there is no scene folder to go to, so the object is written inside one of
      // the two data files, chosen by its namespace.
      if (object.root.empty()) {
        object.inline_in = object.name_space == "engine" ? InlineIn::engine_data : InlineIn::game_data;
      } else {
        const std::string what = "game object " + object.name + " of the scene " + object.root;
        if (!check_name(what, object.root) || !check_name(what, object.name)) return;
        object.file = scenes_folder + object.root + "/" + object.name + ".json";
      }
    }
    if (object.inline_in == InlineIn::engine_data) {
      // Inline objects get no file of their own; they wait here for write_entities.
      engine_entities_.push_back(&object);
    } else if (object.inline_in == InlineIn::game_data) {
      game_entities_.push_back(&object);
    } else {
      add_data_file("game object " + object.name, object.file, object.entry);
    }
  }

  void write_entity_files() {
    for (SavedObject& entity : plan_.objects.entities) {
      if (entity.scene) {
        scenes_.push_back(&entity);
        if (!check_name("scene " + entity.name, entity.name)) continue;
        add_data_file("scene " + entity.name, scenes_folder + entity.name + ".json", entity.entry);
      } else {
        place_game_object(entity);
      }
    }
  }

  void write_system_files() {
    for (SavedObject& system : plan_.objects.systems) {
      const std::string what = "system " + system.name;
      if (!check_name(what, system.name) || !check_name(what + " (namespace)", system.name_space)) continue;
      const std::string path = system.name_space + "/systems/" + system.name + ".json";
      add_data_file(what, path, system.entry);
      // Kept for write_engine_data_file, which sorts the systems by namespace.
      systems_.push_back({&system, path});
    }
  }

  // The archetypes of one list, each after the archetype it inherits from. Parents are
  // known by category and name, across every list of this save.
  void write_archetype_list(json::Tokens& tokens, const std::string& category, const std::string& name_space) {
    tokens.emplace_back("[");
    std::deque<Listed> queue;
    for (const Listed& archetype : archetypes_[category]) {
      if (archetype.object->name_space == name_space) queue.push_back(archetype);
    }
    // Counts the archetypes put back since one was last written; each one written sets it to 0,
    // because it may be the parent the others wait for.
    std::size_t deferrals = 0;
    while (!queue.empty()) {
      Listed archetype = queue.front();
      queue.pop_front();
      const std::string& parent = archetype.object->inherit;
      // A parent that is no archetype of this save cannot be waited for: the object is
      // written whole against no ancestor.
      const bool no_parent =
          parent.empty() || parent == archetype.object->name || names_[category].count(parent) == 0;
      // With the queue B, A, where B inherits from A, B is put back, A is written, and B follows
      // on its next turn.
      if (no_parent || listed_.count({category, parent}) != 0) {
        json::write_string_token(tokens, archetype.path);
        tokens.emplace_back(",");
        // Kept across lists and keyed by category too, so an entity archetype does not pass for
        // the component archetype of the same name.
        listed_.insert({category, archetype.object->name});
        deferrals = 0;
      } else {
        queue.push_back(archetype);
        ++deferrals;
      }
      // More put back than are queued means a full round brought nothing. If A and B inherit from
      // each other, the third deferral exceeds the queue of 2 and the loop ends; without this test
      // it would run forever.
      if (queue.size() < deferrals) {
        log_error(log_category(), "Error: inheritance tree is either circular or incomplete; discarding remaining objects:");
        // These are left out of the list and reported as failed; the files planned for them stay
        // in the plan.
        for (const Listed& left : queue) {
          log_error(log_category(), "  : {}", left.object->name);
          plan_.failed.push_back({category + " archetype " + left.object->name,
                                  fmt::format("it inherits from {}, which is circular or not listed before it (a {} "
                                              "archetype of a later list)",
                                              left.object->inherit, category)});
        }
        break;
      }
    }
    close_list(tokens, "]");
  }

  void write_archetypes(json::Tokens& tokens, const std::string& name_space) {
    write_key(tokens, "archetypes");
    tokens.emplace_back("{");
    // Unless both registries exist, "archetypes" is written as an empty object.
    if (engine_.registries.count("component") && engine_.registries.count("entity")) {
      write_key(tokens, "component");
      write_archetype_list(tokens, "component", name_space);
      tokens.emplace_back(",");
      write_key(tokens, "entity");
      write_archetype_list(tokens, "entity", name_space);
    }
    tokens.emplace_back("}");
  }

  static void write_entities(json::Tokens& tokens, const std::vector<SavedObject*>& entities) {
    write_key(tokens, "entities");
    tokens.emplace_back("[");
    for (const SavedObject* entity : entities) {
      // An empty entry would leave a "," with no value before it.
      if (entity->entry.empty()) continue;
      append_tokens(tokens, entity->entry);
      tokens.emplace_back(",");
    }
    close_list(tokens, "]");
  }

  void write_engine_data_file() {
    json::Tokens tokens{"{"};
    // Without a system registry the member is left out altogether, and game_systems_ stays empty.
    if (engine_.registries.count("system")) {
      write_key(tokens, "systems");
      tokens.emplace_back("[");
      for (const Listed& system : systems_) {
        const std::string& name_space = system.object->name_space;
        if (name_space == "game") {
          // The game data file lists its systems as bare paths, so the path is all that is kept;
          // the engine's get an object with name and path.
          game_systems_.push_back(system.path);
        } else if (name_space == "engine") {
          tokens.emplace_back("{");
          write_key(tokens, "name");
          json::write_string_token(tokens, system.object->name);
          tokens.emplace_back(",");
          write_key(tokens, "path");
          json::write_string_token(tokens, system.path);
          tokens.emplace_back("}");
          tokens.emplace_back(",");
        }
      }
      close_list(tokens, "]");
      tokens.emplace_back(",");
    }
    write_archetypes(tokens, "engine");
    tokens.emplace_back(",");
    write_entities(tokens, engine_entities_);
    tokens.emplace_back("}");
    // Back to the file the engine read.
    if (engine_.ecs_path.empty()) {
      add_data_file("the engine data file", default_ecs_path, tokens);
    } else {
      add_read_file(engine_.ecs_path, tokens);
    }
  }

  void write_game_data_file() {
    json::Tokens tokens{"{"};
    write_key(tokens, "systems");
    tokens.emplace_back("[");
    for (const std::string& path : game_systems_) {
      json::write_string_token(tokens, path);
      tokens.emplace_back(",");
    }
    close_list(tokens, "]");
    tokens.emplace_back(",");
    write_key(tokens, "scenes");
    tokens.emplace_back("[");
    // By layer, then by name: scenes of equal layer come out the same in every save.
    std::stable_sort(scenes_.begin(), scenes_.end(), [](const SavedObject* a, const SavedObject* b) {
      // Compared as unsigned numbers: a signed -1 becomes 4294967295 and sorts after 10.
      const auto layer_a = static_cast<uint32_t>(a->layer);
      const auto layer_b = static_cast<uint32_t>(b->layer);
      return layer_a != layer_b ? layer_a < layer_b : a->name < b->name;
    });
    for (const SavedObject* scene : scenes_) {
      tokens.emplace_back("{");
      write_key(tokens, "name");
      json::write_string_token(tokens, scene->name);
      tokens.emplace_back(",");
      write_key(tokens, "active");
      json::write_bool_token(tokens, scene->active);
      tokens.emplace_back("}");
      tokens.emplace_back(",");
    }
    close_list(tokens, "]");
    tokens.emplace_back(",");
    write_archetypes(tokens, "game");
    tokens.emplace_back(",");
    write_entities(tokens, game_entities_);
    tokens.emplace_back("}");
    // There is no default path here as there is for the engine data file: the text is dropped and
    // the plan carries a refusal.
    if (engine_.game_json_path.empty()) {
      plan_.refused.push_back({"the game data file", "the engine configuration names no \"game_json\" file"});
      return;
    }
    add_read_file(engine_.game_json_path, tokens);
  }

  // What the scripts file held when it was read, Lua paths and shader entries included;
  // a Lua function loaded under a name the file no longer lists gets "lua/" + name.
  void write_scripts_file() {
    // Read afresh for each plan, so the entries come from the file as it stands now, in its order,
    // with new functions after them.
    const json::Document scripts = json::read(filesystem::to_utf8(filesystem::resolve(PathRoot::data, scripts_path)));
    json::Tokens tokens{"{"};
    write_key(tokens, "lua");
    tokens.emplace_back("[");
    std::set<std::string> listed;
    json::for_each(scripts, "lua", [&](const json::Value& entry) {
      // An entry without a string name is still copied; it just cannot keep a loaded function from
      // being added.
      if (const json::Value* name = json::find(entry, "name"); name && name->IsString()) listed.insert(name->GetString());
      append_value_tokens(tokens, entry);
      tokens.emplace_back(",");
    });
    for (const std::string& name : engine_.get_lua_function_names()) {
      // If the file lists "open_door" and the engine has "open_door" and "ring", one entry is
      // added, with the path "lua/ring.lua".
      if (listed.count(name) != 0) continue;
      tokens.emplace_back("{");
      write_key(tokens, "name");
      json::write_string_token(tokens, name);
      tokens.emplace_back(",");
      write_key(tokens, "path");
      json::write_string_token(tokens, "lua/" + name + ".lua");
      tokens.emplace_back("}");
      tokens.emplace_back(",");
    }
    close_list(tokens, "]");
    tokens.emplace_back(",");
    write_key(tokens, "shaders");
    tokens.emplace_back("[");
    json::for_each(scripts, "shaders", [&](const json::Value& entry) {
      append_value_tokens(tokens, entry);
      tokens.emplace_back(",");
    });
    close_list(tokens, "]");
    tokens.emplace_back("}");
    add_data_file("the scripts file", scripts_path, tokens);
  }

  // The scene-folder files where the data held objects that this save writes elsewhere
  // or not at all: the designer moved or removed them. Nothing else is ever removed.
  void find_removals() {
    std::set<fs::path> written;
    // Takes in the targets of all planned files, so a step that adds files has to run before this
    // one.
    for (const SaveFile& file : plan_.files) written.insert(file.target);
    // A set, so a file that held several objects is named once and the removals come out in path
    // order.
    std::set<fs::path> removals;
    for (const std::string& file : SavedState::get().scene_member_files()) {
      const fs::path target = data_target(file);
      if (written.count(target) == 0 && stays_inside(data_base_, file)) removals.insert(target);
    }
    plan_.removals.assign(removals.begin(), removals.end());
  }

 private:
  // A bare reference: plan_save holds the shared pointer for as long as the Planner works.
  Engine& engine_;
  fs::path data_base_;
  SavePlan plan_;
  std::map<std::string, std::vector<Listed>> archetypes_;
  // The archetype names of this save by category, complete before any list is written; listed_
  // below holds those already written to one.
  std::map<std::string, std::set<std::string>> names_;
  std::vector<Listed> systems_;
  std::set<std::pair<std::string, std::string>> listed_;
  std::vector<SavedObject*> engine_entities_;
  std::vector<SavedObject*> game_entities_;
  std::vector<SavedObject*> scenes_;
  std::vector<std::string> game_systems_;
};

}  // namespace

bool is_safe_name(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  if (name.find("..") != std::string::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, the bytes of a non-ASCII UTF-8 letter are negative and would fall
    // below 0x20; as unsigned they are 0x80 or more and pass.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || c == '/' || c == '\\';
  });
}

// Decides from the path text alone, so the file need not exist. With the base "/data",
// "game/a.json" is inside, "game/../../a.json" becomes "/a.json" and is not, and "game/.." comes
// down to the base itself, which does not count as inside.
bool stays_inside(const fs::path& base, const std::string& relative) {
  const fs::path root = without_trailing_separator(base);
  const std::string inner = strip_leading_separators(relative);
  if (inner.empty()) return false;
  const fs::path joined = without_trailing_separator(root / inner);
  // Compares whole path elements, so "/data-old/a.json" does not pass as lying in "/data", as it
  // would with a comparison of string beginnings.
  auto [in_root, in_joined] = std::mismatch(root.begin(), root.end(), joined.begin(), joined.end());
  return in_root == root.end() && in_joined != joined.end();
}

SavePlan plan_save() {
  auto engine = Engine::existing().lock();
  // Without an engine the plan is empty, with no refusal to say why.
  if (!engine) return {};
  return Planner(*engine).build();
}

}  // namespace Corvale::editor
