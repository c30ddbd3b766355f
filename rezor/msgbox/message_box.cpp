// MessageBox, its settings and the cursor-shape helpers.
//
// The box's geometry is the system's: the text is W columns wide from column L,
// with a blank column and a frame column on each side; H interior rows under the
// top frame at MessageTop. Where the system's arithmetic would leave the screen
// (a top of 0 when a tall box is centred, more lines than rows, a saved area to the
// right of column 80 or below the last row, text running over the frame), the box
// is kept on the screen and its text inside the box.
#include "rezor/msgbox/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "rezor/msgbox/answer.h"
#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/platform/pc/video_card.h"
#include "rezor/screen/boxes.h"
#include "rezor/screen/colors.h"
#include "rezor/screen/core/text.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"
#include "rezor/screen/windows.h"

namespace rezor {

std::uint8_t MessageTop = 255;
std::uint8_t MessageFrame = 1;
pc::PString<80> MessageTitle;
ColorPair MessageFrameColors{0, 7};
ColorPair MessageTextColors{0, 7};
ColorPair ButtonColors{0, 7};
ColorPair SelectedButtonColors{15, 0};
bool KeepMessages = false;
std::uint8_t ButtonPadding = 0;

std::int16_t OpenMessages = 0;
bool RaisedButtons = false;
std::uint16_t SavedCursorShape = 0x0607;
std::uint8_t ColorCodeDepth = 0;

namespace {

constexpr std::uint8_t kCentredTop = 255;
constexpr std::uint16_t kHiddenShape = 0x2020;
constexpr int kScreenColumns = 80;
// The prompt of the "any key" group needs this much room.
constexpr int kPromptWidth = 18;
// Region accepted masks: the whole box of a box without buttons ends the wait on
// any release; with buttons only the right button's release (cancel) counts there.
constexpr std::uint8_t kBoxAnyRelease = kAnyRelease;
constexpr std::uint8_t kBoxRightRelease = kRightReleased;

void CloseLastMessage() {
  if (OpenMessages > 0) {
    PopWindow();
    --OpenMessages;
  }
}

void PopColorLevels() {
  for (; ColorCodeDepth > 0; --ColorCodeDepth) PopColors();
}

// WriteAt of the part of text that falls within columns first to last.
void PutClipped(int column, int row, std::string_view text, int first, int last) {
  int from = std::max(first - column, 0);
  int to = std::min(static_cast<int>(text.size()), last - column + 1);
  if (to > from)
    WriteAt(column + from, row, text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

// Writes a line holding a code 0: codes 0-5 open and close colour levels, every
// other character is written one by one.
void WriteCodedLine(std::string_view line, int column, int row, int first, int last) {
  for (char ch : line) {
    std::uint8_t nf, nb, ef, eb;
    GetColors(nf, nb, ef, eb);
    const std::uint8_t enhanced = EnhancedColor;
    auto open_level = [&](int fg, int bg) {
      ++ColorCodeDepth;
      PushColors();
      SetColors(static_cast<std::uint16_t>(fg), static_cast<std::uint16_t>(bg), ef, eb);
      EnhancedColor = enhanced;  // the enhanced colour never changes here
    };
    switch (static_cast<std::uint8_t>(ch)) {
      case 0: PopColorLevels(); break;
      case 1: open_level(nf | 8, nb); break;
      case 2: open_level(nf & 7, nb); break;
      case 3: open_level(EditColor & 0x0F, EditColor >> 4); break;
      case 4: open_level(nf | 128, nb); break;
      case 5: open_level(nb, nf); break;
      default:
        PutClipped(column, row, std::string_view(&ch, 1), first, last);
        ++column;
    }
  }
}

}  // namespace

void SetMessageTitle(std::uint8_t top, std::uint8_t frame, std::string_view title) {
  MessageTop = top;
  MessageFrame = frame;
  MessageTitle = title;  // cut to 80
}

void SetMessageColors(std::uint8_t frame_fg, std::uint8_t frame_bg, std::uint8_t text_fg,
                      std::uint8_t text_bg) {
  MessageFrameColors = {frame_fg, frame_bg};
  MessageTextColors = {text_fg, text_bg};
}

void SetButtonColors(std::uint8_t button_fg, std::uint8_t button_bg, std::uint8_t selected_fg,
                     std::uint8_t selected_bg) {
  ButtonColors = {button_fg, button_bg};
  SelectedButtonColors = {selected_fg, selected_bg};
}

void CloseMessage() {
  CloseLastMessage();
  RestoreCursorShape();
}

void SaveCursorShape() {
  pc::Registers r;
  r.ax = 0x0F00;
  pc::Int10h(r);
  const std::uint8_t mode = r.al(), page = r.bh();
  r = {};
  r.ax = 0x0300;
  r.bx = static_cast<std::uint16_t>(page << 8);
  pc::Int10h(r);
  SavedCursorShape = r.cx;
  // A BIOS may report the colour adapter's shape on a monochrome screen.
  if (mode == 7 && SavedCursorShape == 0x0607) SavedCursorShape = 0x0C0D;
}

void RestoreCursorShape() { SetCursorShape(SavedCursorShape); }
void HideCursorShape() { SetCursorShape(kHiddenShape); }

void MessageBoxStartup() {
  MessageTop = kCentredTop;
  MessageFrame = 1;
  MessageTitle = "";
  MessageFrameColors = {0, 7};
  MessageTextColors = {0, 7};
  ButtonColors = {0, 7};
  SelectedButtonColors = {15, 0};
  KeepMessages = false;
  ButtonPadding = 0;
  ColorCodeDepth = 0;
  OpenMessages = 0;
  SaveCursorShape();
  RaisedButtons = IsColorDisplay();
}

std::uint8_t MessageBox(std::string_view message, std::string_view options) {
  message = message.substr(0, 255);
  options = options.substr(0, 255);
  const int rows = ScreenRows();

  // 1. The last box a no-wait mode left open goes first.
  if (!KeepMessages) CloseLastMessage();

  // 2. Directives; an empty message draws nothing and waits for nothing.
  const MessageText msg = ParseMessage(message);
  if (msg.text.empty()) return 0;
  const Options opts = ParseOptions(options);
  ButtonRow buttons;
  if (opts.kind == OptionsKind::Buttons)
    buttons = BuildButtonRow(opts.button_list, ButtonPadding, RaisedButtons);
  const bool has_buttons = !buttons.row.empty();
  const bool any_key = IsAnyKeyGroup(options);

  // 3. Lines; a box never grows taller than the screen, so lines past the last row
  // that fits are left out.
  std::vector<std::string> lines = SplitLines(msg.text);
  const int max_lines = rows - 2 - (has_buttons ? 3 : 0);
  if (static_cast<int>(lines.size()) > max_lines) lines.resize(static_cast<std::size_t>(max_lines));
  const int count = static_cast<int>(lines.size());

  // 4-6. Width (lines and button row are at most 76), left text column, height.
  int W = has_buttons ? static_cast<int>(buttons.row.size()) : 0;
  for (const std::string& line : lines) W = std::max(W, VisibleWidth(line));
  if (any_key && W < kPromptWidth) W = kPromptWidth;
  const int L = (kMaxLineWidth - W) / 2 + 3;
  const int H = count + (has_buttons ? 3 : 0);

  // 7. Vertical place, for this call only; MessageTop itself is left as it is.
  int top = MessageTop == kCentredTop ? (rows - (H + 2)) / 2 : MessageTop;
  top = std::max(top, 1);
  int B = top + H + 1;
  if (B > rows) {
    top -= B - rows;
    B = rows;
  }
  const int R = top + 1;
  const int box_left = L - 2, box_right = L + W + 1;

  // 8-10. Colours, the saved area (box and shadow, kept on the screen), the box.
  PushColors();
  SetBoxNormalColors(MessageFrameColors);
  PushWindow(static_cast<std::uint8_t>(box_left), static_cast<std::uint8_t>(top),
             static_cast<std::uint8_t>(std::min(L + W + 3, kScreenColumns)),
             static_cast<std::uint8_t>(std::min(B + 1, rows)));
  OpenBox(static_cast<std::uint8_t>(box_left), static_cast<std::uint8_t>(top),
          static_cast<std::uint8_t>(box_right), static_cast<std::uint8_t>(B), MessageFrame,
          MessageTitle);

  // 11. Mouse regions of their own; without buttons a release anywhere in the box answers.
  PushMouse();
  const bool no_wait_code = !options.empty() && static_cast<std::uint8_t>(options[0]) <= 1;
  if (MousePresent && !has_buttons && !no_wait_code)
    AddMouseRegion(static_cast<std::uint8_t>(box_left), static_cast<std::uint8_t>(top),
                   static_cast<std::uint8_t>(box_right), static_cast<std::int16_t>(B),
                   kWholeAreaCode, kBoxAnyRelease);

  // 12. Cursor and text window.
  const int cursor_x = pc::WhereX(), cursor_y = pc::WhereY();
  SaveCursorShape();
  HideCursorShape();
  const pc::TextWindow window = pc::CurrentWindow();
  pc::SetWindow(1, 1, kScreenColumns, rows);

  // 13-14. Interior.
  for (int row = top + 1; row <= B - 1; ++row)
    PaintAttr(L - 1, row, W + 2, MessageTextColors.foreground, MessageTextColors.background);
  SetBoxNormalColors(MessageTextColors);

  // 15. Lines. Text stays inside the interior: a line whose colour codes are shown
  // or shift it is cut at the interior's edge rather than written over the frame.
  const bool centre = msg.centered || count == 1;
  const int first_col = L - 1, last_col = L + W;
  for (int i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    int column = L + (centre ? (W - VisibleWidth(line)) / 2 : 0);
    const int row = R + i;
    if (!HasColorCodes(line)) {
      PutClipped(column, row, line, first_col, last_col);
    } else {
      if (msg.centered) column += ColorCodeCount(line) / 2;
      WriteCodedLine(line, column, row, first_col, last_col);
    }
  }
  // Colour levels the text left open end with its box, so the caller gets its
  // colours (and the colour stack its depth) back.
  PopColorLevels();

  // 16. Buttons, and the whole box for the right button's release.
  const int button_row = R + count + 1;
  const int button_col = L + (centre ? (W - static_cast<int>(buttons.row.size())) / 2 : 0);
  if (has_buttons) {
    DrawButtons(buttons, button_col, button_row);
    AddMouseRegion(static_cast<std::uint8_t>(box_left), static_cast<std::uint8_t>(top),
                   static_cast<std::uint8_t>(box_right), static_cast<std::int16_t>(B),
                   kWholeAreaCode, kBoxRightRelease);
  }

  // 17. No-wait modes: the box and its saved window stay.
  if (opts.kind == OptionsKind::NoWait || opts.kind == OptionsKind::NoWaitNoCursor) {
    pc::SetWindow(window.left, window.top, window.right, window.bottom);
    if (opts.kind == OptionsKind::NoWait) RestoreCursorShape();
    pc::GotoXY(cursor_x, cursor_y);
    PopColors();
    ++OpenMessages;
    PopMouse();
    return 0;
  }

  // 18. The deadline counts from here.
  BoxTimeout timeout;
  if (msg.timeout_on) {
    timeout.on = true;
    timeout.deadline = Deadline(pc::TimerTicks(), msg.timeout_seconds);
  }

  // 19. The "any key" prompt on the bottom frame.
  const int prompt_col = L + (W - kPromptWidth) / 2;
  if (any_key) {
    WriteAt(prompt_col, B, kAnyKeyPrompt);
    if (options == MbAnyKeyFramed)
      PaintAttr(prompt_col, B, kPromptWidth, MessageFrameColors.foreground,
                MessageFrameColors.background);
  }

  // 20. The answer.
  std::uint8_t answer = has_buttons ? ChooseButton(buttons, button_col, button_row, timeout)
                                    : WaitForKey(options, prompt_col, B, timeout);

  // 21. Everything back.
  pc::SetWindow(window.left, window.top, window.right, window.bottom);
  answer = UpCaseChar(answer);
  RestoreCursorShape();
  pc::GotoXY(cursor_x, cursor_y);
  PopColors();
  PopWindow();
  PopMouse();
  return answer;
}

}  // namespace rezor
