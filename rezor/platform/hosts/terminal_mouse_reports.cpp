// The terminal's mouse reports, in the two forms xterm defines, to the mouse
// driver's buttons and position. The decoder holds the buttons between reports,
// since a report tells one button's change.
//
// A report's button code, in both forms: bits 0-1 the button (0 left, 1 middle,
// 2 right, 3 a release in the old form), bit 2 Shift, bit 3 Alt (Meta), bit 4
// Ctrl, bit 5 motion, bit 6 the wheel, bit 7 the extra buttons 8-11.
#include <algorithm>
#include <cstdint>
#include <deque>

#include "rezor/platform/hosts/terminal_csi_lexer.h"
#include "rezor/platform/hosts/terminal_keys.h"

namespace rezor::pc {

// The old X10 form (and xterm's normal tracking): ESC [ M and three bytes, each
// value + 32 so that it is printable, columns and rows from 1. A release is code 3
// and does not say which button went up.
TerminalKeyDecoder::Step TerminalKeyDecoder::X10Mouse(std::size_t at, std::size_t& used,
                                                      std::deque<InputItem>& out) {
  const std::string_view s = view_;
  if (s.size() < at + 3) return Step::NeedMore;
  int b = static_cast<std::uint8_t>(s[at]) - 32;
  int col = static_cast<std::uint8_t>(s[at + 1]) - 32;
  int row = static_cast<std::uint8_t>(s[at + 2]) - 32;
  used = at + 3;
  if (b < 64 && (b & 3) == 3 && !(b & 32)) {
    // Every button is up: the report cannot tell which one was.
    buttons_ = 0;
    Mouse(3 | 32, col, row, false, out);
  } else {
    Mouse(b, col, row, false, out);
  }
  return Step::Consumed;
}

// The SGR form (mode 1006): CSI < code ; column ; row M for a press or motion and
// m for a release, which names its button; numbers in decimal, so no limit at
// column 223.
void TerminalKeyDecoder::SgrMouse(const ControlSequence& c, std::deque<InputItem>& out) {
  if (c.final == 'M' || c.final == 'm') Mouse(c.Get(0), c.Get(1, 1), c.Get(2, 1), c.final == 'm', out);
}

void TerminalKeyDecoder::Mouse(int code, int col, int row, bool release,
                               std::deque<InputItem>& out) {
  // The wheel (64 up) and the extra buttons (128 up, and whatever larger number a
  // report holds): the PC mouse has none. Masking bits would let 256 pass as a
  // left press.
  if (code >= 64 || code < 0) return;
  // xterm numbers left 0, middle 1, right 2; the driver's bits are left, right, middle.
  static constexpr std::uint8_t kBit[4] = {0x01, 0x04, 0x02, 0x00};
  const std::uint8_t bit = kBit[code & 3];
  if (release) buttons_ = static_cast<std::uint8_t>(buttons_ & ~bit);
  else if (bit) buttons_ |= bit;  // a press, or a drag with that button held
  std::uint8_t mods = 0;
  if (code & 4) mods |= kShiftFlag;
  if (code & 8) mods |= kAltFlag;
  if (code & 16) mods |= kCtrlFlag;
  int x = std::clamp(col - 1 - origin_col_, 0, 79);
  int y = std::clamp(row - 1 - origin_row_, 0, std::max(0, rows_ - 1));
  InputItem item;
  item.kind = InputItem::Kind::Mouse;
  item.buttons = buttons_;
  item.shift = mods;
  item.x = static_cast<std::uint16_t>(x * 8);
  item.y = static_cast<std::uint16_t>(y * 8);
  out.push_back(item);
}

}  // namespace rezor::pc
