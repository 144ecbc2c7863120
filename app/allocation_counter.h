#pragma once
#include <cstdint>

// Number of C++ heap allocations made so far by the program, or -1 where the
// count is not kept (sanitizer builds, which bring their own allocator).
int64_t allocation_count();
