/*
 * Builds small scenes of entities and components, lets the render system turn them into queued
 * draws, and checks the queue or the pixels of a hidden window. The render system walks from a
 * scene to its children, works out position and depth from transform, layer, camera and shake, and
 * queues a quad for a sprite and a frame for a sheet; the renderer then draws and empties the
 * queue. Tests that read the queue do so between these two steps. The fixture replaces the engine
 * for each test, so scenes and registered types do not carry over.
 */
#include "components/component_types.hpp"
#include "components/shake_component.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/reflection/register_type.hpp"
#include "gl/gl_context_fixture.hpp"
#include "core/graphics/graphics.hpp"
#include "systems/day_clock.hpp"
#include "systems/render_system.hpp"
#include "systems/system_types.hpp"
#include "utility/log_capture.hpp"
#include "utility/noise.hpp"

#include <GL/glew.h>
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace Corvale::testing {
namespace {

using ::testing::HasSubstr;

// Stands in for the game's day system: found by the name "day", read as a day clock.
class DayStandIn : public Type<System, DayStandIn>, public DayClock {
 public:
  static constexpr const char* type_key_text = "day";
  static const Schema schema;
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  void shutdown() override {}
  int32_t phase_changes() const override { return changes; }
  float day_progress() const override { return progress; }

  // Plain fields behind the two getters, so a test can set the clock directly.
  int32_t changes = 0;
  float progress = 0.0f;
};
const Schema DayStandIn::schema{3, {}};

// A fresh engine with every engine type and a render system, over the GL fixture's
// renderer with the test shaders and a few one-colour pictures.
class RenderSystemTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // An engine left by an earlier test would bring its scenes and types along, so it is destroyed
    // before a new one is fetched. The types are then registered before the first object is
    // created.
    Engine::destroy_instance();
    engine = Engine::get().lock();
    register_engine_types("engine");
    register_system_types("engine");
    register_component_types("engine");
    render = Engine::create<RenderSystem>().lock();
    ASSERT_TRUE(render);
    load_standard_shaders();
    const std::pair<const char*, Rgba> pictures[] = {
        {"red.png", red}, {"green.png", green}, {"blue.png", blue}, {"white.png", white}, {"yellow.png", yellow}};
    for (const auto& [name, colour] : pictures) make_texture(name, colour);
  }

  void TearDown() override {
    // The fixture gives up its own pointers first, so they do not keep the system or the engine
    // alive past destroy_instance(). The GL fixture goes last, the reverse of SetUp.
    render.reset();
    engine.reset();
    Engine::destroy_instance();
    GlTest::TearDown();
  }

  // Some tests drop the returned pointer at once and still expect the scene to be updated and
  // drawn, so they rely on the engine to keep it alive. Without a camera argument the offset stays
  // at its default.
  std::shared_ptr<Scene> scene(const std::string& name, int32_t layer, Vector2D camera = {}) {
    auto made = Engine::create<Scene>(name).lock();
    made->layer = layer;
    made->camera_offset = camera;
    made->active = true;
    return made;
  }

  // An active game object under the parent (none: a root of its own).
  std::shared_ptr<GameObject> object(const std::string& name, const std::shared_ptr<Entity>& parent) {
    auto made = Engine::create<GameObject>(name).lock();
    made->active = true;
    if (parent) made->assign_parent(parent);
    return made;
  }

  // The component is attached before it is returned, so tests fill in its fields afterwards; this
  // works because they are read when a frame is rendered.
  template <class T>
  std::shared_ptr<T> add(const std::shared_ptr<Entity>& entity) {
    auto component = Engine::create<T>().lock();
    entity->add_component(component);
    return component;
  }

  // Gives the entity a transform; returns the entity, so calls can be chained.
  template <class E>
  std::shared_ptr<E> place(const std::shared_ptr<E>& entity, Vector2D position, float p = 0) {
    auto transform = add<TransformComponent>(entity);
    transform->position = position;
    transform->p = p;
    return entity;
  }

  // Sets what a draw depends on, so that a test changes just the field it is about. Clamped edges
  // and nearest sampling keep the picture's colour exact up to the border of the quad.
  std::shared_ptr<SpriteComponent> sprite(const std::shared_ptr<Entity>& entity, const std::string& texture,
                                          float size, int32_t depth_offset = 0) {
    auto made = add<SpriteComponent>(entity);
    made->image_file = texture;
    made->is_visible = true;
    made->alpha = 1.0f;
    made->scale = {size, size};
    made->depth_offset = depth_offset;
    made->edge = "clamp";
    made->scaling_mode = "nearest";
    made->val = 1.0f;
    return made;
  }

  // The systems' render, then the renderer's frame, as the engine runs them.
  void draw_frame() {
    // Clearing comes first, or the last frame's pixels would remain wherever nothing is drawn now.
    // The system has to run before the renderer, which draws only what has been queued by then.
    clear_frame();
    render->render();
    graphics->render();
  }

  // Held for the length of a test and released in TearDown before the engine is destroyed.
  std::shared_ptr<Engine> engine;
  std::shared_ptr<RenderSystem> render;
};

