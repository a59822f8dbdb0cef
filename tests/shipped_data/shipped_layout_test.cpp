// Where the shipped game's pictures and buttons land, on every screen the flow shows,
// for every screen shape from 4:3 to 21:9. The window is 1 unit high and as wide as
// its shape, so a 5:4 screen shows |x| <= 0.625 and a 21:9 one |x| <= 1.185: what a
// player uses must fit the narrow shapes, and what fills the back must cover the wide
// ones. The game is loaded through the engine itself, so archetypes, parents and
// defaults are the ones the program builds; pictures are sized by the renderer's rule.
#include "shipped_data/shipped_data.hpp"

#include "components/collider_component.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/text_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/graphics/picture_size.hpp"
#include "editor/type_lists.hpp"
#include "game/systems/achievement_system.hpp"
#include "game/systems/flow_groups.hpp"
#include "game/systems/mirel_animation_system.hpp"
#include "game/systems/mirel_movement_system.hpp"
#include "support/engine_probe.hpp"
#include "support/temp_home.hpp"
#include "systems/text_system.hpp"
#include "utility/enums.hpp"

#include <SOIL/SOIL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace Corvale::testing {
namespace {

// What every screen shape shows: 4:3 and 5:4 screens are the narrowest (|x| <= 0.625),
// and a margin keeps buttons off the very edge.
constexpr float safe_x = 0.6f - 0.01f;
constexpr float safe_y = 0.5f - 0.01f;
// The widest shape, 21:9 (2560 x 1080 shows |x| <= 1.185).
constexpr float wide_x = 1.19f;
// What a 5:4 screen shows, for the scenery the player must see but does not press.
constexpr float narrow_x = 0.625f;

struct Box {
  float left, bottom, right, top;
};

std::string text_of(const Box& box) {
  return fmt::format("x [{:.3f}, {:.3f}], y [{:.3f}, {:.3f}]", box.left, box.right, box.bottom, box.top);
}

// What must fill the back: pictures that cover the whole screen, and bands (the
// mountains) that need only reach both sides.
enum class Cover { screen, sides };
const std::map<std::string, Cover> backgrounds = {
    {"sky", Cover::screen},
    {"night_sky", Cover::screen},
    {"clouds", Cover::screen},
    {"splash_backdrop", Cover::screen},
    {"credits_backdrop", Cover::screen},
    {"letter_backdrop", Cover::screen},
    {"atmospheric_scattering", Cover::screen},
    {"overlay_solid", Cover::screen},
    {"loading_sky_art", Cover::sides},
    {"mountains_far", Cover::sides},
    {"mountains_near", Cover::sides}};

// Placed at run time rather than where the data puts them; checked on their own below.
const std::set<std::string> placed_at_run_time = {
    "cursor",                     // follows the pointer
    "mirel",                      // walks in from her start and stands at the corners
    "credits_text",               // rolls up through the screen
    "credits_text_destination"};  // where the roll ends

// The floating island: wider than a 4:3 screen on purpose. What on it matters (the
// grid, the corners, the drobble) is checked as objects of its own.
const std::set<std::string> scenery = {"garden_ground"};

struct Screen {
  std::string name;
  // Each scene with the camera offset it rests at on this screen.
  std::vector<std::pair<std::string, Vector2D>> scenes;
};

std::vector<Screen> screens() {
  const game::FlowGroups groups = game::FlowGroups::build();
  std::vector<Screen> all;
  const auto add = [&](const std::string& name, const Composition& group, const std::vector<std::string>& menus = {}) {
    Screen screen{name, {}};
    for (const std::string& scene : group.scenes) screen.scenes.emplace_back(scene, group.position);
    for (const std::string& scene : menus) screen.scenes.emplace_back(scene, Vector2D{});
    all.push_back(screen);
  };
  add("splash", game::logo_group());
  add("loading", game::loading_group(), {"loading_cloud_layer"});
  add("title", groups.title_with_quit);
  add("letter", groups.letter);
  add("garden", groups.garden_with_ui);
  add("pause", groups.pause_with_quit, {"menu_audio", "menu_controls"});
  add("ending", groups.ending);
  add("credits", groups.credits);
  // Over every screen: the debug panel and the pointer's layer.
  add("every", Composition{"every", {}, {}}, {"debug_overlay", "overlay"});
  return all;
}

std::optional<Vector2D> png_size(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
  if (head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return std::nullopt;
  const auto big = [&](int at) {
    return static_cast<float>((uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) |
                              (uint32_t{head[at + 2]} << 8) | uint32_t{head[at + 3]});
  };
  return Vector2D{big(16), big(20)};
}

class ShippedLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new TempHome();
    // The engine reads its scenes from the data folder beside the program; the data
    // check's save points that link at copies of its own and takes it away after.
    data_link_ = fs::read_symlink("/proc/self/exe").parent_path() / "data";
    std::error_code error;
    if (fs::is_symlink(data_link_, error)) fs::remove(data_link_, error);
    fs::create_directory_symlink(Shipped::get().data, data_link_, error);
    if (error) ADD_FAILURE() << "cannot link " << data_link_ << " to the shipped data: " << error.message();
    Engine::destroy_instance();
    engine_ = Engine::get().lock();
    install_type_lists();
    const fs::path config = home_->path() / "engine.jsonc";
    std::ofstream(config) << fmt::format(R"({{ "ecs": "{}", "game_json": "{}" }})",
                                         (Shipped::get().data / "engine/core/ecs.json").string(),
                                         (Shipped::get().data / "game/game.json").string());
    engine_->settings.config_path = config.string();
    EngineProbe::on_start(*engine_);
    EngineProbe::on_load(*engine_);
  }
  static void TearDownTestSuite() {
    engine_.reset();
    Engine::destroy_instance();
    delete home_;
    home_ = nullptr;
    std::error_code error;
    if (fs::is_symlink(data_link_, error)) fs::remove(data_link_, error);
  }

