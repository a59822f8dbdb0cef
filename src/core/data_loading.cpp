/*
 * Helps the loaders read data files and explain what went wrong. Two records of origin are kept: a
 * table in this file from an object's category and name to its path, and the engine's own list of
 * files per entity, which also reveals duplicates. Reading problems are logged here and turned
 * into empty results, so that loading can go on.
 */
#include "core/data_loading.hpp"

#include "utility/filesystem.hpp"

#include <map>
#include <utility>

namespace Corvale::loading {

namespace {

// Main thread only, like the loading.
std::map<std::pair<std::string, std::string>, std::string>& sources() {
  // Built on first use and kept for the whole run, so entries last until forget_sources.
  static std::map<std::pair<std::string, std::string>, std::string> files;
  return files;
}

}  // namespace

void note_source(const Object& object, const std::string& path) {
  // Assignment, not insertion: an object loaded again under the same category and name takes the
  // later path.
  sources()[{object.category(), object.name}] = path;
}

std::string source_of(std::string_view category, std::string_view name) {
  auto found = sources().find({std::string(category), std::string(name)});
  return found == sources().end() ? std::string("(no file)") : found->second;
}

void forget_sources() { sources().clear(); }

std::string string_member(const json::Value& object, std::string_view key) {
  const json::Value* value = json::find(object, key);
  // A missing member, one of another kind and an empty string all look the same to the caller.
  return value ? string_value(*value) : std::string();
}

std::string string_value(const json::Value& value) {
  // Passing the length keeps any null characters inside the string.
  return value.IsString() ? std::string(value.GetString(), value.GetStringLength()) : std::string();
}

void note_entity_source(const std::string& name, const std::string& file, bool inline_entry) {
  auto engine = Engine::existing().lock();
  // Without a running engine there is nowhere to keep the note, so it is dropped.
  if (!engine) return;
  // This is the engine's list for the name, created empty on first use, not the table above.
  auto& sources = engine->entity_sources[name];
  // Runs before the new file is added, so a first reading logs nothing and a third logs two
  // warnings, one for each earlier file.
  for (const auto& earlier : sources) {
    log_warn(log_category(), "Data warning: {} and {} both hold the object {}; the one read last, {}, replaced the "
             "other, and the editor saves neither until one of them is removed",
             json::printable_utf8(earlier.file), json::printable_utf8(file), json::printable_utf8(name),
             json::printable_utf8(file));
  }
  sources.push_back({file, inline_entry});
}

std::string describe_entry(const json::Value& entry) {
  // The checks go from the outside in, so the log gets the first reason that applies; an entry
  // with a type but no class shows an empty class.
  if (!entry.IsObject()) return entry.IsNull() ? "no readable JSON" : "not an object entry";
  const std::string type = string_member(entry, "type");
  if (type.empty()) return "no type";
  return "class \"" + string_member(entry, "class") + "\", type \"" + type + "\"";
}

json::Document read_data_file(const std::string& path) {
  return json::read(filesystem::to_utf8(filesystem::resolve(PathRoot::data, path)));
}

json::Document read_top_data_file(const std::string& path, std::string_view what, std::string_view key,
                                  const std::string& config_path) {
  // Prepared as an object rather than left null, so callers can look up members after any failure.
  json::Document empty;
  empty.SetObject();
  if (path.empty()) {
    log_error(log_category(), "No {} is loaded: the engine configuration {} names none (\"{}\")", what,
              json::printable_utf8(config_path), key);
    return empty;
  }
  json::ReadResult result = json::read_file(path);
  // The document is a member of result, which a plain return would try to copy, so it is moved out
  // explicitly.
  if (result.document.IsObject()) return std::move(result.document);
  // Here the text was read properly but is, for instance, an array; the other branch passes on the
  // reader's own problem text.
  if (result.status == json::ReadStatus::ok) {
    log_error(log_category(), "Nothing of the {} {} is loaded: it holds {} where an object should be", what,
              json::printable_utf8(path), json::kind_of(result.document));
  } else {
    log_error(log_category(), "Nothing of the {} {} is loaded: it is damaged ({})", what, json::printable_utf8(path),
              result.problem);
  }
  return empty;
}

}  // namespace Corvale::loading
