/*
 * Paints a box whose geometry is already worked out and lets the user pick one of its buttons.
 * DrawBox has to come first, since the text and the buttons are laid over its frame and colours;
 * ChooseButton then paints the button row itself on each turn of its loop. Only ChooseButton keeps
 * the selected button and the first visible line, so the drawing functions take them as arguments
 * and can repaint at will. Layout and button bar must come from the same labels, and BoxRows reads
 * the box back while it is still on the screen.
 */
#include "box/box_screen.h"

#include <algorithm>

#include "rezor/msgbox/answer.h"
#include "rezor/msgbox/message_box.h"
#include "rezor/platform/pc/view_hints.h"
#include "rezor/screen/boxes.h"
#include "rezor/screen/core/text.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"
#include "rezor/screen/windows.h"

namespace quintaro {
namespace {

using rezor::ColorPair;

// Compared with an event's character; the scan codes below count only when that character is 0.
constexpr std::uint8_t kEnter = 13, kEsc = 27, kTab = 9, kBlank = 32;
constexpr std::uint8_t kScanRight = 77, kScanLeft = 75, kScanShiftTab = 15, kScanUp = 72,
                       kScanDown = 80, kScanPgUp = 73, kScanPgDn = 81, kScanHome = 71, kScanEnd = 79;
// Half blocks of code page 437: the upper half under a button and the lower half at its right give
// a shadow half a row high.
constexpr char kShadowBelow = static_cast<char>(0xDF), kShadowRight = static_cast<char>(0xDC);
constexpr char kMoreAbove = 0x18, kMoreBelow = 0x19;  // the code page's arrows

// The PC attribute byte, background in the high four bits: foreground 7 on background 1 gives 17h.
std::uint8_t Attr(ColorPair p) { return static_cast<std::uint8_t>(p.background << 4 | p.foreground); }

// A hot key is marked as dialog marks it: its letter in a colour of its own on
// the button; on a monochrome screen underlined.
std::uint8_t MarkAttr(bool selected) {
  if (!rezor::IsColorDisplay()) return selected ? 0x09 : 0x01;
  const ColorPair p = selected ? rezor::SelectedButtonColors : rezor::ButtonColors;
  // The button's own background stays; only the letter changes, to yellow (14) on the selected
  // button and red (4) on the others.
  return static_cast<std::uint8_t>(p.background << 4 | (selected ? 14 : 4));
}

int TopLine(const BoxLayout& b, int first) {
  const int most = std::max(static_cast<int>(b.lines.size()) - b.text_rows, 0);
  return std::clamp(first, 0, most);
}

}  // namespace

// The labels must be those the layout was made from: keys and starts are read by the same index as
// the labels.
ButtonBar MakeButtonBar(const BoxLayout& layout, const std::vector<std::string>& labels) {
  ButtonBar bar;
  bar.labels = labels;
  bar.keys = HotKeyPositions(labels);
  bar.starts = layout.button_starts;
  bar.row = layout.button_row;
  return bar;
}

void DrawBox(const BoxLayout& b, const std::string& backtitle) {
  // The box is a window: a terminal smaller than the screen keeps it in view.
  rezor::PushWindow(static_cast<std::uint8_t>(b.left), static_cast<std::uint8_t>(b.top),
                    static_cast<std::uint8_t>(b.right), static_cast<std::uint8_t>(b.bottom));
  // From column 2, 78 cells end at column 79, inside an 80-column row.
  if (!backtitle.empty())
    rezor::PutText(backtitle.substr(0, 78), 1, 2, 0x07);
  rezor::SetBoxNormalColors(rezor::MessageFrameColors);
  rezor::OpenBox(static_cast<std::uint8_t>(b.left), static_cast<std::uint8_t>(b.top),
                 static_cast<std::uint8_t>(b.right), static_cast<std::uint8_t>(b.bottom),
                 rezor::MessageFrame, "");
  // Colours the whole interior, so the blank columns beside the text and the rows around the
  // buttons match the message.
  for (int row = b.top + 1; row < b.bottom; ++row)
    rezor::PutAttr(b.right - b.left - 1, row, b.left + 1, Attr(rezor::MessageTextColors));
  if (!b.title.empty()) {
    const std::string title = " " + b.title + " ";
    const int inner = b.right - b.left - 1;
    // Goes over the frame's top line, so it follows OpenBox. With 42 inner columns and a title of
    // 10 cells, blanks included, it starts 16 columns in; an odd column left over falls to the
    // right.
    rezor::PutText(title, b.top, b.left + 1 + (inner - static_cast<int>(title.size())) / 2,
                   Attr(rezor::MessageFrameColors));
  }
  DrawText(b, 0);
}

void DrawText(const BoxLayout& b, int first) {
  first = TopLine(b, first);
  const std::uint8_t attr = Attr(rezor::MessageTextColors);
  // One line alone is centred, as the toolkit's box centres it; more stand left.
  const bool centre = b.lines.size() == 1;
  for (int i = 0; i < b.text_rows; ++i) {
    const int n = first + i;
    // Each row is written at full width, blanks included, so a shorter line wipes what stood there
    // before the scroll.
    std::string cells(static_cast<std::size_t>(b.text_width), ' ');
    if (n < static_cast<int>(b.lines.size())) {
      const std::string& line = b.lines[static_cast<std::size_t>(n)];
      const int at = centre ? (b.text_width - static_cast<int>(line.size())) / 2 : 0;
      cells.replace(static_cast<std::size_t>(at), line.size(), line);
    }
    rezor::PutText(cells, b.text_top + i, b.text_left, attr);
  }
  // The marks use the blank column between text and frame. A blank is written where there is
  // nothing more to see, which removes an arrow left from the previous position.
  if (!b.Scrolls()) return;
  const int mark_col = b.text_left + b.text_width;
  rezor::PutText(std::string(1, first > 0 ? kMoreAbove : ' '), b.text_top, mark_col, attr);
  const bool below = first + b.text_rows < static_cast<int>(b.lines.size());
  rezor::PutText(std::string(1, below ? kMoreBelow : ' '), b.text_top + b.text_rows - 1, mark_col, attr);
}

// Repaints the unselected buttons too: that is what takes the highlight and the shadow off the
// button selected before.
void DrawButtons(const ButtonBar& bar, int selected) {
  const std::uint8_t shadow = static_cast<std::uint8_t>(rezor::MessageTextColors.background << 4);
  for (std::size_t k = 0; k < bar.labels.size(); ++k) {
    const bool on = static_cast<int>(k) + 1 == selected;
    const std::string& text = bar.labels[k];
    const int col = bar.starts[k];
    rezor::PutText(" " + text + " ", bar.row, col, Attr(on ? rezor::SelectedButtonColors : rezor::ButtonColors));
    // The terminal's hidden cursor rests on the selected button's text, as
    // dialog leaves it, for screen readers.
    if (on) rezor::pc::SetFocusPoint(col, bar.row - 1);
    // On a monochrome screen only a key that is not the first letter is marked:
    // there an underline costs two attribute changes a button at every move.
    const bool marked = bar.keys[k] > 0 || (bar.keys[k] == 0 && rezor::IsColorDisplay());
    // The label starts one cell after the button's leading blank: key position 2 on a button at
    // column 10 is column 13. A button without a key (-1) gets no mark.
    if (marked) rezor::PutAttr(1, bar.row, col + 1 + bar.keys[k], MarkAttr(on));
    // "Yes" at column 10 covers 10 to 14; its shadow is column 15 on the same row and columns 11
    // to 15 on the row below.
    if (rezor::RaisedButtons) {
      const int width = static_cast<int>(text.size()) + 2;
      rezor::PutText(std::string(1, on ? kShadowRight : ' '), bar.row, col + width, shadow);
      rezor::PutText(std::string(static_cast<std::size_t>(width), on ? kShadowBelow : ' '), bar.row + 1,
                     col + 1, shadow);
    }
  }
}

// Needs at least one button, because moving the selection divides by their count, and a selected
// value from 1 to that count. Each way out clears the focus point and undoes the mouse set-up made
// here.
Choice ChooseButton(const ButtonBar& bar, const BoxLayout& b, int selected, bool leave_row) {
  const int count = static_cast<int>(bar.labels.size());
  int first = 0;
  rezor::PushMouse();
  // Button k answers with the negative code -(k + 1), apart from the whole-area code. The region
  // takes in the blanks around the label but not the shadow.
  for (int k = 0; k < count; ++k)
    rezor::AddMouseRegion(static_cast<std::uint8_t>(bar.starts[static_cast<std::size_t>(k)]),
                          static_cast<std::uint8_t>(bar.row),
                          static_cast<std::uint8_t>(bar.starts[static_cast<std::size_t>(k)] +
                                                    static_cast<int>(bar.labels[static_cast<std::size_t>(k)].size()) + 1),
                          static_cast<std::int16_t>(bar.row), static_cast<std::int16_t>(-(k + 1)),
                          rezor::kLeftPressed | rezor::kLeftReleased);
  rezor::AddMouseRegion(static_cast<std::uint8_t>(b.left), static_cast<std::uint8_t>(b.top),
                        static_cast<std::uint8_t>(b.right), static_cast<std::int16_t>(b.bottom),
                        rezor::kWholeAreaCode, rezor::kRightReleased);
  rezor::HideCursor();
  rezor::ActivateMouseRegions();
  Choice choice;
  auto done = [&](Choice::Kind kind, int button, bool backward = false) {
    choice.kind = kind;
    choice.button = button;
    choice.backward = backward;
  };
  // Stores the clamped line, so pressing Down repeatedly at the end builds up no surplus that Up
  // would first have to work off.
  auto scroll = [&](int to) {
    first = TopLine(b, to);
    DrawText(b, first);
  };
  for (;;) {
    DrawButtons(bar, selected);
    while (!rezor::InputReady()) {
    }
    rezor::InputEvent ev;
    rezor::WaitInput(ev);
    if (ev.source == rezor::kMouseEvent) {
      const int k = -ev.region_code;
      const bool on_button = ev.region_code < 0 && k >= 1 && k <= count;
      // The choice falls on release, so a press can still be dragged to another button.
      if (ev.button_mask == rezor::kLeftReleased && on_button) {
        done(Choice::Kind::Button, k);
        selected = k;
        break;
      }
      if (ev.region_code == rezor::kWholeAreaCode && ev.button_mask != rezor::kLeftReleased) {
        done(Choice::Kind::Cancel, 0);
        break;
      }
      if (on_button) selected = k;  // held down over a button: the highlight follows
      continue;
    }
    // A page keeps one line of the last view in sight: 10 rows move by 9. With a single row it
    // still moves by 1.
    const int page = std::max(b.text_rows - 1, 1);
    if (ev.character == 0) {
      switch (ev.code) {
        // Wraps round: of 3 buttons, 2 goes to 3 and 3 to 1.
        case kScanRight: selected = selected % count + 1; break;
        case kScanShiftTab:
          if (leave_row && selected == 1) {
            // Nothing stays highlighted while another field has the focus; the button left is kept
            // in the choice so that the caller can return to it.
            done(Choice::Kind::Leave, selected, true);
            DrawButtons(bar, 0);
            rezor::pc::ClearFocusPoint();
            rezor::DeactivateMouseRegions();
            rezor::PopMouse();
            return choice;
          }
          [[fallthrough]];
        case kScanLeft: selected = selected == 1 ? count : selected - 1; break;
        case kScanUp: scroll(first - 1); break;
        case kScanDown: scroll(first + 1); break;
        case kScanPgUp: scroll(first - page); break;
        case kScanPgDn: scroll(first + page); break;
        case kScanHome: scroll(0); break;
        // One past the last line, which the clamp turns into the last full page.
        case kScanEnd: scroll(static_cast<int>(b.lines.size())); break;
        default: break;
      }
      continue;
    }
    if (ev.character == kEnter) {
      done(Choice::Kind::Button, selected);
      break;
    }
    // Tested before the hot keys, so no label can claim Esc.
    if (ev.character == kEsc) {
      done(Choice::Kind::Cancel, 0);
      break;
    }
    // Blank steps on like Tab but never leaves the row; on the last button it wraps to the first.
    if (ev.character == kTab || ev.character == kBlank) {
      if (ev.character == kTab && leave_row && selected == count) {
        done(Choice::Kind::Leave, selected);
        DrawButtons(bar, 0);
        rezor::pc::ClearFocusPoint();
        rezor::DeactivateMouseRegions();
        rezor::PopMouse();
        return choice;
      }
      selected = selected % count + 1;
      continue;
    }
    // Both sides are folded to capitals, so either case works. HotKeyPositions gives no capital
    // twice, so at most one button matches; any other key just repaints the row.
    const char upper = HotKeyOf(static_cast<char>(ev.character));
    for (int k = 0; k < count; ++k) {
      const int at = bar.keys[static_cast<std::size_t>(k)];
      if (at >= 0 && HotKeyOf(bar.labels[static_cast<std::size_t>(k)][static_cast<std::size_t>(at)]) == upper) {
        done(Choice::Kind::Button, k + 1);
        selected = k + 1;
      }
    }
    if (choice.kind == Choice::Kind::Button) break;
  }
  // Shows a button picked by hot key or mouse as selected before returning.
  if (choice.kind == Choice::Kind::Button) DrawButtons(bar, selected);
  rezor::pc::ClearFocusPoint();
  rezor::DeactivateMouseRegions();
  rezor::PopMouse();
  return choice;
}

// The blanks in front keep the box at its screen column. The bytes stay code page 437.
std::vector<std::string> BoxRows(const BoxLayout& b) {
  std::vector<std::string> rows;
  for (int row = b.top; row <= b.bottom; ++row) {
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(b.right - b.left + 1) * 2);
    // A cell is two bytes, character then attribute; the loop below takes the even ones and drops
    // the colours.
    rezor::ReadCells(rezor::CellIndex(b.left, row), cells.data(), b.right - b.left + 1);
    std::string line(static_cast<std::size_t>(b.left - 1), ' ');
    for (std::size_t i = 0; i < cells.size(); i += 2) line += static_cast<char>(cells[i]);
    rows.push_back(line);
  }
  return rows;
}

}  // namespace quintaro
