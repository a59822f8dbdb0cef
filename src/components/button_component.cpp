#include "components/button_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale {

// Stored files carry "button_state" beside "purpose", both naming the purpose.
const Schema ButtonComponent::schema{3, {
    bind<&ButtonComponent::purpose>("purpose"),
    bind<&ButtonComponent::button>("button"),
    bind<&ButtonComponent::purpose>("button_state", {0, 1, 0}),
}};

}  // namespace Corvale
