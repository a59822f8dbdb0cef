/*
 * Connects the lower layers to the editor at run time: the reflection widgets' hook table, the
 * achievement image selector and the two creation forms receive the editor's functions here.
 * Widget state is cleared at once, and the same clearing function is registered for reloads.
 */
#include "editor/widgets/widget_hooks_install.hpp"

#include "core/graphics/graphics.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "editor/confirm_button.hpp"
#include "editor/editor_system.hpp"
#include "editor/widgets/file_selector.hpp"
#include "editor/widgets/image_selector.hpp"
#include "editor/widgets/object_creator.hpp"
#include "editor/widgets/particle_forms.hpp"
#include "game/components/achievement_data.hpp"

namespace Corvale::editor {

namespace {

// After a reload an address may belong to a different object, so state keyed by it must not
// survive. Half-filled creator forms are dropped along with it.
void forget_widget_state() {
  reset_widget_state();
  reset_object_creators();
}

}  // namespace

void install_widget_hooks(const std::string&) {
  WidgetHooks& hooks = widget_hooks();
  hooks.confirm_button = &show_confirm_button;
  hooks.confirm_popup = &show_confirm_popup;
  hooks.object_creator = static_cast<bool (*)(const std::string&, const std::string&, const std::string&,
                                              const std::function<bool(const std::shared_ptr<Object>&)>&)>(
      &show_object_creator);
  hooks.texture_selector = &pick_component_textures;
  // Asked anew on each call, so the answer follows the renderer as it comes and goes.
  hooks.has_renderer = [] { return !Graphics::existing().expired(); };
  hooks.draw_ellipse = [](Vector2D centre, Vector2D size) {
    if (auto graphics = Graphics::existing().lock()) graphics->draw_ellipse(centre, size);
  };
  hooks.note_item = &note_item;
  achievement_image_selector() = &show_file_selector;
  creation_form<Wave>() = {"Define Wave:", &show_wave_form};
  creation_form<CloudSeed>() = {"Define Particle Cloud:", &show_cloud_form};
  forget_widget_state();
  reload_hooks().push_back(&forget_widget_state);
}

}  // namespace Corvale::editor