  // The world size of a picture, or nothing (and a failure) when it does not read.
  static std::optional<Vector2D> pixels_of(const std::string& where, const std::string& image) {
    auto size = png_size(Shipped::get().art / image);
    if (!size) ADD_FAILURE() << where << ": the picture " << image << " does not read";
    return size;
  }

  static std::optional<Box> sheet_box(const std::string& where, const SpriteSheetComponent& sheet, Vector2D at,
                                      float rotation) {
    auto pixels = pixels_of(where, sheet.image_file);
    if (!pixels) return std::nullopt;
    const Vector2D size = picture_size({sheet.scale, sheet.scale}, frame_pixels(*pixels, sheet.frame_columns,
                                                                                  sheet.total_frames));
    const WorldBox box = drawn_box(at, size, rotation);
    return Box{box.left, box.bottom, box.right, box.top};
  }

  static std::optional<Box> sprite_box(const std::string& where, const std::string& image, Vector2D scale, Vector2D at,
                                       float rotation) {
    auto pixels = pixels_of(where, image);
    if (!pixels) return std::nullopt;
    const WorldBox box = drawn_box(at, picture_size(scale, *pixels), rotation);
    return Box{box.left, box.bottom, box.right, box.top};
  }

  // Every box the entity shows or answers the pointer with, each with what it is.
  static std::vector<std::pair<std::string, Box>> boxes_of(Entity& entity, Vector2D camera) {
    std::vector<std::pair<std::string, Box>> boxes;
    auto transform = entity.get_component<TransformComponent>();
    if (!transform) return boxes;
    // The render system draws at the position less the parallax share of the camera.
    const Vector2D drawn = transform->position - camera * transform->p;
    if (auto sprite = entity.get_component<SpriteComponent>(); sprite && sprite->is_visible) {
      if (auto box = sprite_box(entity.name, sprite->image_file, sprite->scale, drawn, transform->r)) {
        boxes.emplace_back("picture " + sprite->image_file, *box);
      }
    }
    if (auto sheet = entity.get_component<SpriteSheetComponent>(); sheet && sheet->is_visible) {
      if (auto box = sheet_box(entity.name, *sheet, drawn, transform->r)) boxes.emplace_back("sheet " + sheet->image_file, *box);
    }
    if (auto collider = entity.get_component<ColliderComponent>()) {
      // The pointer is tested against the position itself, without parallax.
      const Vector2D centre = transform->position + collider->origin;
      const Vector2D half = collider->shape == ColliderShape::circle ? Vector2D{collider->radius.x, collider->radius.x}
                                                                      : collider->radius;
      boxes.emplace_back("collider", Box{centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y});
    }
    return boxes;
  }

