// The platform text layer: the current window and console output into screen
// memory at the BIOS cursor of page 0.
#include "rezor/platform/pc/text_layer.h"

#include <algorithm>
#include <cstring>

#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/host.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/platform/pc/machine_internal.h"
#include "rezor/platform/pc/video_card.h"

namespace rezor::pc {

std::uint8_t TextAttr = 0x07;
std::uint8_t NormAttr = 0x07;

namespace {
TextWindow g_window;

// Each cell is two bytes, character then attribute: column 3 of row 2 lies at 1 * 160 + 2 * 2 =
// 164.
std::uint8_t* Cell(int col, int row) {  // absolute, 1-based
  return ActiveTextBuffer() + (row - 1) * kBytesPerRow + (col - 1) * 2;
}

void BlankRow(int row) {
  for (int c = g_window.left; c <= g_window.right; ++c) {
    Cell(c, row)[0] = 0x20;
    Cell(c, row)[1] = TextAttr;
  }
}

void ScrollUp() {
  // Rows are copied from the top down, so each is read before it is overwritten. A window of one
  // row skips the loop and is only blanked.
  for (int r = g_window.top; r < g_window.bottom; ++r)
    std::memmove(Cell(g_window.left, r), Cell(g_window.left, r + 1),
                 static_cast<std::size_t>(g_window.right - g_window.left + 1) * 2);
  BlankRow(g_window.bottom);
}
}  // namespace

int TextRows() { return std::max(25, Bios().rows + 1); }

const TextWindow& CurrentWindow() { return g_window; }

void TextColor(unsigned foreground) {
  // A foreground of 20 becomes 4 + 80h = 84h. The mask 70h also drops the old blink bit, so a
  // foreground below 16 ends blinking.
  unsigned f = foreground < 16 ? foreground : (foreground & 0x0F) + 0x80;
  TextAttr = static_cast<std::uint8_t>((TextAttr & 0x70) | f);
}

void TextBackground(unsigned background) {
  // The mask 8Fh keeps the blink bit and the foreground.
  TextAttr = static_cast<std::uint8_t>((TextAttr & 0x8F) | ((background & 7) << 4));
}

void SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kColumns || bottom > TextRows() || left > right ||
      top > bottom)
    return;
  g_window = {left, top, right, bottom};
  SetCursorPosition(left - 1, top - 1);
}

void GotoXY(int col, int row) {
  // With the window's left edge at 10, col 1 gives absolute column 10, stored 0-based as 9.
  int ac = col + g_window.left - 1, ar = row + g_window.top - 1;
  if (col < 1 || row < 1 || ac > g_window.right || ar > g_window.bottom) return;
  SetCursorPosition(ac - 1, ar - 1);
}

// The inverse of GotoXY. The result is 0 or less when the cursor stands left of the window.
int WhereX() { return CursorColumn() + 1 - g_window.left + 1; }
int WhereY() { return CursorRow() + 1 - g_window.top + 1; }

void ClrScr() {
  NoteActivity();
  for (int r = g_window.top; r <= g_window.bottom; ++r) BlankRow(r);
  SetCursorPosition(g_window.left - 1, g_window.top - 1);
}

void ConsoleWrite(std::string_view text) {
  NoteActivity();
  int col = CursorColumn() + 1, row = CursorRow() + 1;  // absolute
  // A cursor left outside the window (the window changed) starts at its corner.
  col = std::clamp(col, g_window.left, g_window.right);
  row = std::clamp(row, g_window.top, g_window.bottom);
  // The column stays as it is, so a new line needs CR as well as LF.
  auto line_feed = [&] {
    if (row < g_window.bottom)
      ++row;
    else
      ScrollUp();
  };
  for (char c : text) {
    auto ch = static_cast<std::uint8_t>(c);
    switch (ch) {
      case 7:
        PresentFrame();
        CurrentHost().Bell();
        break;
      case 13:
        col = g_window.left;
        break;
      case 10:
        line_feed();
        break;
      case 8:
        if (col > g_window.left) --col;
        break;
      default:
        Cell(col, row)[0] = ch;
        Cell(col, row)[1] = TextAttr;
        // The wrap comes right after the last column is written, not before the next character. A
        // character in the bottom right corner therefore scrolls the window at once.
        if (++col > g_window.right) {
          col = g_window.left;
          line_feed();
        }
    }
  }
  // The BIOS cursor moves only here, once for the whole text.
  SetCursorPosition(col - 1, row - 1);
}

void ConsoleWriteLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\r\n");
}

void Delay(unsigned ms) {
  NoteActivity();
  PresentFrame();
  // Widened before multiplying, so that long delays don't overflow 32 bits.
  CurrentHost().Sleep(static_cast<std::int64_t>(ms) * 1000);
  PumpInput();
}

void TextLayerStartup() {
  std::uint8_t mode = VideoMode();
  // Must come before the cell is read: setting the mode clears the buffer and homes the cursor, so
  // TextAttr then becomes 07h.
  if (mode != 7 && mode > 3) SetVideoMode(3);
  int col = CursorColumn() + 1, row = CursorRow() + 1;
  TextAttr = static_cast<std::uint8_t>(Cell(col, row)[1] & 0x7F);
  NormAttr = TextAttr;
  g_window = {1, 1, kColumns, TextRows()};
}

void TextLayerPowerOn() {
  TextAttr = 0x07;
  NormAttr = 0x07;
  g_window = {1, 1, kColumns, 25};
}

}  // namespace rezor::pc
