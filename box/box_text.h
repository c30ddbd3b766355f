// The box's text and geometry, worked out before anything is drawn: the message
// as lines of code page 437 wrapped to the box's width, the buttons' places and
// hot keys, and where the box, its text, its body (an input field, a form's
// fields) and its button row stand on the screen. Pure: no screen, no input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "box/box_command_line.h"

namespace quintaro {

// The widest text a box holds: 80 columns less a frame and a blank each side.
constexpr int kMaxTextWidth = 76;

// The message as lines: split at line ends, tabs to the next multiple of 8,
// carriage returns dropped, each line then code page 437 (one byte a cell, the
// glyphs of codes 01h-1Fh shown as they are, never acted on).
std::vector<std::string> MessageLines(std::string_view utf8);
// Each line wrapped at blanks to at most width cells; a word longer than the
// width is cut. Blanks inside a line stay; those at a wrap go.
std::vector<std::string> WrapLines(const std::vector<std::string>& lines, int width);

// A button is drawn as a blank, its text and a blank, followed by the column of
// its shadow; buttons are one more blank apart where the row has room.
int ButtonRowWidth(const std::vector<std::string>& cp437_labels);
// Columns of each button within a row of the given width (from 0), and the
// width the row takes.
std::vector<int> ButtonStarts(const std::vector<std::string>& cp437_labels, int& row_width);
// For each button the position in its text of its hot key, -1 for none: the
// first letter or digit whose capital no button before it has taken.
std::vector<int> HotKeyPositions(const std::vector<std::string>& cp437_labels);
// The capital of a hot key character.
char HotKeyOf(char ch);

// What the box is to hold.
struct BoxRequest {
  std::vector<std::string> lines;   // MessageLines, not yet wrapped
  std::string title;                // code page 437
  std::vector<std::string> labels;  // code page 437; none: no button row
  int height = 0, width = 0;        // outer size; 0: sized to the contents; -1: largest
  int body_rows = 0;                // rows under the text for fields
  int body_width = 0;               // interior columns the body needs
  int screen_rows = 25;
  bool backtitle = false;           // row 1 is taken
};

struct BoxLayout {
  int left = 0, top = 0, right = 0, bottom = 0;  // the frame, absolute, from 1
  int text_left = 0, text_top = 0;               // first cell of the text
  int text_width = 0, text_rows = 0;             // the text's area
  std::vector<std::string> lines;                // wrapped; more than text_rows: it scrolls
  int body_top = 0;                              // first row of the body
  int button_row = 0, button_left = 0;           // 0: no buttons
  std::vector<int> button_starts;                // absolute columns
  std::string title;                             // cut to fit the top frame
  bool Scrolls() const { return static_cast<int>(lines.size()) > text_rows; }
};
BoxLayout LayoutBox(const BoxRequest& request);
// The texts, buttons and sizes a command line gives, on a screen of this many
// rows; the body is the caller's.
BoxRequest RequestOf(const BoxCommand& command, int screen_rows);

}  // namespace quintaro
