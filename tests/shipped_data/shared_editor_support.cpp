// The editor tests' engine fixture and Dear ImGui driver, for the data check's save.
#include "../editor/editor_test_support.cpp"
