#pragma once

#include "core/reflection/schema.hpp"
#include "utility/json.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Corvale {

class Object;

// The per-type driver of reflection: makes objects of its type and reads, copies,
// writes and edits them through two schemas, the registry's base schema first.
class Builder {
 public:
  virtual ~Builder() = default;

  // A new default object; not named, tagged or registered.
  virtual std::shared_ptr<Object> create() const;
  // Reads every binding from value, then Object::on_extract(value).
  virtual void extract(const std::shared_ptr<Object>& object, const json::Value& value) const;
  // Copies every bound member; then on_copy on the source and the target's archetype
  // becomes the source's name.
  virtual void copy_to(const std::shared_ptr<Object>& source, const std::shared_ptr<Object>& target) const;
  // The object's entry with only the members that differ from the ancestor (all of
  // them without one); "{}" for an empty object.
  virtual void condense(json::Tokens& tokens, const std::shared_ptr<Object>& object,
                        const std::shared_ptr<Object>& ancestor, bool as_archetype) const;
  // The same with the archetype that the header's "inherit" names (see
  // json::write_entry_header); the registries use it so that an entry always names
  // an archetype its reader can find.
  void condense(json::Tokens& tokens, const std::shared_ptr<Object>& object, const std::shared_ptr<Object>& ancestor,
                bool as_archetype, const std::string& inherit) const;
  // One widget per member and the type's extra widgets; false for an empty object.
  virtual bool tweak(const std::shared_ptr<Object>& object, const std::string& id) const;

  // The base schema of the object's registry (when there is one), then our own.
  void walk(const std::shared_ptr<Object>& object,
            const std::function<void(const std::string&, const BindingBase&, bool base)>& visit) const;

  std::string name_space;
  std::shared_ptr<Schema> schema;
  std::function<std::shared_ptr<Object>()> factory;
  // Where this builder came in the process's sequence of registrations, from 1.
  uint64_t registration_order = 0;

};

// Empty namespace, no schema, no factory; register_type fills them.
std::shared_ptr<Builder> make_builder();
// The next registration_order.
uint64_t next_registration_order();

}  // namespace Corvale
