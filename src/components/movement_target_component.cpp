/*
 * Binds the walk's speed, acceleration and target; targetPosition is text and not a pair of
 * coordinates, despite its name.
 */
#include "components/movement_target_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale {

const Schema MovementTargetComponent::schema{3, {
    bind<&MovementTargetComponent::initialMoveSpeed>("initialMoveSpeed"),
    bind<&MovementTargetComponent::acceleration>("acceleration"),
    bind<&MovementTargetComponent::targetPosition>("targetPosition"),
}};

}  // namespace Corvale
