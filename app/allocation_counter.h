#pragma once
#include <cstdint>

// Number of C++ heap allocations made so far by the program, or -1 where the
// count is not kept. Only a measurement build (TESSALY_COUNT_ALLOCATIONS=ON)
// replaces the global operator new to count; the shipped program does not.
// The count is the process's own (namespace scope), as operator new is.
int64_t allocation_count();
