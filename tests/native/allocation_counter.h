#pragma once

// Counts the allocations that go through the global operator new on the
// calling thread (the test executable replaces it, see allocation_counter.cpp).

#include <cstddef>

namespace allocation_counter {

std::size_t AllocationsOnThisThread();

// Allocations made on this thread while the object lives.
class Scope {
 public:
  Scope() : start_(AllocationsOnThisThread()) {}
  std::size_t Allocations() const { return AllocationsOnThisThread() - start_; }

 private:
  std::size_t start_;
};

}  // namespace allocation_counter
