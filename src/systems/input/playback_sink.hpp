#pragma once

namespace Corvale {

// Where the played-back input records go: the window's own queues and placement, as
// if the player had pressed, moved and placed them. The window host forwards the
// engine's queue_button, queue_axis and place_window here. Without a window (or
// before its platform window exists) a record is dropped.
void play_back_button(int button, int state);
void play_back_axis(int axis, float x, float y);
void play_back_placement(int left, int top, int width, int height);

}  // namespace Corvale
