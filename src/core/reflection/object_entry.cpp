/*
 * Reads the header fields of an object's JSON entry and writes the same fields as tokens from a
 * live object. The getters share one lookup, and the writer leaves out what a reader can do
 * without: an archetype equal to the type, and the generated name of a component. A flag kept per
 * thread, which NamingEveryObject raises for its lifetime, brings those generated names back.
 */
#include "core/reflection/object_entry.hpp"

#include "core/ecs/object.hpp"

namespace Corvale::json {

namespace {
thread_local bool every_name = false;

std::string string_member(const Value& entry, std::string_view key) {
  const Value* member = find(entry, key);
  if (!member || !member->IsString()) return {};
  // Built with the length, so a string with a null character inside is not cut short.
  return {member->GetString(), member->GetStringLength()};
}

void write_header_pair(Tokens& tokens, std::string_view key, const std::string& value) {
  write_string_token(tokens, key);
  tokens.emplace_back(":");
  write_string_token(tokens, value);
  tokens.emplace_back(",");
}
}  // namespace

std::string get_class(const Value& entry) { return string_member(entry, "class"); }
std::string get_type(const Value& entry) { return string_member(entry, "type"); }
std::string get_archetype(const Value& entry) { return string_member(entry, "archetype"); }
std::string get_name(const Value& entry) { return string_member(entry, "name"); }

std::string get_inherit(const Value& entry) {
  // The key's absence decides, not an empty result: a component entry of type "lamp" without the
  // key gives "lamp", while one with "inherit": "" gives "".
  if (get_class(entry) == "component" && !find(entry, "inherit")) return get_type(entry);
  return string_member(entry, "inherit");
}

bool has_data(const Value& entry) { return find(entry, "data") != nullptr; }

const Value& get_data(const Value& entry) {
  // Static, so that the reference handed out stays valid after the call.
  static const Value null_value;
  const Value* data = find(entry, "data");
  return data ? *data : null_value;
}

void write_entry_header(Tokens& tokens, const std::shared_ptr<Object>& object, bool as_archetype) {
  if (!object) return;
  write_entry_header(tokens, object, as_archetype, object->get_archetype());
}

void write_entry_header(Tokens& tokens, const std::shared_ptr<Object>& object, bool as_archetype,
                        const std::string& archetype) {
  if (!object) return;
  write_header_pair(tokens, "class", object->category());
  write_header_pair(tokens, "type", object->type_name());
  if (!archetype.empty() && archetype != object->type_name()) write_header_pair(tokens, "inherit", archetype);
  if (as_archetype) {
    write_header_pair(tokens, "archetype", object->name);
  } else if (every_name || !(object->name_generated && object->category() == "component")) {
    // A held component found by its holder's key; a drawn name would only record a
    // counter, and the next load draws another.
    write_header_pair(tokens, "name", object->name);
  }
}

// Keeps the earlier value instead of assuming false, so that an inner guard ending does not switch
// off an outer one.
NamingEveryObject::NamingEveryObject() : before_(every_name) { every_name = true; }
NamingEveryObject::~NamingEveryObject() { every_name = before_; }

}  // namespace Corvale::json
