/*
 * Swaps the normal and hover pictures of a button's sprites while the button is shown as hovered,
 * and swaps them back afterwards. One map records which sprites each shown button covers; the
 * other keeps each covered sprite's original pair and how many buttons cover it. Showing adds
 * covers, hiding or a button's death releases them, and the last release restores the pair.
 */
#include "systems/hover_pictures.hpp"

#include "components/sprite_component.hpp"
#include "core/ecs/game_object.hpp"

#include <algorithm>
#include <utility>

namespace Corvale {

namespace {

bool holds_pair(const SpriteComponent& sprite, const std::string& image_file, const std::string& hover) {
  return sprite.image_file == image_file && sprite.hover == hover;
}

}  // namespace

void HoverPictures::show(const std::shared_ptr<GameObject>& button) {
  if (!button) return;
  forget_expired();
  if (buttons_.count(button)) return;

  std::vector<SpriteKey> covered;
  const auto cover = [&covered](const std::shared_ptr<Entity>& entity) {
    if (!entity) return;
    auto sprite = entity->get_component<SpriteComponent>();
    if (!sprite || sprite->hover.empty()) return;
    const SpriteKey key = sprite;
    // Weak pointers have no equality; two that neither order before the other share one owner.
    // This lists a sprite once per button.
    const auto same = [&key](const SpriteKey& other) { return !key.owner_before(other) && !other.owner_before(key); };
    if (std::none_of(covered.begin(), covered.end(), same)) covered.push_back(key);
  };
  cover(button);
  button->for_each_child(cover);

  for (const SpriteKey& key : covered) {
    auto sprite = key.lock();
    Swapped& swapped = sprites_[key];
    // Only the first cover swaps. With two buttons over one sprite the count goes to 2; hiding one
    // leaves 1 and the hover picture, hiding the other restores it.
    if (swapped.covers++ > 0) continue;
    swapped.image_file = sprite->image_file;
    swapped.hover = sprite->hover;
    std::swap(sprite->image_file, sprite->hover);
  }
  // Marked even when no sprite has a hover picture, so that its hide pairs with it.
  buttons_.emplace(button, std::move(covered));
}

void HoverPictures::hide(const std::shared_ptr<GameObject>& button) {
  if (!button) return;
  auto found = buttons_.find(button);
  if (found != buttons_.end()) {
    const std::vector<SpriteKey> covered = std::move(found->second);
    buttons_.erase(found);
    for (const SpriteKey& sprite : covered) release(sprite);
  }
  forget_expired();
}

bool HoverPictures::shown(const std::shared_ptr<GameObject>& button) const {
  return button && buttons_.count(button) != 0;
}

// Runs the call while the sprites hold their original pairs: one swapped from a/b to b/a reads a/b
// during the call and b/a again after it.
void HoverPictures::with_unswapped_pictures(const std::function<void()>& call) {
  forget_expired();
  std::vector<std::pair<std::shared_ptr<SpriteComponent>, Swapped>> put_back;
  for (const auto& [key, swapped] : sprites_) {
    auto sprite = key.lock();
    // A pair that someone changed since the swap is theirs: it is written as it is.
    if (!sprite || !holds_pair(*sprite, swapped.hover, swapped.image_file)) continue;
    sprite->image_file = swapped.image_file;
    sprite->hover = swapped.hover;
    put_back.emplace_back(std::move(sprite), swapped);
  }
  if (call) call();
  for (const auto& [sprite, swapped] : put_back) {
    // A button that the call hid keeps its sprite unswapped.
    if (!sprites_.count(SpriteKey(sprite))) continue;
    // If the call hid and showed the button again, the sprite is already swapped; a second swap
    // here would undo that.
    if (!holds_pair(*sprite, swapped.image_file, swapped.hover)) continue;
    sprite->image_file = swapped.hover;
    sprite->hover = swapped.image_file;
  }
}

void HoverPictures::release(const SpriteKey& key) {
  auto found = sprites_.find(key);
  // A dead sprite's entry may already have been dropped while a living button still lists it.
  if (found == sprites_.end()) return;
  if (--found->second.covers > 0) return;
  const Swapped swapped = std::move(found->second);
  sprites_.erase(found);
  auto sprite = key.lock();
  // Only the swap that show made is undone; a pair changed since then is left alone.
  if (sprite && holds_pair(*sprite, swapped.hover, swapped.image_file)) {
    sprite->image_file = swapped.image_file;
    sprite->hover = swapped.hover;
  }
}

void HoverPictures::forget_expired() {
  for (auto it = buttons_.begin(); it != buttons_.end();) {
    if (!it->first.expired()) {
      ++it;
      continue;
    }
    const std::vector<SpriteKey> covered = std::move(it->second);
    it = buttons_.erase(it);
    // A dead button's sprites can outlive it, so their covers are released here, before the loop
    // below drops the dead sprites.
    for (const SpriteKey& sprite : covered) release(sprite);
  }
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    it = it->first.expired() ? sprites_.erase(it) : std::next(it);
  }
}

}  // namespace Corvale
