#pragma once

// Heap allocations of the whole process so far, counted by a replaced operator new: a program that
// links AllocationCounter.cpp can check that a stretch of its work allocates nothing.
namespace KerflineTest {

long long Allocations();

}  // namespace KerflineTest
