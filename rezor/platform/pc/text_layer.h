// The platform text layer, as a DOS compiler's console unit offers it: the current
// text window, the cursor inside it, the current text attribute, clearing the
// window, console output at the cursor, and timed delays.
#pragma once

#include <cstdint>
#include <string_view>

namespace rezor::pc {

struct TextWindow {
  int left = 1, top = 1, right = 80, bottom = 25;  // absolute, inclusive, 1-based
};

// The current text attribute; window clearing and console output use it.
extern std::uint8_t TextAttr;
// The attribute found at start-up (TextLayerStartup), for putting it back.
extern std::uint8_t NormAttr;

// Set-foreground and set-background of TextAttr: a foreground of 16 or more is
// its low four bits blinking; a background keeps its low three bits.
void TextColor(unsigned foreground);
void TextBackground(unsigned background);

const TextWindow& CurrentWindow();
// Ignored when the corners are out of order or off the screen; a valid window
// also puts the cursor at its top-left corner.
void SetWindow(int left, int top, int right, int bottom);
// Moves the cursor to a window position; ignored outside the window.
void GotoXY(int col, int row);
int WhereX();  // cursor column relative to the window
int WhereY();
// Fills the window with blanks in TextAttr, cursor to its top-left corner.
void ClrScr();
// Console output at the cursor in TextAttr: BEL sounds the bell, CR returns,
// LF moves down (scrolling the window up on its last row), BS moves back;
// other bytes are written as characters and wrap at the window's right edge.
void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text);
// Waits ms milliseconds; the screen is shown meanwhile.
void Delay(unsigned ms);
// Rows of the screen as the text layer sees it (BIOS rows byte + 1, at least 25).
int TextRows();

// Set up at power on: mode 3 unless the mode is 7 or a text mode 0-3; TextAttr
// from the cell under the cursor, blink bit cleared; full-screen window.
void TextLayerStartup();

}  // namespace rezor::pc
