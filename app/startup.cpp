#include "app/startup.h"

namespace quarn {

int runProgram(int, char**) { return 0; }

}  // namespace quarn
