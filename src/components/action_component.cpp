/*
 * Binds the stored names of binding and action; locked is left out, being the state of a running
 * transition.
 */
#include "components/action_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale {

const Schema ActionComponent::schema{3, {
    bind<&ActionComponent::binding>("binding"),
    bind<&ActionComponent::action>("action"),
}};

}  // namespace Corvale
