/*
 * Checks how a cloud keeps particles as runs of 25 floats in its mesh, when it overwrites an
 * expired one instead of growing, and which ones reach the screen. The recycling tests run without
 * a window and feed add_particle() a settable time through the graphics hooks. The draw tests use
 * the hidden window and follow a cloud from get_cloud() through the render queue to pixels.
 */
#include "gl/gl_context_fixture.hpp"

namespace Corvale::testing {
namespace {

Particle particle_at(Vector2D where, float birth, float lifespan) {
  Particle particle;
  particle.birth = birth;
  particle.lifespan = lifespan;
  particle.location = particle.location_target = where;
  return particle;
}

TEST(ParticleTest, AppendsItsTwentyFiveFieldsInOrder) {
  Particle particle;
  particle.birth = 1;
  particle.location = {4, 5};
  particle.hsv_target = {21, 22, 23};
  particle.opacity_target = 25;
  // One element in front shows that append_to() adds rather than overwrites, and makes out[n] the
  // n-th field counted from 1. The values set above equal their positions: location 4, 5 is found
  // at out[4] and out[5].
  std::vector<float> out{-1.0f};
  particle.append_to(out);
  ASSERT_EQ(out.size(), 26u);
  EXPECT_EQ(out[1], 1.0f);
  EXPECT_EQ(out[3], 1.0f) << "loop count";
  EXPECT_EQ(out[4], 4.0f);
  EXPECT_EQ(out[5], 5.0f);
  EXPECT_EQ(out[8], 1.0f) << "scale";
  EXPECT_EQ(out[21], 21.0f);
  EXPECT_EQ(out[25], 25.0f);
}

class CloudRecyclingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics_hooks() = {};
    graphics_hooks().game_time = [this] { return std::optional<float>(now); };
  }
  // The time hook holds this fixture's address, so it must be gone before the fixture is.
  void TearDown() override { graphics_hooks() = {}; }

  // A cloud at the size where growth stops being free.
  void fill(Cloud& cloud, float birth, float lifespan) {
    for (int i = 0; i < 4001; ++i) cloud.add_particle(particle_at({}, birth, lifespan));
  }

  float now = 12.0f;
};

TEST_F(CloudRecyclingTest, NewCloudTakesItsNameAsTextureAndHasNoShader) {
  Cloud cloud("sparkles");
  EXPECT_EQ(cloud.texture_name, "sparkles");
  EXPECT_EQ(cloud.shader_name, "");
  EXPECT_EQ(cloud.frames, 1u);
  EXPECT_EQ(cloud.columns, 1u);
  EXPECT_EQ(cloud.mesh->components, 25u);
  EXPECT_EQ(cloud.mesh->mode, Mesh::points);
  EXPECT_TRUE(cloud.mesh->dynamic);
}

TEST_F(CloudRecyclingTest, LargeCloudReusesOnlyExpiredSlots) {
  struct Case {
    const char* label;
    float now;
    std::size_t floats_after;
    uint32_t cursor_after;
  };
  // Every particle was born at 10 and lives 2 s: expired only strictly after 12.
  const Case cases[] = {{"alive_at_exactly_the_end", 12.0f, 4002 * 25, 500},
                        {"expired_just_after", 12.001f, 4001 * 25, 100}};
  // The cursor counts floats: the fifth particle starts at 4 * 25 = 100, where the cursor stands
  // when that slot is reused. With nothing expired it ends at 500 and the newcomer is appended as
  // particle 4002.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Cloud cloud("c");
    // At time 10 each particle is still alive, so filling reuses none of the 4001 slots.
    now = 10.0f;
    fill(cloud, 10.0f, 2.0f);
    ASSERT_EQ(cloud.mesh->vertices.size(), 4001u * 25);
    now = c.now;
    Particle newcomer = particle_at({7, 7}, c.now, 1.0f);
    cloud.add_particle(newcomer);
    EXPECT_EQ(cloud.mesh->vertices.size(), c.floats_after);
    EXPECT_EQ(cloud.recycle_cursor, c.cursor_after);
    if (c.floats_after == 4001u * 25) {
      // Location x is the fourth field, hence offset 3 within the particle.
      EXPECT_EQ(cloud.mesh->vertices[100 + 3], 7.0f) << "the fifth particle was replaced";
    }
  }
}

TEST_F(CloudRecyclingTest, ParticlesWithoutAnEngineAreDropped) {
  graphics_hooks().game_time = nullptr;
  Cloud cloud("c");
  cloud.add_particle(Particle{});
  EXPECT_TRUE(cloud.mesh->vertices.empty());
  EXPECT_TRUE(cloud.mesh->dirty);
}

class CloudDrawTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // GlTest::SetUp() clears the hooks and the shader library, so the shaders and the time hook
    // have to come after it.
    load_standard_shaders();
    graphics->load_shader(shader_from_fixture("points", "points", "points", "points"));
    graphics_hooks().game_time = [] { return std::optional<float>(5.0f); };
    make_texture("spark.png", white);
  }
};

TEST_F(CloudDrawTest, LiveParticlesDrawAndOthersDoNot) {
  auto cloud = graphics->get_cloud("spark.png");
  EXPECT_EQ(graphics->get_cloud("spark.png"), cloud);
  cloud->shader_name = "points";
  cloud->depth = 3;
  struct Case {
    const char* label;
    Vector2D where;
    float birth;
    float lifespan;
    Rgba expected;
  };
  // At time 5 the lifetimes are 4 to 6, 1 to 3 and 6 to 8, so one particle shows. Each has its own
  // quadrant; (-0.25, 0.25) reads pixel (16, 48).
  const Case cases[] = {{"alive", {-0.25f, 0.25f}, 4.0f, 2.0f, white},
                        {"expired", {0.25f, 0.25f}, 1.0f, 2.0f, black},
                        {"not_yet_born", {-0.25f, -0.25f}, 6.0f, 2.0f, black}};
  for (const Case& c : cases) cloud->add_particle(particle_at(c.where, c.birth, c.lifespan));

  clear_frame();
  graphics->draw_cloud("spark.png");
  graphics->draw_cloud("no such cloud");
  ASSERT_EQ(graphics->render_queue.size(), 1u);
  EXPECT_EQ(graphics->render_queue.entries().begin()->depth, 3.0f);
  graphics->render();
  for (const Case& c : cases) EXPECT_EQ(window->at(c.where.x, c.where.y), c.expected) << c.label;
  EXPECT_EQ(cloud->mesh->vertices.size(), 3u * 25) << "drawing never removes particles";
}

TEST_F(CloudDrawTest, CloudWithoutShaderOrTextureIsNotDrawn) {
  graphics->get_cloud("spark.png");  // no shader yet
  auto unseen = graphics->get_cloud("missing.png");
  unseen->shader_name = "points";
  graphics->draw_cloud("spark.png");
  graphics->draw_cloud("missing.png");
  EXPECT_TRUE(graphics->render_queue.empty());
  std::vector<std::string> names;
  graphics->for_each_cloud([&](const std::string& name) { names.push_back(name); });
  // The names come in alphabetical order: missing.png is first although it was created second.
  EXPECT_EQ(names, (std::vector<std::string>{"missing.png", "spark.png"}));
}

}  // namespace
}  // namespace Corvale::testing
