#include "editor/data_writer.hpp"

#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/ecs/system.hpp"
#include "core/engine.hpp"
#include "utility/filesystem.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <utility>

namespace Corvale::editor {

namespace fs = std::filesystem;

namespace {

constexpr const char* scripts_path = "engine/core/scripts.json";
constexpr const char* default_ecs_path = "/engine/core/ecs.json";

fs::path without_trailing_separator(fs::path folder) {
  folder = folder.lexically_normal();
  if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
  return folder;
}

std::string strip_leading_separators(const std::string& path) {
  const auto first = path.find_first_not_of('/');
  return first == std::string::npos ? std::string() : path.substr(first);
}

// One list of tokens: "[" or "{", then each element followed by ",", the last ","
// dropped, then the closing token.
void close_list(json::Tokens& tokens, const char* closing) {
  json::drop_trailing_comma(tokens);
  tokens.emplace_back(closing);
}

void write_key(json::Tokens& tokens, const std::string& key) {
  json::write_string_token(tokens, key);
  tokens.emplace_back(":");
}

// A JSON value as it was read, members in document order.
void write_value(json::Tokens& tokens, const json::Value& value) {
  if (value.IsObject()) {
    tokens.emplace_back("{");
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
      write_key(tokens, std::string(it->name.GetString(), it->name.GetStringLength()));
      write_value(tokens, it->value);
      tokens.emplace_back(",");
    }
    close_list(tokens, "}");
  } else if (value.IsArray()) {
    tokens.emplace_back("[");
    for (const auto& element : value.GetArray()) {
      write_value(tokens, element);
      tokens.emplace_back(",");
    }
    close_list(tokens, "]");
  } else if (value.IsString()) {
    json::write_string_token(tokens, std::string_view(value.GetString(), value.GetStringLength()));
  } else if (value.IsBool()) {
    json::write_bool_token(tokens, value.GetBool());
  } else if (value.IsInt64()) {
    json::write_int_token(tokens, value.GetInt64());
  } else if (value.IsUint64()) {
    json::write_unsigned_token(tokens, value.GetUint64());
  } else if (value.IsNumber()) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.Double(value.GetDouble());
    tokens.emplace_back(buffer.GetString());
  } else {
    tokens.emplace_back("null");
  }
}

std::string text_of(const json::Tokens& tokens) { return json::format_text(tokens); }

fs::path temporary_for(const fs::path& target) {
  return target.parent_path() / ("." + target.filename().string() + temporary_suffix);
}

