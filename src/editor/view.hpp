#pragma once

#include <string>

namespace Corvale::editor {

// A window size in pixels; a zero width or height means that the view draws its own
// window.
struct ViewSize {
  float width = 0.0f;
  float height = 0.0f;

  friend bool operator==(const ViewSize&, const ViewSize&) = default;
};

// One editor window. The editor system owns every view through a shared pointer made
// for its concrete class, so the base has no virtual destructor.
//
// A view keeps no pointer into the loaded objects past the frame that drew it (it
// holds names, or weak pointers that it locks for one use): a reload replaces every
// object, and on_close runs for every view at the start of each reload.
struct ViewBase {
  // True while the window is shown; Dear ImGui's close box of the window writes it.
  bool open = false;

  // The window title, also the view's key within its category.
  virtual std::string name() const = 0;
  // The menu of the bar under which the view is listed.
  virtual std::string category() const = 0;
  // The window size on first use.
  virtual ViewSize default_size() const = 0;
  // From closed to open.
  virtual void on_open() {}
  // Draws the content, once per frame while open.
  virtual void on_update(float step) = 0;
  // After the view was closed, and for every view at shutdown.
  virtual void on_close() {}

 protected:
  ViewBase() = default;
  ViewBase(const ViewBase&) = default;
  ViewBase& operator=(const ViewBase&) = default;
  ~ViewBase() = default;
};

// Between ViewBase and each concrete view T, which states its constants:
//   static constexpr const char* title = "Parallax Preview";
//   static constexpr const char* view_category = "Viewers";
//   static constexpr ViewSize size{500.0f, 500.0f};
template <class T>
struct View : ViewBase {
  std::string name() const override { return T::title; }
  std::string category() const override { return T::view_category; }
  ViewSize default_size() const override { return T::size; }
};

}  // namespace Corvale::editor
