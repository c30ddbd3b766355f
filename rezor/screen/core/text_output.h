// Window-relative text output: the operations the screens draw their texts with.
// Positions count from 1 at the current window's top-left corner. Texts are code
// page 437 bytes, one byte a cell (a UTF-8 literal is converted first
// with pc::Utf8ToCp437, rezor/platform/pc/cp437.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace rezor {

// Writes in NormalColor; row 0 is taken as row 1. The cursor moves behind the text
// (the move is dropped when that position lies outside the window).
void WriteAt(int column, int row, std::string_view text);
// Blanks from the position to the window's right edge; the cursor stays there.
void ClearToEol(int column, int row);
// Attribute (background mod 8) x 16 + (foreground mod 16) + (foreground AND 80h).
void PaintAttr(int column, int row, int count, int foreground, int background);
// Blanks the current window in TextAttribute; cursor to its corner.
void ClearWindow();
int WindowWidth();

}  // namespace rezor
