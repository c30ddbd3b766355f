// The backdrop every screen is drawn over, the title line on row 25, the closing
// screen, and the two console-writing helpers these screens use.
#pragma once

#include <string>
#include <string_view>

namespace quintaro {

// Rows 1-24 of light shade in light blue on light grey; row 25 blanked.
void DrawBackdrop();
// The backdrop and "QUINTARO VER: " + the stored version + " -- by Pelmoran".
void ShowTitleLine();
// The maker's lines; returns after a key, with the screen cleared.
void ShowClosingScreen();
// Console output at (column, row) in the current text attribute; the cursor ends
// behind the text.
void WriteXY(std::string_view text, int column, int row);
// As WriteXY from column 40 - length div 2 (at least 1).
void WriteCentered(std::string_view text, int row);

// The title text for a version (0: no version known).
std::string TitleText(double version);

}  // namespace quintaro
