/*
 * Binds the list of waves, the emitter's one stored field.
 */
#include "components/emitter_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale {

const Schema EmitterComponent::schema{3, {
    bind<&EmitterComponent::waves>("waves"),
}};

}  // namespace Corvale
