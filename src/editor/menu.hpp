#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Corvale::editor {

// One entry of a menu. The name "-" makes the entry a separator line.
struct MenuItem {
  std::string name;
  // Shown while the pointer rests on the entry; empty for none.
  std::string tooltip;
  // The text of a modal dialog shown before the action runs; empty to act at once.
  std::string confirmation;
  std::function<void()> action;
  // Draws the dialog's own buttons (given the action) and returns true; empty, or
  // returning false, gives the standard "OK" and "Cancel".
  std::function<bool(const std::function<void()>&)> popup_buttons;
};

// One menu of the main menu bar. Owned through a shared pointer made for its concrete
// class, so the base has no virtual destructor.
struct MenuBase {
  // A copy of the entries.
  virtual std::vector<MenuItem> items() const = 0;
  // The menu's title.
  virtual std::string name() const = 0;

 protected:
  MenuBase() = default;
  MenuBase(const MenuBase&) = default;
  MenuBase& operator=(const MenuBase&) = default;
  ~MenuBase() = default;
};

// Between MenuBase and each concrete menu T, which states its title
// (`static constexpr const char* title = "File";`) and its entries
// (`static const std::vector<MenuItem>& entries();`).
template <class T>
struct Menu : MenuBase {
  std::vector<MenuItem> items() const override { return T::entries(); }
  std::string name() const override { return T::title; }
};

}  // namespace Corvale::editor
