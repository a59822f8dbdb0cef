/*
 * Reads the JSON files of the data folder once and indexes their entries by name, archetype or
 * type for the tests. The first get() builds the one instance: the constructor sets the folders,
 * read_files() loads the documents, and index() then sorts their entries into the maps and lists.
 * Those entries are plain pointers into the documents that files owns, so the documents must stay
 * unchanged while the index is used. A file that cannot be used is noted in unreadable and takes
 * no part in the index.
 */
#include "shipped_data/shipped_data.hpp"

#include <algorithm>

namespace Corvale::testing {

namespace {

bool is_data_file(const fs::path& path) { return path.extension() == ".json" || path.extension() == ".jsonc"; }

}  // namespace

// Null and non-string values give an empty string, so a lookup's result can be passed straight in.
std::string string_of(const json::Value* value) {
  if (!value || !value->IsString()) return {};
  return {value->GetString(), value->GetStringLength()};
}

// Strings in an array are reported under the array's own key: {"image": ["a.png"]} calls f with
// "image" and "a.png".
void for_each_string(const json::Value& value, const std::function<void(const std::string&, const std::string&)>& f,
                     const std::string& key) {
  if (value.IsString()) {
    f(key, std::string(value.GetString(), value.GetStringLength()));
  } else if (value.IsObject()) {
    for (const auto& member : value.GetObject()) {
      for_each_string(member.value, f, std::string(member.name.GetString(), member.name.GetStringLength()));
    }
  } else if (value.IsArray()) {
    for (const auto& element : value.GetArray()) for_each_string(element, f, key);
  }
}

const Shipped& Shipped::get() {
  static const Shipped shipped;
  return shipped;
}

Shipped::Shipped() {
  root = (fs::path(CORVALE_FIXTURES_DIR) / ".." / "..").lexically_normal();
  data = root / "data";
  art = root / "art";
  sound = root / "sound";
  read_files();
  index();
}

void Shipped::read_files() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (entry.is_regular_file() && is_data_file(entry.path())) found.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting makes runs repeatable, also where index() lets a later
  // file replace an earlier one of the same name.
  std::sort(found.begin(), found.end());
  for (const fs::path& path : found) {
    json::ReadResult read = json::read_file(path.string());
    // Forward slashes on every platform, as file() and index() compare against such paths.
    const std::string relative = fs::relative(path, data).generic_string();
    if (read.status != json::ReadStatus::ok || !read.document.IsObject()) {
      unreadable.push_back(relative + ": " + (read.problem.empty() ? "not an object" : read.problem));
      continue;
    }
    // The document lives on the heap, so pointers into it hold when the vector grows.
    files.push_back({relative, std::make_shared<json::Document>(std::move(read.document))});
  }
}

const json::Value* Shipped::file(const std::string& path) const {
  for (const ShippedFile& shipped : files) {
    if (shipped.path == path) return shipped.document.get();
  }
  return nullptr;
}

// Without a readable file an empty object is returned, so callers need no null check.
const json::Value& Shipped::game() const {
  static const json::Value empty(rapidjson::kObjectType);
  const json::Value* found = file("game/game.json");
  return found ? *found : empty;
}

const json::Value& Shipped::engine() const {
  static const json::Value empty(rapidjson::kObjectType);
  const json::Value* found = file("engine/core/ecs.json");
  return found ? *found : empty;
}

const json::Value* Shipped::system_data(const std::string& type) const {
  auto found = systems.find(type);
  if (found == systems.end()) return nullptr;
  return json::find(*found->second.value, "data");
}

void Shipped::index() {
  json::for_each(game(), "scenes", [this](const json::Value& entry) { scenes.push_back(string_of(json::find(entry, "name"))); });

  // Walks on inside a component too, so nested ones are listed. It runs on every file, which puts
  // component archetypes in this list as well as in their map.
  const auto collect_components = [this](const std::string& file, const json::Value& top) {
    std::function<void(const json::Value&)> walk = [&](const json::Value& value) {
      if (value.IsObject()) {
        if (string_of(json::find(value, "class")) == "component") components.push_back({file, &value});
        for (const auto& member : value.GetObject()) walk(member.value);
      } else if (value.IsArray()) {
        for (const auto& element : value.GetArray()) walk(element);
      }
    };
    walk(top);
  };

  for (const ShippedFile& shipped : files) {
    const json::Value& top = *shipped.document;
    const std::string kind = string_of(json::find(top, "class"));
    // Three slashes mean exactly one folder below scenes: engine/scenes/a/b.json is an object,
    // whatever its class.
    if (shipped.path.rfind("engine/scenes/", 0) == 0 && std::count(shipped.path.begin(), shipped.path.end(), '/') == 3) {
      objects[string_of(json::find(top, "name"))] = {shipped.path, &top};
    } else if (kind == "component" && json::find(top, "archetype")) {
      component_archetypes[string_of(json::find(top, "archetype"))] = {shipped.path, &top};
    } else if (kind == "entity" && json::find(top, "archetype")) {
      entity_archetypes[string_of(json::find(top, "archetype"))] = {shipped.path, &top};
    } else if (kind == "system") {
      systems[string_of(json::find(top, "type"))] = {shipped.path, &top};
    }
    collect_components(shipped.path, top);
  }
  // The engine data's own objects (the cursor) share the entities' one name space.
  json::for_each(engine(), "entities", [this](const json::Value& entry) {
    // Added after the files, so an engine entity replaces a scene object of the same name.
    objects[string_of(json::find(entry, "name"))] = {"engine/core/ecs.json", &entry};
  });
}

}  // namespace Corvale::testing
