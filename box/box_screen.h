// The box on the screen: its frame, title and back title, the message with its
// scroll position and marks, the button row with each button's hot key marked,
// and the choice among the buttons by keys and mouse.
#pragma once

#include <string>
#include <vector>

#include "box/box_text.h"

namespace quintaro {

struct ButtonBar {
  std::vector<std::string> labels;  // code page 437
  std::vector<int> keys;            // HotKeyPositions
  std::vector<int> starts;          // absolute columns
  int row = 0;
};
ButtonBar MakeButtonBar(const BoxLayout& layout, const std::vector<std::string>& labels);

// The frame, the title, the back title on row 1 and the text from line `first`.
void DrawBox(const BoxLayout& layout, const std::string& backtitle);
void DrawText(const BoxLayout& layout, int first);
// Every button; `selected` (from 1; 0: none) highlighted with its shadow.
void DrawButtons(const ButtonBar& bar, int selected);

struct Choice {
  enum class Kind { Button, Cancel, Leave } kind = Kind::Cancel;
  int button = 0;  // Button: from 1; Leave: the button highlighted when Tab left the row
  bool backward = false;  // Leave: by Shift-Tab
};
// Waits for a button. Esc, a right-button release in the box and the time-out
// cancel; no button's text can make them a choice. Up, Down, PgUp, PgDn, Home
// and End scroll a text taller than the box. With leave_row, Tab past the last
// button (Shift-Tab before the first) leaves the row: an input field takes over.
Choice ChooseButton(const ButtonBar& bar, const BoxLayout& layout, int selected, bool leave_row);

// The rows the box covers as text, for the normal screen after the end (an info
// box stays in sight).
std::vector<std::string> BoxRows(const BoxLayout& layout);

}  // namespace quintaro
