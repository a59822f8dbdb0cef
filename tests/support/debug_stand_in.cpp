#include "support/debug_stand_in.hpp"

namespace Corvale::testing {

const Schema DebugStandIn::schema{3, {}};

}  // namespace Corvale::testing
