/*
 * Defines the component base's schema with an empty member list.
 */
#include "core/ecs/component.hpp"

namespace Corvale {

const Schema Component::schema{0, {}};

}  // namespace Corvale
