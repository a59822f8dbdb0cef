#include "components/axis_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale {

// Stored files carry "delta" and "position" beside "axis", all three naming the axis.
const Schema AxisComponent::schema{3, {
    bind<&AxisComponent::axis>("axis"),
    bind<&AxisComponent::axis>("delta", {0, 1, 0}),
    bind<&AxisComponent::axis>("position", {0, 1, 0}),
}};

}  // namespace Corvale
