// What a terminal smaller than the screen needs to know to show a useful part of
// it, beside the frame itself: the active box (the rectangle of the window the
// program opened last), the focus point (where the user is while the cursor is
// hidden: the selected button) and which row a terminal one row short may leave
// out. The toolkit sets them; the hosts receive them with every frame. They change
// nothing the PC program can see.
#pragma once

#include <cstdint>

namespace rezor::pc {

// A rectangle of screen cells, 0-based and inclusive; empty when right < left.
struct ScreenRect {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left || bottom < top; }
  bool operator==(const ScreenRect&) const = default;
};

// The row a terminal one row shorter than the screen leaves out.
enum class ShortTerminalRow : std::uint8_t {
  Follow,  // the last row, unless the cursor or the active box needs it: then the first
  First,   // the first row (a screen whose first row holds only backdrop)
  Last,    // the last row
};

// The focus point and the active box as the frame carries them.
struct ViewHints {
  ScreenRect active_box;          // empty: no window is open
  int focus_col = -1, focus_row = -1;  // -1: no focus point
  ShortTerminalRow short_row = ShortTerminalRow::Follow;
};

void SetActiveBox(const ScreenRect& box);
void SetFocusPoint(int col, int row);
void ClearFocusPoint();
void SetShortTerminalRow(ShortTerminalRow rule);
const ViewHints& CurrentViewHints();

// Power-on: no box, no focus point, the row rule given.
void ViewHintsPowerOn(ShortTerminalRow rule);

}  // namespace rezor::pc
