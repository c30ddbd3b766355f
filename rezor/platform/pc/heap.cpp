// The heap budget. It models one contiguous DOS heap without fragmentation, so
// the largest free block is the free total; that is all the toolkit's checks need.
#include "rezor/platform/pc/heap.h"

#include <cstdlib>

namespace rezor::pc {
namespace {
std::size_t g_budget = kDefaultHeapBytes;
std::size_t g_used = 0;

std::size_t Rounded(std::size_t bytes) {
  return (bytes + kHeapGranule - 1) / kHeapGranule * kHeapGranule;
}
}  // namespace

std::size_t MaxAvail() { return g_budget > g_used ? g_budget - g_used : 0; }
std::size_t MemAvail() { return MaxAvail(); }
std::size_t HeapInUse() { return g_used; }

void* GetMem(std::size_t bytes) {
  std::size_t size = Rounded(bytes == 0 ? 1 : bytes);
  if (size > MaxAvail()) return nullptr;
  void* p = std::malloc(size);
  if (!p) return nullptr;
  g_used += size;
  return p;
}

void FreeMem(void* block, std::size_t bytes) {
  if (!block) return;
  std::size_t size = Rounded(bytes == 0 ? 1 : bytes);
  g_used = g_used >= size ? g_used - size : 0;
  std::free(block);
}

void SetHeapBudget(std::size_t bytes) {
  g_budget = bytes;
  g_used = 0;
}

}  // namespace rezor::pc
