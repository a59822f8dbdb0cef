#pragma once

#include "core/engine.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

#include <memory>
#include <string>
#include <string_view>

// Steps shared by the loaders of the engine data file and of the game data file.
namespace Corvale::loading {

// A string member, or empty when it is missing or not a string.
std::string string_member(const json::Value& object, std::string_view key);
// An entry's string, or empty for any other kind of value.
std::string string_value(const json::Value& value);

// Reads the object entry in the file under the data folder and makes a T of it, with
// the given namespace. An empty path is skipped; a file that makes no T is logged.
template <class T>
std::shared_ptr<T> load_object_file(const std::string& path, const std::string& name_space, std::string_view kind);

// Makes a T of an entry written inline in a data file; an entry that makes none is
// logged with the file's name.
template <class T>
std::shared_ptr<T> load_inline_entry(const json::Value& entry, const std::string& file, std::string_view kind);

// Notes where the entity was read (see Engine::entity_sources). A name that another
// file gave already is logged naming both: the later one replaced the earlier.
void note_entity_source(const std::string& name, const std::string& file, bool inline_entry);

// Why an entry made nothing, for the log.
std::string describe_entry(const json::Value& entry);

// Which data file each loaded object came from, by its category and name, so that the
// checks made once everything is loaded can name the file. The loading forgets them
// when it starts again; "(no file)" stands for an object no file made.
void note_source(const Object& object, const std::string& path);
std::string source_of(std::string_view category, std::string_view name);
void forget_sources();
json::Document read_data_file(const std::string& path);
// Reads one of the two data files (the engine's or the game's), by its path as
// configured. Anything but an object is said: a path the configuration does not give,
// a damaged file, or a file that holds an array or null; it then loads as empty.
json::Document read_top_data_file(const std::string& path, std::string_view what, std::string_view key,
                                  const std::string& config_path);

template <class T>
std::shared_ptr<T> load_object_file(const std::string& path, const std::string& name_space, std::string_view kind) {
  if (path.empty()) return nullptr;
  const json::Document document = read_data_file(path);
  json::SourceFile source(path);
  auto object = Engine::create_from_json<T>(document).lock();
  if (!object) {
    log_warn(log_category(), "Skipping {}: it holds no {} ({})", path, kind, describe_entry(document));
    return nullptr;
  }
  object->set_namespace(name_space);
  note_source(*object, path);
  return object;
}

template <class T>
std::shared_ptr<T> load_inline_entry(const json::Value& entry, const std::string& file, std::string_view kind) {
  json::SourceFile source(file);
  auto object = Engine::create_from_json<T>(entry).lock();
  if (!object) {
    log_warn(log_category(), "Skipping an entry of {}: it makes no {} ({})", file, kind, describe_entry(entry));
  } else {
    note_source(*object, file);
  }
  return object;
}

}  // namespace Corvale::loading
