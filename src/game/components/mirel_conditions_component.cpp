/*
 * Ties a state's name and its set of possible successors to the data keys that fill them.
 */
#include "game/components/mirel_conditions_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale::game {

const Schema MirelConditionsComponent::schema{3, {
    bind<&MirelConditionsComponent::state>("state"),
    bind<&MirelConditionsComponent::possible_next_states>("possible_next_states"),
}};

}  // namespace Corvale::game
