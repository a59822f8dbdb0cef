#pragma once

#include "utility/json.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Corvale {

class Object;

// The reflection of one member. A binding stores neither key nor object: it is
// reached through a schema, which hands it the key.
class BindingBase {
 public:
  virtual ~BindingBase() = default;

  // Sets the member from value[key] when value is an object holding the key and the
  // JSON type fits; anything else leaves the member.
  virtual void read(const std::shared_ptr<Object>& object, const json::Value& value, const std::string& key) const = 0;
  virtual void copy(const std::shared_ptr<Object>& source, const std::shared_ptr<Object>& target) const = 0;
  // Appends the value's tokens (no key) when there is no ancestor of the class or the
  // member differs from the ancestor's; may append nothing.
  virtual void write_if_differs(json::Tokens& tokens, const std::shared_ptr<Object>& object,
                                const std::shared_ptr<Object>& ancestor) const = 0;
  // The member's editor widget; true when the user changed the value this frame.
  virtual bool tweak(const std::shared_ptr<Object>& object, const std::string& label) const = 0;

  // Fixed where the binding is declared. The first tells whether an entry holds the
  // member: 0 for what other keys or links hold already (an alias, the children that
  // name their parent, a transform's x and y inside its position), so one change is
  // one value in one file. Reading takes the key either way.
  std::array<uint8_t, 3> flags{1, 1, 1};
  bool saved() const { return flags[0] != 0; }
};

}  // namespace Corvale
