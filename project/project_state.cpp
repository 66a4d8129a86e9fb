#include "project/project_state.h"

#include <algorithm>

namespace quarn {

void takeProjectLines(ProjectState& project, StringStack& stack) {
  for (EngineString*& s : project.lines) s = &stack.take();
}

void releaseProjectLines(ProjectState& project, StringStack& stack) {
  // Insertions rotate the pointers, so release by position on the stack rather than by index.
  std::array<EngineString*, kElementLineStrings> byAddress = project.lines;
  std::sort(byAddress.begin(), byAddress.end());
  for (EngineString* s : byAddress) stack.release(*s);
  project.lines.fill(nullptr);
}

}  // namespace quarn
