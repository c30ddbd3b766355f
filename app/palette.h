// The colours of the program's screens, by what they mark. On a colour display
// they are the program's own colours. A monochrome display (mode 7) shows only
// four looks (normal, intense, underlined, reverse), under which most of those
// colours fall together: the path field would look like its label and the
// selected button like the other one. There each part takes a pair that the
// display keeps apart from what it stands next to.
#pragma once

#include <cstdint>

namespace quintaro {

enum class Paint {
  Backdrop,        // the shade of rows 1-24
  TitleBar,        // row 25 under the title
  TitleText,       // the title and the loading message on row 25
  Box,             // the configuration and closing boxes, their texts
  Field,           // the path field, edited or not
  Notice,          // the announcement box of the table initialisation
  Message,         // the exit question's frame and text
  Button,          // an unselected button
  SelectedButton,  // the selected button
  PromptMarks,     // ">>> " and " <<<" of the closing prompt
  PromptWords,     // "PRESS ANY KEY"
};

struct PaintColors {
  std::uint8_t fg, bg;  // as SetColors takes them (a background of 15 counts as 7)
};

// The pair for a part on the display in use.
PaintColors ColorsOf(Paint part);
// SetColors with the part's pair as normal and enhanced colour.
void SetPaint(Paint part);
// The part's pair as the text layer's colours (TextColor, TextBackground).
void SetTextPaint(Paint part);

}  // namespace quintaro
