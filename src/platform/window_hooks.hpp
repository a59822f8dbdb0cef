#pragma once

#include "core/graphics/render_surface.hpp"

#include <cstdint>
#include <functional>

namespace Corvale {

// What the window asks of the renderer. The window service starts with the calls into
// Graphics; tests without a display replace them.
struct WindowHooks {
  // Once, right after the window exists, with its OpenGL context current and the entry
  // points loaded: the renderer takes the window as the surface it presents on.
  std::function<void(RenderSurface& surface)> create_context;
  // Every later change of the client area's size in pixels.
  std::function<void(uint32_t width, uint32_t height)> resize;
  // The user closed the window: the renderer lets go of it.
  std::function<void()> destroy_context;
};

}  // namespace Corvale
