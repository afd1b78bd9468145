#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "XvfbServer.h"

namespace tobbel::bench {

// A virtual display of the benchmark's own, with DISPLAY set to it; null, and the benchmark
// skipped with the reason, when Xvfb does not come up.
inline std::unique_ptr<test::XvfbServer> OpenDisplay(benchmark::State& state) {
  std::string error;
  std::unique_ptr<test::XvfbServer> xvfb = test::XvfbServer::Start(error);
  if (!xvfb) {
    state.SkipWithError(("no virtual display: " + error).c_str());
    return nullptr;
  }
  setenv("DISPLAY", xvfb->Display().c_str(), 1);
  return xvfb;
}

}  // namespace tobbel::bench