bool is_temporary_name(const std::string& name) {
  const std::string suffix = temporary_suffix;
  return name.size() > suffix.size() + 1 && name.front() == '.' &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The whole text into a new file; the error text when it could not be written.
std::string write_file(const fs::path& path, const std::string& text) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return std::strerror(errno);
  std::string_view rest(text);
  while (!rest.empty()) {
    const ssize_t written = ::write(descriptor, rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      const std::string error = std::strerror(errno);
      ::close(descriptor);
      return error;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::close(descriptor) != 0) return std::strerror(errno);
  return {};
}

struct Archetype {
  std::shared_ptr<Object> object;
  std::string path;
};

// Builds the plan of one save against the engine.
class Planner {
 public:
  explicit Planner(Engine& engine) : engine_(engine), data_base_(without_trailing_separator(filesystem::resolve(PathRoot::data, ""))) {}

  SavePlan build() {
    if (auto entities = registry("entity")) {
      for (const auto& [type, builder] : entities->builders) plan_.entity_types.insert(type);
    }
    write_object_files();
    write_engine_data_file();
    write_game_data_file();
    write_scripts_file();
    return std::move(plan_);
  }

 private:
  std::shared_ptr<RegistryBase> registry(const std::string& category) const {
    auto found = engine_.registries.find(category);
    return found == engine_.registries.end() ? nullptr : found->second;
  }

  bool check_name(const std::string& what, const std::string& name) {
    if (is_safe_name(name)) return true;
    plan_.refused.push_back({what, fmt::format("the name \"{}\" cannot be part of a file name (empty, a leading \".\", "
                                               "\"/\", \"\\\", \"..\" or a control character)",
                                               name)});
    return false;
  }

  void add_data_file(const std::string& what, const std::string& relative, const json::Tokens& tokens) {
    if (!stays_inside(data_base_, relative)) {
      plan_.refused.push_back({what, fmt::format("the path {} leaves the data folder", relative)});
      return;
    }
    SaveFile file;
    file.root = PathRoot::data;
    file.path = relative;
    file.text = text_of(tokens);
    file.target = (data_base_ / strip_leading_separators(relative)).lexically_normal();
    plan_.files.push_back(std::move(file));
  }

  // The file of one object: its entry, written by its registry against its ancestor.
  void add_object_file(const std::string& what, const std::string& relative, const std::shared_ptr<Object>& object) {
    json::Tokens tokens;
    if (auto held = object->get_registry()) held->serialize(tokens, object, false);
    add_data_file(what, relative, tokens);
  }

  static std::string archetype_path(const Object& object, const std::string& kind) {
    return object.get_namespace() + "/archetypes/" + kind + "/" + object.name + "_archetype.json";
  }

  void write_archetype_files(const std::string& category) {
    auto held = registry(category);
    if (!held) return;
    held->for_each_archetype([&](std::shared_ptr<Object> object) {
      const std::string what = category + " archetype " + object->name;
      if (!check_name(what, object->name) || !check_name(what + " (namespace)", object->get_namespace())) return;
      const std::string path = archetype_path(*object, category);
      add_object_file(what, path, object);
      archetypes_[category].push_back({object, path});
    });
  }

  void write_object_files() {
    write_archetype_files("component");
    write_archetype_files("entity");
    if (auto entities = registry("entity")) {
      entities->for_each([&](std::shared_ptr<Object> object) {
        auto entity = std::dynamic_pointer_cast<Entity>(object);
        if (!entity) {
          log_error(log_category(), "Entity registry had non-entity member");
          return;
        }
        if (is_transient(entity.get())) return;
        if (auto scene = std::dynamic_pointer_cast<Scene>(entity)) {
          const std::string what = "scene " + scene->name;
          scenes_.push_back(scene);
          if (!check_name(what, scene->name)) return;
          add_object_file(what, "engine/scenes/" + scene->name + ".json", scene);
          plan_.scene_folders.push_back((data_base_ / "engine/scenes" / scene->name).lexically_normal());
          return;
        }
        auto game_object = std::dynamic_pointer_cast<GameObject>(entity);
        if (!game_object) return;
        if (auto scene = game_object->get_scene()) {
          const std::string what = "game object " + game_object->name + " of the scene " + scene->name;
          if (!check_name(what, scene->name) || !check_name(what, game_object->name)) return;
          add_object_file(what, "engine/scenes/" + scene->name + "/" + game_object->name + ".json", game_object);
        } else if (game_object->get_namespace() == "engine") {
          engine_entities_.push_back(game_object);
        } else {
          game_entities_.push_back(game_object);
        }
      });
    }
    if (auto systems = registry("system")) {
      systems->for_each([&](std::shared_ptr<Object> object) {
        if (object->type_name() == "editor") return;
        const std::string what = "system " + object->name;
        if (!check_name(what, object->name) || !check_name(what + " (namespace)", object->get_namespace())) return;
        const std::string path = object->get_namespace() + "/systems/" + object->name + ".json";
        add_object_file(what, path, object);
        systems_.push_back({object, path});
      });
    }
  }

  // The archetypes of one list, each after the archetype it inherits from. Parents are
  // known by category and name, across every list of this save.
  void write_archetype_list(json::Tokens& tokens, const std::string& category, const std::string& name_space) {
    tokens.emplace_back("[");
    auto held = registry(category);
    std::deque<Archetype> queue;
    for (const Archetype& archetype : archetypes_[category]) {
      if (archetype.object->get_namespace() == name_space) queue.push_back(archetype);
    }
    std::size_t deferrals = 0;
    while (!queue.empty()) {
      Archetype archetype = queue.front();
      queue.pop_front();
      const std::string& parent = archetype.object->get_archetype();
      // A parent that is no archetype of the category (any more) cannot be waited for:
      // the object is written whole against no ancestor.
      const bool no_parent = parent.empty() || parent == archetype.object->name || !held ||
                             held->get_archetype(parent).expired();
      if (no_parent || listed_.count({category, parent}) != 0) {
        json::write_string_token(tokens, archetype.path);
        tokens.emplace_back(",");
        listed_.insert({category, archetype.object->name});
        deferrals = 0;
      } else {
        queue.push_back(archetype);
        ++deferrals;
      }
      if (queue.size() < deferrals) {
        log_error(log_category(), "Error: inheritance tree is either circular or incomplete; discarding remaining objects:");
        for (const Archetype& left : queue) {
          log_error(log_category(), "  : {}", left.object->name);
          plan_.failed.push_back({category + " archetype " + left.object->name,
                                  fmt::format("it inherits from {}, which is circular or not listed before it (a {} "
                                              "archetype of a later list)",
                                              left.object->get_archetype(), category)});
        }
        break;
      }
    }
    close_list(tokens, "]");
  }

  void write_archetypes(json::Tokens& tokens, const std::string& name_space) {
    write_key(tokens, "archetypes");
    tokens.emplace_back("{");
    if (registry("component") && registry("entity")) {
      write_key(tokens, "component");
      write_archetype_list(tokens, "component", name_space);
      tokens.emplace_back(",");
      write_key(tokens, "entity");
      write_archetype_list(tokens, "entity", name_space);
    }
    tokens.emplace_back("}");
  }

  static void write_entities(json::Tokens& tokens, const std::vector<std::shared_ptr<GameObject>>& entities) {
    write_key(tokens, "entities");
    tokens.emplace_back("[");
    for (const auto& entity : entities) {
      if (auto held = entity->get_registry()) {
        const std::size_t before = tokens.size();
        held->serialize(tokens, entity, false);
        if (tokens.size() != before) tokens.emplace_back(",");
      }
    }
    close_list(tokens, "]");
  }

  void write_engine_data_file() {
    json::Tokens tokens{"{"};
    if (registry("system")) {
      write_key(tokens, "systems");
      tokens.emplace_back("[");
      for (const Archetype& system : systems_) {
        const std::string& name_space = system.object->get_namespace();
        if (name_space == "game") {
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

  void add_read_file(const std::string& path, const json::Tokens& tokens) {
    SaveFile file;
    file.root = PathRoot::none;
    file.path = path;
    file.text = text_of(tokens);
    file.target = fs::path(path).lexically_normal();
    plan_.files.push_back(std::move(file));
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
    std::stable_sort(scenes_.begin(), scenes_.end(), [](const auto& a, const auto& b) {
      const auto layer_a = static_cast<uint32_t>(a->layer);
      const auto layer_b = static_cast<uint32_t>(b->layer);
      return layer_a != layer_b ? layer_a < layer_b : a->name < b->name;
    });
    for (const auto& scene : scenes_) {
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
    if (engine_.game_json_path.empty()) {
      plan_.refused.push_back({"the game data file", "the engine configuration names no \"game_json\" file"});
      return;
    }
    add_read_file(engine_.game_json_path, tokens);
  }

  // What the scripts file held when it was read, Lua paths and shader entries included;
  // a Lua function loaded under a name the file no longer lists gets "lua/" + name.
  void write_scripts_file() {
    const json::Document scripts = json::read(filesystem::to_utf8(filesystem::resolve(PathRoot::data, scripts_path)));
    json::Tokens tokens{"{"};
    write_key(tokens, "lua");
    tokens.emplace_back("[");
    std::set<std::string> listed;
    json::for_each(scripts, "lua", [&](const json::Value& entry) {
      if (const json::Value* name = json::find(entry, "name"); name && name->IsString()) listed.insert(name->GetString());
      write_value(tokens, entry);
      tokens.emplace_back(",");
    });
    for (const std::string& name : engine_.get_lua_function_names()) {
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
      write_value(tokens, entry);
      tokens.emplace_back(",");
    });
    close_list(tokens, "]");
    tokens.emplace_back("}");
    add_data_file("the scripts file", scripts_path, tokens);
  }

  Engine& engine_;
  fs::path data_base_;
  SavePlan plan_;
  std::map<std::string, std::vector<Archetype>> archetypes_;
  std::vector<Archetype> systems_;
  std::set<std::pair<std::string, std::string>> listed_;
  std::vector<std::shared_ptr<GameObject>> engine_entities_;
  std::vector<std::shared_ptr<GameObject>> game_entities_;
  std::vector<std::shared_ptr<Scene>> scenes_;
  std::vector<std::string> game_systems_;
};

// A file the loading would have made an entity of.
bool holds_loadable_entity(const fs::path& path, const std::set<std::string>& types) {
  const json::Document document = json::parse(filesystem::read_text(PathRoot::none, path.string()));
  if (!document.IsObject()) return false;
  const json::Value* type = json::find(document, "type");
  return type && type->IsString() && types.count(type->GetString()) != 0;
}

void remove_temporaries(const std::vector<fs::path>& temporaries) {
  std::error_code ignored;
  for (const fs::path& temporary : temporaries) fs::remove(temporary, ignored);
}

}  // namespace

bool is_safe_name(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  if (name.find("..") != std::string::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || c == '/' || c == '\\';
  });
}

bool stays_inside(const fs::path& base, const std::string& relative) {
  const fs::path root = without_trailing_separator(base);
  const std::string inner = strip_leading_separators(relative);
  if (inner.empty()) return false;
  const fs::path joined = without_trailing_separator(root / inner);
  auto [in_root, in_joined] = std::mismatch(root.begin(), root.end(), joined.begin(), joined.end());
  return in_root == root.end() && in_joined != joined.end();
}

std::string SaveReport::summary() const {
  if (!attempted) return "Nothing was saved: there is no engine.";
  if (success()) {
    std::string text = fmt::format("Saved {} files.", written.size());
    if (!removed.empty()) text += fmt::format(" Removed {} stale files.", removed.size());
    return text;
  }
  if (written.empty()) {
    return fmt::format("Nothing was saved: {} refused, {} failed. The files on disk are as they were.", refused.size(),
                       failed.size());
  }
  return fmt::format("The save is incomplete: {} files written, {} failed.", written.size(), failed.size());
}

namespace {

std::vector<std::weak_ptr<Object>>& transient_objects() {
  static std::vector<std::weak_ptr<Object>> objects;
  return objects;
}

// Takes the transient components out of every entity while the plan is built, and puts
// them back afterwards, so the entries are written as if they had never been added.
class TransientComponentsAside {
 public:
  explicit TransientComponentsAside(Engine& engine) {
    engine.for_each_entity([this](std::shared_ptr<Entity> entity) {
      for (auto it = entity->components.begin(); it != entity->components.end();) {
        if (is_transient(it->second.get())) {
          aside_.push_back({entity, it->first, it->second});
          it = entity->components.erase(it);
        } else {
          ++it;
        }
      }
    });
  }
  ~TransientComponentsAside() {
    for (const auto& held : aside_) held.entity->components.emplace(held.key, held.component);
  }
  TransientComponentsAside(const TransientComponentsAside&) = delete;
  TransientComponentsAside& operator=(const TransientComponentsAside&) = delete;

 private:
  struct Held {
    std::shared_ptr<Entity> entity;
    std::string key;
    std::shared_ptr<Component> component;
  };
  std::vector<Held> aside_;
};

}  // namespace

void mark_transient(const std::shared_ptr<Object>& object) {
  if (!object || is_transient(object.get())) return;
  auto& objects = transient_objects();
  std::erase_if(objects, [](const std::weak_ptr<Object>& held) { return held.expired(); });
  objects.push_back(object);
}

bool is_transient(const Object* object) {
  if (!object) return false;
  for (const auto& held : transient_objects()) {
    if (auto live = held.lock(); live && live.get() == object) return true;
  }
  return false;
}

SavePlan plan_save() {
  auto engine = Engine::existing().lock();
  if (!engine) return {};
  TransientComponentsAside aside(*engine);
  return Planner(*engine).build();
}

SaveReport write_plan(const SavePlan& plan) {
  SaveReport report;
  report.attempted = true;
  report.refused = plan.refused;
  report.failed = plan.failed;
  if (!report.refused.empty() || !report.failed.empty()) return report;

  std::set<fs::path> targets;
  for (const SaveFile& file : plan.files) {
    if (!targets.insert(file.target).second) {
      report.failed.push_back({file.target.string(), "two objects of this save would be written to this file"});
    }
  }
  if (!report.failed.empty()) return report;

  // Every file to a temporary first; nothing is replaced unless all were written.
  std::vector<fs::path> temporaries;
  temporaries.reserve(plan.files.size());
  std::set<fs::path> folders;
  for (const SaveFile& file : plan.files) {
    const fs::path folder = file.target.parent_path();
    std::error_code error;
    if (!folder.empty() && folders.insert(folder).second) fs::create_directories(folder, error);
    if (error) {
      report.failed.push_back({file.target.string(), "its folder could not be made: " + error.message()});
      continue;
    }
    const fs::path temporary = temporary_for(file.target);
    const std::string problem = write_file(temporary, file.text);
    if (!problem.empty()) {
      report.failed.push_back({file.target.string(), problem});
      remove_temporaries({temporary});
      continue;
    }
    temporaries.push_back(temporary);
  }
  if (!report.failed.empty()) {
    remove_temporaries(temporaries);
    return report;
  }

  for (std::size_t i = 0; i < plan.files.size(); ++i) {
    std::error_code error;
    fs::rename(temporaries[i], plan.files[i].target, error);
    if (error) {
      report.failed.push_back({plan.files[i].target.string(), "it could not be replaced: " + error.message()});
      remove_temporaries({temporaries[i]});
    } else {
      report.written.push_back(plan.files[i].target.string());
    }
  }
  if (!report.failed.empty()) return report;

  // Only a complete save knows every file its scene folders should hold.
  std::set<fs::path> scene_folders(plan.scene_folders.begin(), plan.scene_folders.end());
  for (const fs::path& folder : folders) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::error_code type_error;
      if (!it->is_regular_file(type_error)) continue;
      const std::string name = it->path().filename().string();
      const bool stale_temporary = is_temporary_name(name);
      const bool stale_object = scene_folders.count(folder) != 0 && ends_with(name, ".json") &&
                                targets.count(it->path().lexically_normal()) == 0 &&
                                holds_loadable_entity(it->path(), plan.entity_types);
      if (!stale_temporary && !stale_object) continue;
      std::error_code remove_error;
      if (fs::remove(it->path(), remove_error)) report.removed.push_back(it->path().string());
    }
  }
  // A listed scene whose folder holds files but got none of its own this time.
  for (const fs::path& folder : scene_folders) {
    if (folders.count(folder) != 0) continue;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::error_code type_error;
      if (!it->is_regular_file(type_error)) continue;
      const std::string name = it->path().filename().string();
      const bool stale = is_temporary_name(name) ||
                         (ends_with(name, ".json") && holds_loadable_entity(it->path(), plan.entity_types));
      if (!stale) continue;
      std::error_code remove_error;
      if (fs::remove(it->path(), remove_error)) report.removed.push_back(it->path().string());
    }
  }
  std::sort(report.removed.begin(), report.removed.end());
  return report;
}

SaveReport save_json() {
  if (Engine::existing().expired()) return {};
  const SaveReport report = write_plan(plan_save());
  if (report.success()) {
    log_info(log_category(), "{}", report.summary());
    for (const std::string& removed : report.removed) log_info(log_category(), "  removed {}", removed);
  } else {
    log_error(log_category(), "{}", report.summary());
    for (const SaveProblem& problem : report.refused) log_error(log_category(), "  refused {}: {}", problem.what, problem.reason);
    for (const SaveProblem& problem : report.failed) log_error(log_category(), "  failed {}: {}", problem.what, problem.reason);
  }
  return report;
}

}  // namespace Corvale::editor
