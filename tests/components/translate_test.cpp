#include "component_fixture.hpp"

#include "components/translate_component.hpp"

#include <vector>

namespace Corvale::testing {
namespace {

using TranslateCompletion = ComponentTest;

struct Completion {
  const char* data;
  Vector2D path;
  float duration;
  Vector2D start_pos;
  Vector2D end_pos;
};

const std::vector<Completion> completions = {
    {R"({"start_pos": {"x": 0, "y": 0}, "end_pos": {"x": 1, "y": 0.5}})", {1, 0.5f}, 0, {0, 0}, {1, 0.5f}},
    {R"({"path": {"x": 0.2, "y": 0}, "start_pos": {"x": 0.1, "y": 0.1}})", {0.2f, 0}, 0, {0.1f, 0.1f}, {0.3f, 0.1f}},
    {R"({"path": {"x": 0.2, "y": 0}, "end_pos": {"x": 0.1, "y": 0.1}})", {0.2f, 0}, 0, {-0.1f, 0.1f}, {0.1f, 0.1f}},
    // The speed's value is never read: the length of the path is the duration.
    {R"({"start_pos": {"x": 0, "y": 0}, "end_pos": {"x": 3, "y": 4}, "speed": 2})", {3, 4}, 5, {0, 0}, {3, 4}},
    // Neither end given: both stay.
    {R"({"path": {"x": 1, "y": 0}, "distance": 7, "speed": 1})", {1, 0}, 0, {0, 0}, {0, 0}},
    {R"({"path": {"x": 1, "y": 0}, "distance": 7, "speed": 1, "duration": 2})", {1, 0}, 2, {0, 0}, {0, 0}},
    {R"({"distance": 1, "direction": {"x": 1, "y": 0}, "start_pos": {"x": 0.5, "y": 0}})", {0, 0}, 0, {0.5f, 0},
     {0.5f, 0}},
    // All three given: kept as read, even though they disagree.
    {R"({"path": {"x": 1, "y": 1}, "start_pos": {"x": 0, "y": 0}, "end_pos": {"x": 5, "y": 5}})", {1, 1}, 0, {0, 0},
     {5, 5}},
    // A path of the wrong kind still counts as given: no path from the ends.
    {R"({"path": "north", "start_pos": {"x": 1, "y": 0}, "end_pos": {"x": 2, "y": 0}, "speed": 1})", {0, 0}, 0, {1, 0},
     {2, 0}},
    {R"({"path": "north", "start_pos": {"x": 1, "y": 0}})", {0, 0}, 0, {1, 0}, {1, 0}},
    // Nothing known about the path: the ends stay as given.
    {R"({"end_pos": {"x": 2, "y": 0}, "speed": 1})", {0, 0}, 0, {0, 0}, {2, 0}},
};

TEST_F(TranslateCompletion, Table) {
  for (const Completion& c : completions) {
    SCOPED_TRACE(c.data);
    auto move = read_as<TranslateComponent>(c.data);
    EXPECT_FLOAT_EQ(move->path.x, c.path.x);
    EXPECT_FLOAT_EQ(move->path.y, c.path.y);
    EXPECT_FLOAT_EQ(move->duration.count(), c.duration);
    EXPECT_FLOAT_EQ(move->start_pos.x, c.start_pos.x);
    EXPECT_FLOAT_EQ(move->start_pos.y, c.start_pos.y);
    EXPECT_FLOAT_EQ(move->end_pos.x, c.end_pos.x);
    EXPECT_FLOAT_EQ(move->end_pos.y, c.end_pos.y);
  }
}

// Only the keys of the data being read count, not what the archetype gave.
TEST_F(TranslateCompletion, InstanceKeepsTheArchetypesPathAndEnd) {
  auto archetype = read_as<TranslateComponent>(R"({"path": {"x": 1, "y": 0}, "start_pos": {"x": 0, "y": 0}})");
  ASSERT_EQ(archetype->end_pos, Vector2D(1, 0));
  auto move = read_as<TranslateComponent>(R"({"start_pos": {"x": 3, "y": 3}})", archetype);
  EXPECT_EQ(move->path, Vector2D(1, 0));
  EXPECT_EQ(move->start_pos, Vector2D(3, 3));
  EXPECT_EQ(move->end_pos, Vector2D(1, 0));
}

}  // namespace
}  // namespace Corvale::testing
