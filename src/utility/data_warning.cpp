/*
 * Builds the log line for a data file problem: names are made printable, the problem and
 * consequence go in as passed.
 */
#include "utility/data_warning.hpp"

#include "utility/json.hpp"
#include "utility/log.hpp"

namespace Corvale {

void warn_data(std::string_view file, std::string_view object, std::string_view key, std::string_view problem,
               std::string_view consequence) {
  // The comma belongs to this part, so an empty object leaves none behind.
  const std::string where = object.empty() ? std::string() : ", object " + json::printable_utf8(object);
  log_warn(log_category(), "Data warning in {}{}, key \"{}\": {}; {}", json::printable_utf8(file), where,
           json::printable_utf8(key), problem, consequence);
}

}  // namespace Corvale
