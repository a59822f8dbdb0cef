#include "game/components/garden_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale::game {

const Schema GardenComponent::schema{3, {
    bind<&GardenComponent::rows>("rows"),
    bind<&GardenComponent::columns>("columns"),
    bind<&GardenComponent::scale>("scale"),
    bind<&GardenComponent::offset>("offset"),
    bind<&GardenComponent::spread>("spread"),
}};

}  // namespace Corvale::game
