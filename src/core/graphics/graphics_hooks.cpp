/*
 * Hands out one shared set of hooks, created on first use.
 */
#include "core/graphics/graphics_hooks.hpp"

namespace Corvale {

GraphicsHooks& graphics_hooks() {
  static GraphicsHooks hooks;
  return hooks;
}

}  // namespace Corvale
