// The heap budget: the toolkit's stacks and tables take their blocks through it,
// so "largest free block" checks behave as in a DOS program with a fixed heap.
// Tests shrink it to reach the insufficient-memory paths.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace rezor::pc {

constexpr std::size_t kDefaultHeapBytes = 512 * 1024;
// Blocks are counted in 8-byte units, as the DOS heap hands them out.
constexpr std::size_t kHeapGranule = 8;

std::size_t MaxAvail();  // largest free block
std::size_t MemAvail();  // free total
// nullptr when the block does not fit the budget.
void* GetMem(std::size_t bytes);
void FreeMem(void* block, std::size_t bytes);
void SetHeapBudget(std::size_t bytes);  // also releases the accounting of all blocks
std::size_t HeapInUse();

// Typed helpers: an object taken through the budget, or nullptr.
template <typename T, typename... Args>
T* New(Args&&... args) {
  void* p = GetMem(sizeof(T));
  return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
}
template <typename T>
void Delete(T* p) {
  if (!p) return;
  p->~T();
  FreeMem(p, sizeof(T));
}

}  // namespace rezor::pc
