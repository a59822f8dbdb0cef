/*
 * Walks a fixed list of type keys and requires the builder of each to carry a higher registration
 * order than the one before it.
 */
#include "component_fixture.hpp"

#include <vector>

namespace Corvale::testing {
namespace {

using ComponentRegistration = ComponentTest;

TEST_F(ComponentRegistration, SixteenTypesInTheEngineOrder) {
  const std::vector<std::string> order = {"action",    "button",          "axis",      "sprite",
                                          "spritesheet", "animation",     "transform", "collider",
                                          "movement_target", "translate", "fade",      "scale",
                                          "text",      "emitter",         "slider",    "shake"};
  // The size check catches a type that was registered but is absent from the list, which the loop
  // below could not notice.
  EXPECT_EQ(get_registry<Component>()->builders.size(), order.size());
  // Starting from 0 also requires the first order to be at least 1.
  uint64_t previous = 0;
  for (const std::string& key : order) {
    auto held = builder(key);
    ASSERT_TRUE(held) << key;
    EXPECT_GT(held->registration_order, previous) << key << " is registered out of order";
    previous = held->registration_order;
  }
}

}  // namespace
}  // namespace Corvale::testing
