// The view hints: plain state beside the machine, read into each frame.
#include "rezor/platform/pc/view_hints.h"

namespace rezor::pc {
namespace {
ViewHints g_hints;
}  // namespace

void SetActiveBox(const ScreenRect& box) { g_hints.active_box = box; }

void SetFocusPoint(int col, int row) {
  g_hints.focus_col = col;
  g_hints.focus_row = row;
}

void ClearFocusPoint() { SetFocusPoint(-1, -1); }

void SetShortTerminalRow(ShortTerminalRow rule) { g_hints.short_row = rule; }

const ViewHints& CurrentViewHints() { return g_hints; }

void ViewHintsPowerOn(ShortTerminalRow rule) {
  g_hints = ViewHints{};
  g_hints.short_row = rule;
}

}  // namespace rezor::pc
