#pragma once

#include "utility/enums.hpp"

#include <cstdint>

namespace Corvale {

// One thing that happened to the window, as the GLFW callbacks (and tests) post it.
// The window handles them in order when the main loop pumps.
struct WindowMessage {
  enum class Kind : int32_t {
    close,         // the user asked to close the window
    focus,         // flag: the window gained the keyboard focus
    move,          // x, y: new position of the client area in screen pixels
    resize,        // x, y: new size of the client area (the frame buffer) in pixels
    iconify,       // flag: the window was minimized (false: restored from it)
    maximize,      // flag: the window was maximized (false: restored from it)
    key,           // code: the GLFW key, scancode, state
    mouse_button,  // code: the GLFW mouse button, state
    cursor_move,   // cursor_x, cursor_y: client-area pixels, origin top left
  };

  Kind kind = Kind::close;
  bool flag = false;
  int x = 0;
  int y = 0;
  int code = 0;
  int scancode = 0;
  ButtonState state = ButtonState::PRESSED;  // PRESSED (also for key repeat) or RELEASED
  double cursor_x = 0.0;
  double cursor_y = 0.0;

  static WindowMessage close_request() { return {}; }
  static WindowMessage focus_change(bool gained) { return with_flag(Kind::focus, gained); }
  static WindowMessage moved(int left, int top) { return with_point(Kind::move, left, top); }
  static WindowMessage resized(int width, int height) { return with_point(Kind::resize, width, height); }
  static WindowMessage iconified(bool yes) { return with_flag(Kind::iconify, yes); }
  static WindowMessage maximized(bool yes) { return with_flag(Kind::maximize, yes); }
  static WindowMessage key_change(int key, int key_scancode, ButtonState key_state) {
    WindowMessage message;
    message.kind = Kind::key;
    message.code = key;
    message.scancode = key_scancode;
    message.state = key_state;
    return message;
  }
  static WindowMessage mouse_button_change(int button, ButtonState button_state) {
    WindowMessage message;
    message.kind = Kind::mouse_button;
    message.code = button;
    message.state = button_state;
    return message;
  }
  static WindowMessage cursor_moved(double px, double py) {
    WindowMessage message;
    message.kind = Kind::cursor_move;
    message.cursor_x = px;
    message.cursor_y = py;
    return message;
  }

 private:
  static WindowMessage with_flag(Kind kind, bool flag) {
    WindowMessage message;
    message.kind = kind;
    message.flag = flag;
    return message;
  }
  static WindowMessage with_point(Kind kind, int x, int y) {
    WindowMessage message;
    message.kind = kind;
    message.x = x;
    message.y = y;
    return message;
  }
};

}  // namespace Corvale