  static bool inside(const Box& box, float x, float y) {
    return box.left >= -x && box.right <= x && box.bottom >= -y && box.top <= y;
  }

  // The entities of a scene, the scene itself included.
  static std::vector<std::shared_ptr<Entity>> entities_of(const std::string& scene) {
    std::vector<std::shared_ptr<Entity>> found;
    engine_->for_each_entity([&](std::shared_ptr<Entity> entity) {
      const Entity* top = entity->top_ancestor();
      if (top && top->name == scene) found.push_back(entity);
    });
    return found;
  }

  static TempHome* home_;
  static std::shared_ptr<Engine> engine_;
  static fs::path data_link_;
};

TempHome* ShippedLayout::home_ = nullptr;
std::shared_ptr<Engine> ShippedLayout::engine_;
fs::path ShippedLayout::data_link_;

TEST_F(ShippedLayout, TheGameIsLoaded) {
  ASSERT_TRUE(engine_->get_scene("level_garden_ui").lock());
  ASSERT_TRUE(engine_->get_entity("pause_button").lock());
  for (const Screen& screen : screens()) {
    for (const auto& [scene, camera] : screen.scenes) EXPECT_TRUE(engine_->get_scene(scene).lock()) << scene;
  }
}

TEST_F(ShippedLayout, WhatAPlayerUsesOrMustSeeFitsTheNarrowestScreen) {
  std::set<std::string> checked;
  for (const Screen& screen : screens()) {
    for (const auto& [scene, camera] : screen.scenes) {
      // A group resting away from the origin shows its scenes from elsewhere on purpose
      // (the loading screen looks at the sky above the title): only its backdrops count.
      if (!(camera == Vector2D{}) || !checked.insert(scene).second) continue;
      for (const auto& entity : entities_of(scene)) {
        if (backgrounds.count(entity->name) || placed_at_run_time.count(entity->name) || scenery.count(entity->name)) {
          continue;
        }
        std::string outside;
        for (const auto& [what, box] : boxes_of(*entity, camera)) {
          if (!inside(box, safe_x, safe_y)) outside += fmt::format("; its {} spans {}", what, text_of(box));
        }
        EXPECT_TRUE(outside.empty()) << entity->name << " (scene " << scene << ") on the " << screen.name << " screen"
                                     << outside << fmt::format(", outside |x| <= {:.2f}, |y| <= {:.2f}", safe_x, safe_y)
                                     << " (what a 5:4 or 4:3 screen shows, less a margin)";
      }
    }
  }
}

TEST_F(ShippedLayout, BackdropsCoverTheWidestScreen) {
  std::set<std::string> seen;
  for (const Screen& screen : screens()) {
    // Every screen stands on a backdrop of its own, or its sides would show black.
    bool backed = screen.name == "every";
    for (const auto& [scene, camera] : screen.scenes) {
      for (const auto& entity : entities_of(scene)) {
        auto cover = backgrounds.find(entity->name);
        if (cover == backgrounds.end()) continue;
        seen.insert(entity->name);
        for (const auto& [what, box] : boxes_of(*entity, camera)) {
          // A band out of sight on this screen (the mountains under the loading sky) needs nothing.
          if (box.top < -0.5f || box.bottom > 0.5f) continue;
          const bool sides = box.left <= -wide_x && box.right >= wide_x;
          const bool whole = sides && box.bottom <= -0.5f && box.top >= 0.5f;
          backed = backed || (cover->second == Cover::screen && whole);
          EXPECT_TRUE(cover->second == Cover::screen ? whole : sides)
              << entity->name << " (scene " << scene << ") on the " << screen.name << " screen: its " << what
              << " spans " << text_of(box) << fmt::format("; it must reach |x| >= {:.2f}", wide_x)
              << (cover->second == Cover::screen ? " and |y| >= 0.5" : "") << " (a 21:9 screen)";
        }
      }
    }
    EXPECT_TRUE(backed) << "nothing covers the " << screen.name << " screen from side to side (|x| <= "
                        << fmt::format("{:.2f}", wide_x) << ", |y| <= 0.5)";
  }
  for (const auto& [name, cover] : backgrounds) EXPECT_TRUE(seen.count(name)) << name << " is on no screen";
}

