#pragma once

#include <string_view>

namespace Corvale {

// Logs at warn level "Data warning in <file>, object <object>, key "<key>": <problem>;
// <consequence>", the one form of every message about a value in a data file (the
// object is left out when empty). Names are logged as printable UTF-8.
void warn_data(std::string_view file, std::string_view object, std::string_view key, std::string_view problem,
               std::string_view consequence);

}  // namespace Corvale
