/*
 * Binds the saved fields of a soil tile to their data keys; the run-time fields are left out.
 */
#include "game/components/dirt_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale::game {

const Schema DirtComponent::schema{3, {
    bind<&DirtComponent::planted>("planted"),
    bind<&DirtComponent::hydration>("hydration"),
    bind<&DirtComponent::quadrant>("quadrant"),
    bind<&DirtComponent::corner>("corner"),
}};

}  // namespace Corvale::game
