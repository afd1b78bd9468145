#pragma once

#include <cstdint>

namespace tobbel::bench {

// Heap allocations made by this process so far (operator new is counted in this program).
[[nodiscard]] std::uint64_t AllocationCount();

}  // namespace tobbel::bench
