/*
 * Binds all four playback fields to their stored names. currentFrame is among them, so an entry
 * can hold an animation that is already partway through.
 */
#include "components/animation_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale {

const Schema AnimationComponent::schema{3, {
    bind<&AnimationComponent::currentFrame>("currentFrame"),
    bind<&AnimationComponent::isAnimating>("isAnimating"),
    bind<&AnimationComponent::deleteWhenDone>("deleteWhenDone"),
    bind<&AnimationComponent::reverse>("reverse"),
}};

}  // namespace Corvale
