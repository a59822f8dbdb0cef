#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvale {

class GameObject;
class SpriteComponent;

// The hover pictures of buttons: the one routine by which the UI system swaps them in
// on hover enter and out on hover exit, and by which the cursor system puts them back
// when a hovered object leaves it.
//
// A button is marked "hover shown" once; showing it again, or hiding it when it is not
// shown, changes nothing, so events that arrive late or twice cannot leave a pair
// swapped. Showing swaps "image_file" and "hover" of the button's sprite and of its
// direct children's sprites, each only where "hover" is not empty, and keeps the
// unswapped pair; hiding puts that pair back. A sprite covered by two shown buttons (a
// child that is a button itself) is swapped once and put back when the last of them
// hides.
class HoverPictures {
 public:
  void show(const std::shared_ptr<GameObject>& button);
  void hide(const std::shared_ptr<GameObject>& button);
  bool shown(const std::shared_ptr<GameObject>& button) const;

  // Runs the call with every swapped sprite showing its unswapped pair, then swaps them
  // in again: a save made inside writes the pictures the data means, not the hover.
  void with_unswapped_pictures(const std::function<void()>& call);

 private:
  struct Swapped {
    int covers = 0;  // shown buttons that cover this sprite
    std::string image_file;  // the unswapped pair
    std::string hover;
  };
  using SpriteKey = std::weak_ptr<SpriteComponent>;
  using ButtonKey = std::weak_ptr<GameObject>;

  void release(const SpriteKey& sprite);
  // Drops the marks of buttons and sprites that are gone.
  void forget_expired();

  std::map<ButtonKey, std::vector<SpriteKey>, std::owner_less<ButtonKey>> buttons_;
  std::map<SpriteKey, Swapped, std::owner_less<SpriteKey>> sprites_;
};

}  // namespace Corvale
