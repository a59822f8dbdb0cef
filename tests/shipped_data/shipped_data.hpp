#pragma once

#include "utility/json.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The shipped data as files: every entry of data/, read once per test program from the
// checkout (never from a build's copy), with the folders beside it.
namespace Corvale::testing {

namespace fs = std::filesystem;

struct ShippedFile {
  std::string path;  // relative to data/
  std::shared_ptr<json::Document> document;
};

// An entry found inside a file: an object of the scenes, an archetype, a system, or a
// component written inline (inside an entity or a system's settings).
struct ShippedEntry {
  std::string file;
  const json::Value* value = nullptr;
};

class Shipped {
 public:
  static const Shipped& get();

  fs::path root;
  fs::path data;
  fs::path art;
  fs::path sound;

  std::vector<ShippedFile> files;
  std::vector<std::string> unreadable;  // files that do not read as a JSON object, with why

  const json::Value& game() const;
  const json::Value& engine() const;
  const json::Value* file(const std::string& path) const;

  // Scene names in the game data's order, and every scene object by name.
  std::vector<std::string> scenes;
  std::map<std::string, ShippedEntry> objects;
  std::map<std::string, ShippedEntry> component_archetypes;
  std::map<std::string, ShippedEntry> entity_archetypes;
  std::map<std::string, ShippedEntry> systems;  // by type key
  // Every value of the data that is an entry of class "component", wherever it is.
  std::vector<ShippedEntry> components;

  // The data of a system, or null.
  const json::Value* system_data(const std::string& type) const;

 private:
  Shipped();
  void read_files();
  void index();
};

// Every string value of a JSON tree, with the key it stands under ("" in arrays).
void for_each_string(const json::Value& value, const std::function<void(const std::string& key, const std::string&)>& f,
                     const std::string& key = "");

std::string string_of(const json::Value* value);

}  // namespace Corvale::testing