// Two overlapping quads: red in scene "a", blue in scene "b".
struct Layering {
  const char* label;
  // A layer counts a hundred and the offset is added to it, so layer 2 with offset -150 gives 50.
  int32_t red_layer, red_offset;
  int32_t blue_layer, blue_offset;
  Rgba expected;
};

class RenderLayeringTest : public RenderSystemTest, public ::testing::WithParamInterface<Layering> {};

// Red against blue, the sums are 199 and 200, 105 and 103, 100 and 50, then -10 and -5; the
// greater one is in front. The third case shows that an offset is not held within its own band.
INSTANTIATE_TEST_SUITE_P(
    Bands, RenderLayeringTest,
    ::testing::Values(Layering{"higher_layer_covers_a_lower_one_at_any_offset", 1, 99, 2, 0, blue},
                      Layering{"higher_offset_in_front_within_a_layer", 1, 5, 1, 3, red},
                      Layering{"offset_reaches_below_the_band_under_it", 1, 0, 2, -150, red},
                      Layering{"negative_layer_lies_behind_layer_zero", -1, 90, 0, -5, blue}),
    [](const auto& info) { return std::string(info.param.label); });

// Both quads sit at height 0, so the height takes nothing off either depth and layer and offset
// alone decide.
TEST_P(RenderLayeringTest, DepthIsTheLayerBandPlusTheOffset) {
  const Layering& c = GetParam();
  // Drawn blue first, so the call order alone would put red on top.
  sprite(place(object("blue", scene("a_blue", c.blue_layer)), {0, 0}), "blue.png", 0.4f, c.blue_offset);
  sprite(place(object("red", scene("b_red", c.red_layer)), {0, 0}), "red.png", 0.4f, c.red_offset);
  draw_frame();
  EXPECT_EQ(window->at(0.0f, 0.0f), c.expected);
}

TEST_F(RenderSystemTest, QueueKeyIsTheBandLessAHundredthOfTheDrawnHeight) {
  struct Key {
    int32_t layer;
    int32_t offset;
    float y;
    float depth;
  };
  // The first is 2 x 100 + 5 - 0.005 = 204.995. The second lies below the middle, so its height
  // adds: -3 + 0.01 = -2.99. In the third, 100 plus the greatest int32_t does not fit the type and
  // has to stay at the maximum.
  const Key keys[] = {
      {2, 5, 0.5f, 204.995f},
      {0, -3, -1.0f, -2.99f},
      // Offsets from data may be anything; the sum is pinned, not wrapped to the back.
      {1, std::numeric_limits<int32_t>::max(), 0.0f, static_cast<float>(std::numeric_limits<int32_t>::max())},
  };
  auto level = scene("level", 0);
  auto thing = object("thing", level);
  auto transform = place(thing, {0, 0})->get_component<TransformComponent>();
  auto picture = sprite(thing, "red.png", 0.1f);
  for (const Key& key : keys) {
    SCOPED_TRACE(key.offset);
    // The same objects are changed between frames, so the depth must be worked out anew on each
    // render and not kept from the first.
    level->layer = key.layer;
    picture->depth_offset = key.offset;
    transform->position.y = key.y;
    render->render();
    ASSERT_EQ(graphics->render_queue.size(), 1u);
    EXPECT_FLOAT_EQ(graphics->render_queue.entries().begin()->depth, key.depth);
    // Empties the queue, so the next key again finds a single entry.
    graphics->render();
  }
}

struct Shift {
  const char* label;
  Vector2D camera;
  float p;
  Vector2D position;
  // If false, the object is a root of its own; the scene with its camera still exists but must
  // have no effect.
  bool in_scene;
  Vector2D drawn_at;
};

