// Video state and direct screen access: where screen memory is, how it may be
// touched (retrace pacing, multitasker shadow buffer), the cursor shapes, the
// colour state bytes, and the absolute cell operations every screen draws with.
// Texts are code page 437 bytes, one byte a cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "rezor/platform/pc/text_layer.h"

namespace rezor {

// Colour state; the colour stack sets, saves and restores it.
extern std::uint8_t NormalColor;    // 07h: WriteAt, frames, SAY texts
extern std::uint8_t EnhancedColor;  // 70h: GET fields
extern std::uint8_t EditColor;      // 0: the GET under edit keeps its own colour
// The platform text layer's current attribute (window clearing uses it).
inline std::uint8_t& TextAttribute = pc::TextAttr;

// Text-output context.
extern std::uint8_t* ScreenBase;
extern bool SnowCheck;
extern bool ShadowBuffer;
extern std::uint16_t NormalCursor;   // 0607h colour, 0C0Dh mode 7
extern std::uint16_t InsertCursor;   // 0407h colour, 070Dh mode 7
extern std::uint16_t StartupCursor;
extern bool InsertMode;

// Area-copy context of the window stack: its own base and snow flag.
extern std::uint8_t* CopyBase;
extern bool CopySnowCheck;

// The mouse layer fills these; until then they do nothing. The guard runs around
// every direct screen access; the hide/show pair is the one-level pointer hide of
// ClearWindow.
struct PointerGuardHooks {
  void (*before)() = nullptr;
  void (*after)() = nullptr;
  void (*hide_one_level)() = nullptr;
  void (*show_one_level)() = nullptr;
};
extern PointerGuardHooks PointerGuard;

// Cell index of an absolute position: (row - 1) x 80 + (column - 1).
constexpr int CellIndex(int column, int row) { return (row - 1) * 80 + (column - 1); }

// Absolute low-level output (row before column, as callers pass them). Runs go on
// past column 80 into the next row; nothing is written past the screen's last cell.
void PutText(std::string_view text, int row, int column, std::uint8_t attribute);
void PutAttr(int count, int row, int column, std::uint8_t attribute);
// Cells are two bytes each (character, attribute).
void ReadCells(int cell, std::uint8_t* destination, int count);
void WriteCells(const std::uint8_t* source, int cell, int count);
// The area-copy context's copy, in either direction; CopyAddress gives the screen
// side's address of a cell in that context.
std::uint8_t* CopyAddress(int cell);
void CopyCells(const std::uint8_t* source, std::uint8_t* destination, int count);

// Cursor and display queries.
void HideCursor();
void ShowCursor();
void SetCursorShape(std::uint16_t shape);
std::uint16_t GetCursorShape();
bool IsCursorVisible();
int ScreenRows();
// Class x 256 + monochrome flag: 1 MDA, 2 Hercules, 3 CGA, 4 EGA, 5 VGA, 6 MCGA.
std::uint16_t AdapterType();
bool IsColorDisplay();
void RefreshScreen();

// Start-ups: the text-output context (run by the forms layer) and the area-copy
// context (run by the window stack).
void TextOutputStartup();
void AreaCopyStartup();
// The colour state and flags of before any start-up (for the first layer).
void VideoStateReset();

}  // namespace rezor
