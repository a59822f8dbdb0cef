/*
 * Registers the engine's component types under the name space the caller passes, with one
 * register_type call for each. The includes bring in the full class definitions those calls work
 * on. A new component needs both its include and its call here, as this function picks up nothing
 * by itself.
 */
#include "components/component_types.hpp"

#include "components/action_component.hpp"
#include "components/animation_component.hpp"
#include "components/axis_component.hpp"
#include "components/button_component.hpp"
#include "components/collider_component.hpp"
#include "components/emitter_component.hpp"
#include "components/fade_component.hpp"
#include "components/movement_target_component.hpp"
#include "components/scale_component.hpp"
#include "components/shake_component.hpp"
#include "components/slider_component.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/text_component.hpp"
#include "components/transform_component.hpp"
#include "components/translate_component.hpp"
#include "core/reflection/register_type.hpp"

namespace Corvale {

void register_component_types(const std::string& name_space) {
  // The order of the calls is kept on purpose and differs from the alphabetical includes:
  // ButtonComponent comes before AxisComponent, and ShakeComponent is last.
  register_type<ActionComponent>(name_space);
  register_type<ButtonComponent>(name_space);
  register_type<AxisComponent>(name_space);
  register_type<SpriteComponent>(name_space);
  register_type<SpriteSheetComponent>(name_space);
  register_type<AnimationComponent>(name_space);
  register_type<TransformComponent>(name_space);
  register_type<ColliderComponent>(name_space);
  register_type<MovementTargetComponent>(name_space);
  register_type<TranslateComponent>(name_space);
  register_type<FadeComponent>(name_space);
  register_type<ScaleComponent>(name_space);
  register_type<TextComponent>(name_space);
  register_type<EmitterComponent>(name_space);
  register_type<SliderComponent>(name_space);
  register_type<ShakeComponent>(name_space);
}

}  // namespace Corvale
