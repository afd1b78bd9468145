// The window's whole-program tests start the game as the e2e tests do, with the same helper,
// built into this test program too.
#include "e2e/ChildProcess.cpp"  // NOLINT(bugprone-suspicious-include)
