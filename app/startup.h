#pragma once
// Process entry: start-up, the main driver and shutdown, in that order.

namespace quarn {

int runProgram(int argc, char** argv);

}  // namespace quarn
