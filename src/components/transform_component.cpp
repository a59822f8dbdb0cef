#include "components/transform_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale {

// "x" and "y" come after "position" in key order, so they win over its coordinates.
const Schema TransformComponent::schema{3, {
    bind<&TransformComponent::position>("position"),
    bind<&TransformComponent::position, &Vector2D::x>("x", {0, 0, 0}),
    bind<&TransformComponent::position, &Vector2D::y>("y", {0, 0, 0}),
    bind<&TransformComponent::p>("p"),
    bind<&TransformComponent::r>("r"),
}};

}  // namespace Corvale
