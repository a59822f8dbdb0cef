#pragma once

#include <string>
#include <string_view>

namespace Corvale::editor {

// The layout of the data files a save writes, over the formatter's indented text: a
// space after each key's ":", an empty list or object on the line of its key ("[]",
// "{}"), and numbers without the zeros that end their fraction ("0.5", "9" for
// "0.500000", "9.000000"). Each is the same JSON value, read back exactly alike;
// strings are copied untouched.
std::string designer_layout(std::string_view formatted);

}  // namespace Corvale::editor
