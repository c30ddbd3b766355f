// Every cell of the emulated screen as the terminal shows it, text and PC
// attribute, for before-and-after comparisons.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"

namespace e2e {

struct ScreenCells {
  std::vector<std::string> text;
  std::vector<int> attr;
  static ScreenCells Of(const PtySession& s) {
    ScreenCells shot;
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        shot.text.push_back(s.PcCell(col, row).text);
        shot.attr.push_back(s.PcAttr(col, row));
      }
    }
    return shot;
  }
};

}  // namespace e2e
