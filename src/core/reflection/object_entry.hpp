#pragma once

#include "utility/json.hpp"

#include <memory>
#include <string>

namespace Corvale {
class Object;
}

// The JSON form of one object: "class", "type", "name", "archetype", "inherit", "data".
namespace Corvale::json {

// Each gives the member's string, or "" when the value is no object, lacks the member
// or holds something else there.
std::string get_class(const Value& entry);
std::string get_type(const Value& entry);
std::string get_archetype(const Value& entry);
std::string get_name(const Value& entry);
// A component entry without "inherit" starts from the archetype named like its type.
std::string get_inherit(const Value& entry);
bool has_data(const Value& entry);
// Only meaningful when has_data.
const Value& get_data(const Value& entry);

// "class", "type", "inherit" (when the archetype is set and is not the type key) and
// "archetype" or "name", each followed by ",".
void write_entry_header(Tokens& tokens, const std::shared_ptr<Object>& object, bool as_archetype);
// The same with the archetype that "inherit" names given: the registered archetype the
// object is written against, which may differ from the object's own archetype when
// that names an instance (a copy of a copy).
void write_entry_header(Tokens& tokens, const std::shared_ptr<Object>& object, bool as_archetype,
                        const std::string& inherit);

// While one lives on this thread, entries name every object, a held component whose
// name was drawn included: the editor finds a held component in an entry by its name.
class NamingEveryObject {
 public:
  NamingEveryObject();
  ~NamingEveryObject();
  NamingEveryObject(const NamingEveryObject&) = delete;
  NamingEveryObject& operator=(const NamingEveryObject&) = delete;

 private:
  bool before_;
};

}  // namespace Corvale::json