class RenderParallaxTest : public RenderSystemTest, public ::testing::WithParamInterface<Shift> {};

// With half parallax, x is 0.1 - 0.5 x 0.2 = 0 and y is 0 - 0.5 x (-0.2) = 0.1. A camera moving
// right therefore shifts pictures left.
INSTANTIATE_TEST_SUITE_P(
    Offsets, RenderParallaxTest,
    ::testing::Values(Shift{"full_parallax_moves_against_the_camera", {0.2f, 0.1f}, 1.0f, {0, 0}, true, {-0.2f, -0.1f}},
                      Shift{"half_parallax_moves_half_as_far", {0.2f, -0.2f}, 0.5f, {0.1f, 0}, true, {0.0f, 0.1f}},
                      Shift{"no_parallax_stays_on_screen", {0.2f, 0.1f}, 0.0f, {0.1f, 0.1f}, true, {0.1f, 0.1f}},
                      Shift{"outside_a_scene_there_is_no_camera", {0.2f, 0.1f}, 1.0f, {0.1f, 0.1f}, false,
                            {0.1f, 0.1f}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_P(RenderParallaxTest, DrawnPositionIsPositionLessParallaxTimesCamera) {
  const Shift& c = GetParam();
  auto level = scene("level", 1, c.camera);
  auto thing = object("thing", c.in_scene ? level : nullptr);
  sprite(place(thing, c.position, c.p), "green.png", 0.1f);
  clear_frame();
  // A root outside every scene is only reached when asked for.
  if (c.in_scene) {
    render->render();
  } else {
    render->render_entity(thing);
  }
  graphics->render();
  EXPECT_EQ(window->at(c.drawn_at.x, c.drawn_at.y), green);
  // Where the picture has not moved, both points are the same pixel and it is rightly green, so
  // the check for black applies only to moved cases.
  if (!(c.drawn_at == c.position)) {
    EXPECT_EQ(window->at(c.position.x, c.position.y), black);
  }
}

TEST_F(RenderSystemTest, SheetShowsItsStartFrameOpaqueAtItsScale) {
  // Three columns, two rows; the first row is the top of the picture.
  write_png(art / "sheet.png", 3, 2, {red, green, blue, yellow, magenta, white});
  // Takes the place of the standard shader of that name, since the draw finds its shader as
  // "sprite".
  graphics->load_shader(shader_from_fixture("sprite", "sheet", "sheet"));
  auto sheet = add<SpriteSheetComponent>(place(object("sheet", scene("level", 1)), {0, 0}));
  sheet->image_file = "sheet.png";
  sheet->is_visible = true;
  sheet->frame_columns = 3;
  sheet->total_frames = 6;
  sheet->scale = 0.25f;
  sheet->edge = "clamp";
  sheet->scaling_mode = "nearest";
  // Not used for drawing: a sheet is always opaque.
  sheet->alpha = 0.0f;
  // Frames count along a row and then down: with three columns, frame 2 ends the top row and frame
  // 3 starts the lower one with yellow.
  const std::pair<int32_t, Rgba> frames[] = {{0, red}, {2, blue}, {3, yellow}, {4, magenta}, {5, white}};
  for (const auto& [frame, colour] : frames) {
    SCOPED_TRACE(frame);
    sheet->start_frame = frame;
    draw_frame();
    EXPECT_EQ(window->at(0.0f, 0.0f), colour);
    // A scale of 0.25 reaches 0.125 from the centre, so 0.1 lies inside on both axes and 0.16
    // outside.
    EXPECT_EQ(window->at(0.1f, -0.1f), colour) << "the scale spans both axes";
    EXPECT_EQ(window->at(0.16f, 0.0f), black);
  }
}

TEST_F(RenderSystemTest, OnlyVisibleSpritesOfActiveEntitiesAreDrawnUnlessTheFilterAccepts) {
  auto level = scene("level", 1);
  sprite(place(object("shown", level), {-0.3f, 0.2f}), "red.png", 0.1f);
  sprite(place(object("hidden", level), {-0.1f, 0.2f}), "blue.png", 0.1f)->is_visible = false;
  auto off = object("off", level);
  sprite(place(off, {0.1f, 0.2f}), "green.png", 0.1f);
  // Its own flag is set, but it lies under an inactive parent.
  auto off_child = object("off_child", off);
  sprite(place(off_child, {0.3f, 0.2f}), "white.png", 0.1f);
  // Switched off after the child was added; the assertion below makes sure that this leaves the
  // child's own flag set, so the parent is what hides it.
  off->active = false;
  ASSERT_TRUE(off_child->active);
  // No transform: not drawn itself, but its children are.
  auto folder = object("folder", level);
  // At size 1 this picture would cover the whole window, so if it were drawn, the spots expected
  // to be black would turn blue.
  sprite(folder, "blue.png", 1.0f);
  sprite(place(object("nested", folder), {-0.3f, -0.2f}), "yellow.png", 0.1f);
  // A transform and no picture: nothing of its own to draw, but its children are.
  auto group = place(object("group", level), {0.0f, 0.0f});
  sprite(place(object("grouped", group), {0.3f, -0.2f}), "green.png", 0.1f);

  // Where each picture would appear and in which colour if it were drawn; a spot whose name is not
  // in the case's set must stay black.
  const std::map<std::string, std::pair<Vector2D, Rgba>> spots = {
      {"shown", {{-0.3f, 0.2f}, red}},       {"hidden", {{-0.1f, 0.2f}, blue}},
      {"off", {{0.1f, 0.2f}, green}},        {"off_child", {{0.3f, 0.2f}, white}},
      {"nested", {{-0.3f, -0.2f}, yellow}}, {"grouped", {{0.3f, -0.2f}, green}},
  };
  struct Case {
    const char* label;
    RenderSystem::Filter filter;
    std::set<std::string> drawn;
  };
  // The filter is asked for each entity by itself: accepting "off" does not bring in "off_child".
  // It overrides inactivity but not visibility, so "hidden" is in none of the sets, and "folder"
  // still lacks the transform it needs.
  const Case cases[] = {
      {"no filter", {}, {"shown", "nested", "grouped"}},
      {"filter accepts the inactive parent", [](std::shared_ptr<Entity> e) { return e->name == "off"; },
       {"shown", "nested", "grouped", "off"}},
      {"filter accepts everything", [](std::shared_ptr<Entity>) { return true; },
       {"shown", "nested", "grouped", "off", "off_child"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    clear_frame();
    render->render_entity(level, c.filter);
    graphics->render();
    for (const auto& [name, spot] : spots) {
      EXPECT_EQ(window->at(spot.first.x, spot.first.y), c.drawn.contains(name) ? spot.second : black) << name;
    }
  }
}

// Both depths are 1 x 100 + 7 - 0.5 / 100 = 106.995, so neither component gets an offset of its
// own from the system.
TEST_F(RenderSystemTest, SpriteAndSheetOfOneEntityQueueTwoDrawsAtOneDepth) {
  auto both = object("both", scene("other", 1));
  place(both, {0, 0.5f});
  sprite(both, "red.png", 0.1f, 7);
  auto sheet = add<SpriteSheetComponent>(both);
  sheet->image_file = "blue.png";
  sheet->is_visible = true;
  sheet->depth_offset = 7;
  sheet->edge = "clamp";
  sheet->scaling_mode = "nearest";
  render->render();
  ASSERT_EQ(graphics->render_queue.size(), 2u);
  for (const RenderEntry& entry : graphics->render_queue.entries()) EXPECT_FLOAT_EQ(entry.depth, 106.995f);
  std::set<std::string> shaders;
  for (const RenderEntry& entry : graphics->render_queue.entries()) shaders.insert(entry.shader->name);
  // A set of two names for two entries means that one draw went to each shader.
  EXPECT_EQ(shaders, (std::set<std::string>{"default", "sprite"}));
  graphics->render();
}

struct Tremor {
  const char* label;
  float trauma;
  Vector2D radius;
};

class RenderShakeTest : public RenderSystemTest, public ::testing::WithParamInterface<Tremor> {};

// Trauma 0.5 with four times the radius moves as far as trauma 1: the offset grows
// with the square of the trauma.
INSTANTIATE_TEST_SUITE_P(Trauma, RenderShakeTest,
                         ::testing::Values(Tremor{"full_trauma", 1.0f, {0.4f, 0.4f}},
                                           Tremor{"half_trauma_quadruple_radius", 0.5f, {1.6f, 1.6f}}),
                         [](const auto& info) { return std::string(info.param.label); });

// The camera and the shake are added together, and the picture moves the opposite way by their
// sum. The expected place is worked out here from the same noise that the render system reads.
TEST_P(RenderShakeTest, ShakeMovesTheSceneByParallaxWithSeededNoise) {
  const Tremor& c = GetParam();
  // Seeding comes before the search, because the search and the drawn frame must read the same
  // noise table.
  seed_perlin_noise(11);
  // A phase where both axes move far enough to see, so the case does not hang on one
  // lucky value of the table.
  float phase = 0.0f;
  Vector2D noise;
  for (float candidate = 0.05f; candidate < 20.0f; candidate += 0.05f) {
    // The horizontal noise is read along the second coordinate and the vertical along the first,
    // so one phase gives two separate values. The render system has to read the same points for
    // the expected place to match.
    noise = {perlin_noise({0.0f, candidate}), perlin_noise({candidate, 0.0f})};
    if (std::fabs(noise.x) >= 0.15f && std::fabs(noise.y) >= 0.15f) {
      phase = candidate;
      break;
    }
  }
  ASSERT_GT(phase, 0.0f) << "no usable phase in the seeded noise";

  const Vector2D camera{0.05f, 0.0f};
  auto level = scene("level", 1, camera);
  auto shake = add<ShakeComponent>(level);
  shake->trauma = c.trauma;
  shake->radius = c.radius;
  // No update runs before the frame, so the phase is still the chosen one when it is drawn.
  shake->seed = phase;
  sprite(place(object("moving", level), {0, 0}, 1.0f), "red.png", 0.05f);
  sprite(place(object("fixed", level), {0.4f, 0.4f}, 0.0f), "blue.png", 0.05f);
  draw_frame();

  // Both cases shake equally far: 1 x 1 x 0.4 and 0.5 x 0.5 x 1.6 are each 0.4.
  const float reach = c.trauma * c.trauma;
  const Vector2D drawn{-(camera.x + noise.x * reach * c.radius.x), -(camera.y + noise.y * reach * c.radius.y)};
  EXPECT_EQ(window->at(drawn.x, drawn.y), red) << "at " << drawn.x << ", " << drawn.y;
  // Noise of at least 0.15 times 0.4 moves the quad by at least 0.06 on each axis, more than its
  // half width of 0.025, so the unshaken place is sure to be uncovered.
  EXPECT_EQ(window->at(-camera.x, -camera.y), black) << "the unshaken place";
  EXPECT_EQ(window->at(0.4f, 0.4f), blue);
}

TEST_F(RenderSystemTest, UpdateAdvancesTheShakeOfEveryScene) {
  // A scene without a shake: the update has to pass over it and must not give it one, as the last
  // check confirms.
  auto calm = scene("calm", 1);
  auto loud = add<ShakeComponent>(scene("loud", 2));
  loud->trauma = 0.5f;
  loud->decay = true;
  loud->decay_rate = 1.0f;
  loud->frequency = 4.0f;
  auto quiet = add<ShakeComponent>(scene("quiet", 3));
  quiet->trauma = 0.5f;
  quiet->frequency = 2.0f;
  // Ten steps of 0.1 make one second. Decay at rate 1 would take away 1.0 in that time, so trauma
  // 0.5 has to stop at zero. The phases grow by frequency times time, to 4 and 2.
  for (int i = 0; i < 10; ++i) render->update(0.1f);
  EXPECT_FLOAT_EQ(loud->trauma, 0.0f);
  EXPECT_NEAR(loud->seed, 4.0f, 1e-4f);
  EXPECT_FLOAT_EQ(quiet->trauma, 0.5f) << "no decay: trauma stays";
  EXPECT_NEAR(quiet->seed, 2.0f, 1e-4f) << "the phase advances regardless";
  EXPECT_FALSE(calm->get_component<ShakeComponent>());
}

TEST_F(RenderSystemTest, MissingRequiredShaderSkipsItsDrawsAndIsReportedOnce) {
  auto level = scene("level", 1);
  sprite(place(object("quad", level), {-0.2f, 0}), "red.png", 0.1f);
  auto sheet = add<SpriteSheetComponent>(place(object("frame", level), {0.2f, 0}));
  sheet->image_file = "blue.png";
  sheet->is_visible = true;
  sheet->scale = 0.1f;
  sheet->edge = "clamp";
  sheet->scaling_mode = "nearest";

  for (const char* missing : {"default", "sprite"}) {
    SCOPED_TRACE(missing);
    // Puts back the shader that the pass before took out, so that exactly one is missing at a
    // time.
    load_standard_shaders();
    graphics->shaders.erase(missing);
    // A new capture for each pass, so the count below covers this pass alone.
    LogCapture capture;
    for (int frame = 0; frame < 3; ++frame) draw_frame();
    // The picture whose shader is still there must be drawn, which shows that a missing shader
    // skips its own draws and not the frame.
    EXPECT_EQ(window->at(-0.2f, 0), std::string(missing) == "default" ? black : red);
    EXPECT_EQ(window->at(0.2f, 0), std::string(missing) == "sprite" ? black : blue);
    const std::string message = "Shader " + std::string(missing) + " is not registered; its draws are skipped";
    const std::string text = capture.text();
    ASSERT_THAT(text, HasSubstr(message));
    EXPECT_EQ(text.find(message), text.rfind(message));
  }
}

TEST_F(RenderSystemTest, DayValueComesFromTheDaySystemOnceInitialized) {
  EXPECT_EQ(current_day_value(), std::nullopt) << "no day system";
  // Installs the hook through which the renderer asks for the day value. No day system exists yet,
  // so the hook is present but gives no value.
  render->initialize();
  ASSERT_TRUE(graphics_hooks().day_value);
  EXPECT_EQ(graphics_hooks().day_value(), std::nullopt);

  // Registered after the hook was installed, so the hook must look the system up when it is called
  // and not remember that there was none.
  register_type<DayStandIn>("game");
  auto day = Engine::create<DayStandIn>().lock();
  ASSERT_TRUE(day);
  day->changes = 5;
  day->progress = 0.25f;
  // Whole days plus the progress of the current one: five changes count as one day, giving 1 +
  // 0.25. The fallback of -1 turns a missing value into a failed comparison.
  EXPECT_FLOAT_EQ(graphics_hooks().day_value().value_or(-1.0f), 1.25f);
  day->changes = 3;
  EXPECT_FLOAT_EQ(graphics_hooks().day_value().value_or(-1.0f), 0.25f) << "three changes are not yet a day";
}

// A sprite keeps what its names resolved to between frames; whatever changes them (a
// new picture name, the picture loaded again under its name, a new edge or scaling
// mode) must show in the very next frame.
TEST_F(RenderSystemTest, KeptTextureBindingFollowsEveryChangeOfTheNames) {
  // The same sprite is used throughout and a frame is drawn first, so there is a kept binding that
  // each later change has to replace.
  auto thing = place(object("thing", scene("level", 1)), {0, 0});
  auto picture = sprite(thing, "red.png", 0.4f);
  draw_frame();
  ASSERT_EQ(window->at(0, 0), red);

  picture->image_file = "blue.png";
  draw_frame();
  EXPECT_EQ(window->at(0, 0), blue) << "another picture name";

  make_texture("blue.png", green);
  graphics->load_texture("blue.png");
  draw_frame();
  EXPECT_EQ(window->at(0, 0), green) << "the picture loaded again under its name";

  // Asks for the texture by name on each call, so the id is current even after the picture was
  // loaded again.
  auto wrap_of = [&](const std::string& name) {
    GLint value = 0;
    glGetTextureParameteriv(graphics->get_texture(name)->id, GL_TEXTURE_WRAP_S, &value);
    return value;
  };
  auto filter_of = [&](const std::string& name) {
    GLint value = 0;
    glGetTextureParameteriv(graphics->get_texture(name)->id, GL_TEXTURE_MAG_FILTER, &value);
    return value;
  };
  // These settings belong to the texture itself, so after a frame they show what the last draw
  // using it asked for.
  EXPECT_EQ(wrap_of("blue.png"), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(filter_of("blue.png"), GL_NEAREST);
  picture->edge = "wrap";
  picture->scaling_mode = "linear";
  draw_frame();
  EXPECT_EQ(wrap_of("blue.png"), GL_REPEAT);
  EXPECT_EQ(filter_of("blue.png"), GL_LINEAR);

  // Two sprites of one picture with other settings each set theirs for their own draw.
  auto other = sprite(place(object("other", scene("later", 2)), {0.3f, 0}), "blue.png", 0.1f);
  other->edge = "clamp";
  draw_frame();
  EXPECT_EQ(wrap_of("blue.png"), GL_CLAMP_TO_EDGE) << "the later draw's setting";
  EXPECT_EQ(window->at(0, 0), green);
  EXPECT_EQ(window->at(0.3f, 0), green);
}

}  // namespace
}  // namespace Corvale::testing