TEST_F(ShippedLayout, MirelAtEveryCornerStaysOnANarrowScreen) {
  auto animation = Engine::get_system<game::MirelAnimationSystem>().lock();
  auto movement = Engine::get_system<game::MirelMovementSystem>().lock();
  auto components = lookup::registry("component");
  ASSERT_TRUE(animation && movement && components);
  std::set<std::string> sheets;
  for (const auto& [from, targets] : animation->state_transitions) {
    for (const auto& [to, directions] : targets) {
      for (const auto& [direction, sheet] : directions) sheets.insert(sheet);
    }
  }
  ASSERT_FALSE(sheets.empty());
  std::set<std::string> corners;
  for (const auto& [action, corner] : movement->mappings) corners.insert(corner_to_name.at(corner));
  ASSERT_EQ(corners.size(), 4u);
  for (const std::string& corner : corners) {
    auto object = engine_->get_entity(corner).lock();
    ASSERT_TRUE(object) << corner;
    auto transform = object->get_component<TransformComponent>();
    ASSERT_TRUE(transform) << corner;
    for (const std::string& name : sheets) {
      auto sheet = std::dynamic_pointer_cast<SpriteSheetComponent>(components->get_archetype(name).lock());
      ASSERT_TRUE(sheet) << name;
      if (auto box = sheet_box(name, *sheet, transform->position, 0.0f)) {
        EXPECT_TRUE(inside(*box, narrow_x, 0.5f))
            << "mirel with " << name << " at " << corner << " spans " << text_of(*box) << ", outside what a 5:4 screen "
            << fmt::format("shows (|x| <= {:.3f})", narrow_x);
      }
    }
  }
}

TEST_F(ShippedLayout, TheCreditsRollWithinTheNarrowestScreen) {
  auto text = engine_->get_entity("credits_text").lock();
  ASSERT_TRUE(text);
  const auto boxes = boxes_of(*text, {});
  ASSERT_EQ(boxes.size(), 1u);
  // It rolls up through the screen, so only its width has to fit.
  const Box box = boxes[0].second;
  EXPECT_TRUE(box.left >= -safe_x && box.right <= safe_x)
      << "the credits text spans " << text_of(box) << fmt::format(", wider than |x| <= {:.2f}", safe_x);
}

TEST_F(ShippedLayout, GardenStickersFitTheNarrowestScreen) {
  auto achievements = Engine::get_system<game::AchievementSystem>().lock();
  ASSERT_TRUE(achievements);
  for (const auto& [name, record] : achievements->achievements) {
    if (record.is_drobble()) {
      // The drobble's record places its appearance; the drobble itself is "garden_zidedid".
      EXPECT_TRUE(inside(Box{record.position.x, record.position.y, record.position.x, record.position.y}, safe_x, safe_y))
          << name << ": the drobble appears at x " << record.position.x << ", y " << record.position.y;
      continue;
    }
    if (auto box = sprite_box(name, record.image, record.scale, record.position, 0.0f)) {
      EXPECT_TRUE(inside(*box, safe_x, safe_y))
          << "the sticker of " << name << " (scene " << record.scene << ") spans " << text_of(*box)
          << fmt::format(", outside |x| <= {:.2f}, |y| <= {:.2f}", safe_x, safe_y);
    }
  }
}

