// The render queue sorts by integer keys; its order must be exactly the order its
// comparison defines, equal entries in the order they were queued.
#include "core/graphics/render_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace Corvale::testing {
namespace {

std::vector<int32_t> ids_of(const RenderQueue::Entries& entries) {
  std::vector<int32_t> ids;
  for (const RenderEntry& entry : entries) ids.push_back(entry.instance);
  return ids;
}

TEST(RenderQueueOrder, EqualsTheComparisonOverManyRandomFrames) {
  // Two textures, one of them with two settings, and draws without a texture.
  auto first = std::make_shared<Texture>();
  auto second = std::make_shared<Texture>();
  TextureInstance instances[] = {{first, gl_clamp_to_edge, gl_linear},
                                 {first, gl_repeat, gl_linear},
                                 {first, gl_clamp_to_edge, gl_nearest},
                                 {second, gl_clamp_to_edge, gl_linear}};
  const float depths[] = {0.0f,  -0.0f, 1.0f, -1.0f, 0.25f, -0.25f, 99.995f, -300.5f, 1e-30f, -1e-30f,
                          std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  std::mt19937 random(7);
  RenderQueue queue;
  for (int frame = 0; frame < 200; ++frame) {
    SCOPED_TRACE(frame);
    queue.clear();
    const int count = static_cast<int>(random() % 300);
    std::vector<RenderEntry> expected;
    // Some frames are read halfway, as a caller may, and then queue more.
    const int read_at = frame % 3 == 0 ? count / 2 : -1;
    for (int i = 0; i < count; ++i) {
      if (i == read_at) (void)queue.entries();
      const std::size_t pick = random() % 5;
      RenderEntry entry;
      entry.texture_instance = pick < 4 ? &instances[pick] : nullptr;
      entry.depth = depths[random() % std::size(depths)];
      entry.instance = i;
      entry.sequence = static_cast<uint32_t>(i);
      expected.push_back(entry);
      queue.insert(entry);
    }
    std::stable_sort(expected.begin(), expected.end(), RenderEntryOrder{});
    ASSERT_EQ(ids_of(queue.entries()), ids_of(expected));
  }
}

}  // namespace
}  // namespace Corvale::testing
