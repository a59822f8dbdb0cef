/*
 * Binds the six fields of the effect; the size itself is not among them, as current_scale works it
 * out from the two scales and the times.
 */
#include "components/scale_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale {

const Schema ScaleComponent::schema{3, {
    bind<&ScaleComponent::is_active>("is_active", {1, 0, 1}),
    bind<&ScaleComponent::activate_event>("activate_event"),
    bind<&ScaleComponent::start_scale>("start_scale"),
    bind<&ScaleComponent::end_scale>("end_scale"),
    bind<&ScaleComponent::duration>("duration"),
    bind<&ScaleComponent::elapsed>("elapsed"),
}};

}  // namespace Corvale