TEST_F(ShippedLayout, EveryGlyphRowReadsFromLeftToRight) {
  auto text = Engine::get_system<TextSystem>().lock();
  ASSERT_TRUE(text);
  // counter name -> alignment key -> offset -> the x of each glyph object there.
  std::map<std::string, std::map<std::string, std::map<int32_t, std::vector<std::pair<std::string, float>>>>> rows;
  engine_->for_each_entity([&](std::shared_ptr<Entity> entity) {
    auto glyph = entity->get_component<TextComponent>();
    auto transform = entity->get_component<TransformComponent>();
    if (!glyph || !transform) return;
    rows[glyph->property][glyph->align_key][glyph->offset].emplace_back(entity->name, transform->position.x);
    if (auto sheet = entity->get_component<SpriteSheetComponent>()) {
      EXPECT_TRUE(text->fonts.count(sheet->image_file))
          << entity->name << " shows " << sheet->image_file << ", for which the text system has no font";
    }
  });
  ASSERT_FALSE(rows.empty());
  for (const auto& [counter, groups] : rows) {
    for (const auto& [key, offsets] : groups) {
      // The text system writes a group's characters from offset 0 on: a higher offset
      // is a later character, so it must stand further right.
      const std::pair<std::string, float>* left = nullptr;
      for (const auto& [offset, glyphs] : offsets) {
        for (const auto& glyph : glyphs) {
          if (left) {
            EXPECT_LT(left->second, glyph.second)
                << "counter " << counter << ", row " << key << ": " << glyph.first << " (offset " << offset
                << ") stands at x " << glyph.second << ", not right of " << left->first << " at x " << left->second;
          }
        }
        left = &glyphs.back();
      }
    }
  }
}

// The tutorial hides the inventory until its third harvest; its hint shows in the
// inventory's place meanwhile. Drawn under the inventory's opaque panel, the hint is
// gone whenever the inventory shows, outside the tutorial too, with no rule of its own.
TEST_F(ShippedLayout, TheTutorialHintLiesUnderTheInventorysOpaquePanel) {
  auto hint = engine_->get_entity("tutorial_hint").lock();
  auto inventory = engine_->get_entity("inventory").lock();
  ASSERT_TRUE(hint && inventory);
  for (auto up = hint->get_parent().lock(); up; up = up->get_parent().lock()) {
    EXPECT_NE(up->name, "inventory") << "the hint would hide with the inventory";
    EXPECT_NE(up->name, "water_button") << "the hint would hide with the water button";
  }
  auto hint_sprite = hint->get_component<SpriteComponent>();
  auto panel = inventory->get_component<SpriteComponent>();
  ASSERT_TRUE(hint_sprite && panel);
  EXPECT_LT(hint_sprite->depth_offset, panel->depth_offset) << "the hint must draw under the panel";
  EXPECT_EQ(hint->top_ancestor(), inventory->top_ancestor()) << "one scene, so the depth offsets compare";
  const auto hint_boxes = boxes_of(*hint, {});
  const auto panel_boxes = boxes_of(*inventory, {});
  ASSERT_EQ(hint_boxes.size(), 1u);
  ASSERT_EQ(panel_boxes.size(), 1u);
  const Box covered = hint_boxes[0].second;
  const Box board = panel_boxes[0].second;
  // Every pixel of the panel over the hint's rectangle must be opaque.
  int width = 0, height = 0, channels = 0;
  const fs::path picture = Shipped::get().art / panel->image_file;
  unsigned char* pixels = SOIL_load_image(picture.string().c_str(), &width, &height, &channels, SOIL_LOAD_RGBA);
  ASSERT_TRUE(pixels) << picture;
  const auto column = [&](float x) { return (x - board.left) / (board.right - board.left) * static_cast<float>(width); };
  const auto row = [&](float y) { return (board.top - y) / (board.top - board.bottom) * static_cast<float>(height); };
  int seen = 0;
  int clear = 0;
  for (int y = static_cast<int>(row(covered.top)); y <= static_cast<int>(row(covered.bottom)); ++y) {
    for (int x = static_cast<int>(column(covered.left)); x <= static_cast<int>(column(covered.right)); ++x) {
      ++seen;
      const bool inside_picture = x >= 0 && y >= 0 && x < width && y < height;
      if (!inside_picture || pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3] < 255) ++clear;
    }
  }
  SOIL_free_image_data(pixels);
  EXPECT_GT(seen, 0);
  EXPECT_EQ(clear, 0) << "the hint spans " << text_of(covered) << "; " << clear << " of the " << seen
                      << " panel pixels over it are not opaque (the panel spans " << text_of(board) << ")";
}

}  // namespace
}  // namespace Corvale::testing
