// Where start-up time goes: with MORVAK_TRACE_STARTUP set (to anything but 0), each step of
// the way to the first frame writes a line to stderr,
//   startup: 12.3 ms (+1.2): opened the window
// with the milliseconds since the process began (the kernel's start time, to its 10 ms tick,
// until main's first mark, then the steady clock) and since the previous mark. Without the
// variable a mark costs a load and a branch.
#pragma once

namespace platform {

class StartupTrace {
 public:
  // Notes that `step` has just been done.
  static void Mark(const char* step);
  // True when the variable asks for the trace (read once).
  static bool enabled();
};

}  // namespace platform
