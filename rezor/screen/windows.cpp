// The window stack over the area-copy context: rectangles are copied a screen row
// at a time, each row as one run of cells. The pointer is hidden while a rectangle
// is saved, so the saved cells never hold the pointer's mark; on restore the
// pointer guard covers each row.
#include "rezor/screen/windows.h"

#include <algorithm>
#include <cstring>

#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/platform/pc/view_hints.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"

namespace rezor {

SavedWindow* WindowStack = nullptr;

namespace {

// An entry between its allocation and its linking: a halt raised while its cells
// are being taken must not lose the block.
SavedWindow* g_entry_in_progress = nullptr;

// Copies the rectangle's rows between the screen and the buffer. Callers keep
// rectangles on the screen; cells outside it are neither read nor written, and a
// size that wrapped in 16 bits stops the copy at the buffer's end, so a stray
// corner can reach past neither screen memory nor the buffer.
void CopyRows(SavedWindow& e, bool to_screen) {
  int width = e.right - e.left + 1;
  int first = std::max<int>(e.left, 1), last = std::min<int>(e.right, 80);
  int rows = ScreenRows();
  if (width <= 0 || first > last) return;
  for (int row = e.top; row <= e.bottom; ++row) {
    if (row < 1 || row > rows) continue;
    int offset = ((row - e.top) * width + (first - e.left)) * 2;
    if (offset + (last - first + 1) * 2 > e.size) return;
    std::uint8_t* screen = CopyAddress(CellIndex(first, row));
    std::uint8_t* saved = e.cells + offset;
    if (to_screen)
      CopyCells(saved, screen, last - first + 1);
    else
      CopyCells(screen, saved, last - first + 1);
  }
}

// The top window is the active box a terminal smaller than the screen keeps in
// view; a focus point belonged to the window that was on top before.
void NoteTopWindow() {
  pc::ScreenRect box;
  if (WindowStack) box = {WindowStack->left - 1, WindowStack->top - 1, WindowStack->right - 1,
                          WindowStack->bottom - 1};
  pc::SetActiveBox(box);
  pc::ClearFocusPoint();
}

}  // namespace

void SaveWindowArea(std::uint8_t left, std::uint8_t top, std::uint8_t right,
                    std::uint8_t bottom, SavedWindow& entry) {
  if (left == kCurrentWindow || top == kCurrentWindow || right == kCurrentWindow ||
      bottom == kCurrentWindow) {
    const pc::TextWindow& w = pc::CurrentWindow();
    left = static_cast<std::uint8_t>(w.left);
    top = static_cast<std::uint8_t>(w.top);
    right = static_cast<std::uint8_t>(w.right);
    bottom = static_cast<std::uint8_t>(w.bottom);
  }
  entry.left = left;
  entry.top = top;
  entry.right = right;
  entry.bottom = bottom;
  entry.size = static_cast<std::uint16_t>((right - left + 1) * 2 * (bottom - top + 1));
  entry.cells = static_cast<std::uint8_t*>(pc::GetMem(entry.size));
  if (!entry.cells) {
    entry.size = 0;
    RaiseError(kInsufficientMemory, "Insufficient Memory  [PushWindow/FillWindow]");
    return;
  }
  std::memset(entry.cells, 0, entry.size);
  HideMouse();
  CopyRows(entry, false);
  ShowMouse();
}

void RestoreWindowArea(SavedWindow& entry) {
  if (!entry.cells) return;
  if (entry.size != 0) CopyRows(entry, true);
  pc::FreeMem(entry.cells, entry.size);
  entry.cells = nullptr;
  entry.size = 0;
}

void PushWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom) {
  auto* entry = pc::New<SavedWindow>();
  if (!entry) {
    RaiseError(kInsufficientMemory, "Insufficient Memory [PushWindow]");
    return;
  }
  g_entry_in_progress = entry;
  entry->link = WindowStack;
  SaveWindowArea(left, top, right, bottom, *entry);
  g_entry_in_progress = nullptr;
  if (!entry->cells) {
    pc::Delete(entry);
    return;
  }
  WindowStack = entry;
  NoteTopWindow();
}

void PopWindow() {
  if (!WindowStack) {
    RaiseError(kInvalidPointer, "Empty Window Stack [PopWindow]");
    return;
  }
  SavedWindow* entry = WindowStack;
  if (entry->cells) RestoreWindowArea(*entry);
  WindowStack = entry->link;
  pc::Delete(entry);
  NoteTopWindow();
}

void WindowsStartup() {
  // Leftovers of an earlier run of the start-up go back to the heap unrestored,
  // with an entry a halt left half made.
  pc::Delete(g_entry_in_progress);
  g_entry_in_progress = nullptr;
  while (WindowStack) {
    SavedWindow* entry = WindowStack;
    WindowStack = entry->link;
    if (entry->cells) pc::FreeMem(entry->cells, entry->size);
    pc::Delete(entry);
  }
  NoteTopWindow();
  AreaCopyStartup();
}

}  // namespace rezor
