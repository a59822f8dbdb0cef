/*
 * Ties the sprite's data members to their key names; it holds no drawing logic.
 */
#include "components/sprite_component.hpp"

#include "core/reflection/binding.hpp"

namespace Corvale {

// Each row pairs a member with its key explicitly, so members can be reordered in the class for
// drawing without touching this table, while changing a key here changes the name the data has to
// use.
const Schema SpriteComponent::schema{3, {
    bind<&SpriteComponent::image_file>("image_file"),
    bind<&SpriteComponent::hover>("hover"),
    bind<&SpriteComponent::is_visible>("is_visible"),
    bind<&SpriteComponent::alpha>("alpha"),
    bind<&SpriteComponent::scale>("scale"),
    bind<&SpriteComponent::depth_offset>("depth_offset"),
    bind<&SpriteComponent::uv_scale>("uv_scale"),
    bind<&SpriteComponent::time_scroll>("time_scroll"),
    bind<&SpriteComponent::day_scroll>("day_scroll"),
    bind<&SpriteComponent::edge>("edge"),
    bind<&SpriteComponent::scaling_mode>("scaling_mode"),
    bind<&SpriteComponent::hue>("hue"),
    bind<&SpriteComponent::sat>("sat"),
    bind<&SpriteComponent::val>("val"),
}};

}  // namespace Corvale
