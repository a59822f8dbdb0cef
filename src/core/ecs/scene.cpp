/*
 * Refuses every parent, null included, by returning false and changing nothing.
 */
#include "core/ecs/scene.hpp"

namespace Corvale {

const Schema Scene::schema{3, {}};

bool Scene::assign_parent(std::shared_ptr<Entity>) { return false; }

}  // namespace Corvale
