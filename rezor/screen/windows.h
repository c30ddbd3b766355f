// The window stack: a rectangle of screen cells is saved before something is drawn
// over it and put back afterwards, last saved first restored. Entries and their
// cell buffers come from the heap budget on push and go back on pop; only memory
// limits the depth.
#pragma once

#include <cstdint>

namespace rezor {

// One saved rectangle (absolute, inclusive) and its cells, row by row, top row
// first, each row (right - left + 1) cells of character and attribute.
struct SavedWindow {
  std::uint8_t left = 0, top = 0, right = 0, bottom = 0;
  std::uint8_t* cells = nullptr;
  std::uint16_t size = 0;  // bytes of cells; 0 when nothing is saved
  SavedWindow* link = nullptr;
};

// A corner argument of 255 stands for "the current window's corners".
constexpr std::uint8_t kCurrentWindow = 255;

extern SavedWindow* WindowStack;  // top entry; empty at start-up

void PushWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom);
void PopWindow();
// The copying steps of PushWindow and PopWindow.
void SaveWindowArea(std::uint8_t left, std::uint8_t top, std::uint8_t right,
                    std::uint8_t bottom, SavedWindow& entry);
void RestoreWindowArea(SavedWindow& entry);

// Start-up of the window stack layer: an empty stack and the area-copy context.
void WindowsStartup();

}  // namespace rezor
