#pragma once

#include <cstdint>

namespace Corvale {

struct SurfaceSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The window side of the renderer: the window makes an OpenGL 4.3 core context current
// on itself before it hands itself to Graphics::create_context, and keeps it current.
class RenderSurface {
 public:
  virtual ~RenderSurface() = default;
  // Presents the frame drawn into the back buffer.
  virtual void swap_buffers() = 0;
  // The drawable area in pixels, read once when the context is set up; later changes
  // arrive through Graphics::resize.
  virtual SurfaceSize drawable_size() const = 0;
};

}  // namespace Corvale
