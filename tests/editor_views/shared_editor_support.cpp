// The editor tests' multi-frame Dear ImGui driver and engine fixture, built into this
// program too rather than written twice.
#include "../editor/editor_test_support.cpp"
