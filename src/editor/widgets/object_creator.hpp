#pragma once

#include "core/ecs/object.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvale::editor {

// The half-filled state of one object creator form.
struct CreatorSetting {
  std::string category;
  std::string type;
  std::string name;
  std::string inherit;
};

// The placeholder of "no name yet" and "no archetype".
extern const std::string none_option;
// The categories the "Class" choice offers, in order.
const std::vector<std::string>& object_categories();

// One frame of the form `id`: category and type are the defaults of a new form and
// choose its layout ("object", "component" or "emitter"); a category or type given by
// the caller is fixed, so the created object is always of the class the caller casts
// to. on_create gets the new object (empty when creation failed) on "Create", an
// empty pointer on "Cancel".
bool show_object_creator(const std::string& id, const std::string& category, const std::string& type,
                         const std::function<bool(const std::shared_ptr<Object>&)>& on_create);

// Why the setting cannot be created yet (for example "name in use"); empty when it can.
std::string creation_refusal(const CreatorSetting& setting);

// Creates what the setting describes; the placeholder name and archetype become empty,
// and an empty name a generated "CVID_" one. Empty when the setting is refused.
std::weak_ptr<Object> create_object_from_setting(CreatorSetting& setting);

// The state of the form `id` while it is shown; empty before and after.
const CreatorSetting* find_creator_setting(const std::string& id);

// Forgets every half-filled form.
void reset_object_creators();

}  // namespace Corvale::editor
