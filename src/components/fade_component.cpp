/*
 * Binds the six fields of a fade, elapsed included, so an entry can hold one midway; current_alpha
 * is worked out from them and has no name.
 */
#include "components/fade_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale {

const Schema FadeComponent::schema{3, {
    bind<&FadeComponent::is_active>("is_active"),
    bind<&FadeComponent::activate_event>("activate_event", {1, 0, 1}),
    bind<&FadeComponent::start_alpha>("start_alpha"),
    bind<&FadeComponent::end_alpha>("end_alpha"),
    bind<&FadeComponent::duration>("duration"),
    bind<&FadeComponent::elapsed>("elapsed"),
}};

}  // namespace Corvale
