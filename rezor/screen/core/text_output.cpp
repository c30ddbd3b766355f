// Window-relative text output over the absolute cell operations.
#include "rezor/screen/core/text_output.h"

#include <algorithm>

#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/core/text.h"
#include "rezor/screen/core/video.h"

namespace rezor {

void WriteAt(int column, int row, std::string_view text) {
  if (row == 0) row = 1;
  const pc::TextWindow& w = pc::CurrentWindow();
  // Window positions become absolute ones: with the window's left edge at 10, column 3 is screen
  // column 12. PutText clips at the end of the screen, not at the window's edge, so callers must
  // keep the text short enough.
  PutText(text, row + w.top - 1, column + w.left - 1, NormalColor);
  pc::GotoXY(column + static_cast<int>(text.size()), row);
  RefreshScreen();
}

void ClearToEol(int column, int row) {
  const pc::TextWindow& w = pc::CurrentWindow();
  // In a window 40 wide, column 38 gives 3 blanks. A column beyond the right edge gives an empty
  // string, and PutText then draws nothing.
  std::string blanks = Spaces(std::min(WindowWidth() - column + 1, 80));
  PutText(blanks, row + w.top - 1, column + w.left - 1, NormalColor);
  pc::GotoXY(column, row);
  RefreshScreen();
}

void PaintAttr(int column, int row, int count, int foreground, int background) {
  const pc::TextWindow& w = pc::CurrentWindow();
  // Foreground 8Eh on background 1 gives 16 + 14 + 128 = 9Eh.
  auto attribute =
      static_cast<std::uint8_t>((background % 8) * 16 + (foreground % 16) + (foreground & 0x80));
  PutAttr(count, row + w.top - 1, column + w.left - 1, attribute);
}

void ClearWindow() {
  if (PointerGuard.hide_one_level) PointerGuard.hide_one_level();
  pc::ClrScr();
  if (PointerGuard.show_one_level) PointerGuard.show_one_level();
}

int WindowWidth() {
  const pc::TextWindow& w = pc::CurrentWindow();
  return w.right - w.left + 1;
}

}  // namespace rezor
