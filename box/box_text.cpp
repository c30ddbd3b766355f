/*
 * Turns a command's texts and sizes into screen coordinates. RequestOf converts the texts, a
 * caller with fields adds its body size, and LayoutBox settles the width first, since wrapping
 * decides the number of lines, these the height, and the height the position. Lengths are counted
 * in bytes, which equal cells only after conversion to code page 437, so that conversion has to
 * come before any measuring.
 */
#include "box/box_text.h"

#include <algorithm>

#include "rezor/platform/pc/cp437.h"
#include "rezor/screen/core/text.h"

namespace quintaro {
namespace {

constexpr int kTabStop = 8;

bool IsKeyCharacter(unsigned char b) {
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  // The code page's letters: accented Latin, 80h-9Ah and A0h-A5h.
  return (b >= 0x80 && b <= 0x9A) || (b >= 0xA0 && b <= 0xA5);
}

int Width(const std::string& s) { return static_cast<int>(s.size()); }

}  // namespace

// An empty message gives one empty line, and a line end at the very end adds one more: "a\n"
// becomes "a" and "".
std::vector<std::string> MessageLines(std::string_view utf8) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = utf8.find('\n', start);
    std::string_view part = utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Split before the conversion: the code page's 0Ah glyph ("\u25D9") is text.
    std::string expanded;
    // Counts characters, not bytes: UTF-8 continuation bytes do not advance it, so tabs line up
    // after accented letters. A tab at column 3 adds 5 blanks, one at column 8 adds 8.
    std::size_t column = 0;
    for (char ch : part) {
      if (ch == '\r') continue;
      if (ch == '\t') {
        do expanded += ' ';
        while (++column % kTabStop != 0);
        continue;
      }
      expanded += ch;
      if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++column;
    }
    lines.push_back(rezor::pc::Utf8ToCp437(expanded));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> WrapLines(const std::vector<std::string>& lines, int width) {
  // At width 0 a cut would remove nothing and the loop below would not end.
  width = std::max(width, 1);
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string rest = line;
    while (Width(rest) > width) {
      // The last blank that lets the part before it fit; none: cut the word.
      std::size_t cut = rest.rfind(' ', static_cast<std::size_t>(width));
      // The search takes in the cell just past the width, so "one two three" at 7 gives "one two"
      // and "three". If only blanks stand before the break, keep falls to 0 and the line is cut at
      // the width, which preserves its indent.
      std::size_t keep = cut;
      while (keep != std::string::npos && keep > 0 && rest[keep - 1] == ' ') --keep;
      if (cut == std::string::npos || keep == 0) {
        out.push_back(rest.substr(0, static_cast<std::size_t>(width)));
        rest.erase(0, static_cast<std::size_t>(width));
      } else {
        out.push_back(rest.substr(0, keep));
        std::size_t next = cut;
        while (next < rest.size() && rest[next] == ' ') ++next;
        rest.erase(0, next);
      }
    }
    out.push_back(rest);
  }
  return out;
}

int ButtonRowWidth(const std::vector<std::string>& labels) {
  int w = 0;
  for (const std::string& l : labels) w += Width(l) + 3;
  return w;
}

std::vector<int> ButtonStarts(const std::vector<std::string>& labels, int& row_width) {
  const int narrow = ButtonRowWidth(labels);
  const int n = static_cast<int>(labels.size());
  // All gaps or none: "OK" and "Cancel" take 14 columns, 15 with the gap, and start at 0 and 6.
  const int gap = n > 1 && narrow + (n - 1) <= kMaxTextWidth ? 1 : 0;
  std::vector<int> starts;
  int column = 0;
  for (const std::string& l : labels) {
    starts.push_back(column);
    column += Width(l) + 3 + gap;
  }
  row_width = n == 0 ? 0 : column - gap;
  return starts;
}

// Goes through unsigned, since the code page's accented letters are negative where char is signed.
char HotKeyOf(char ch) { return static_cast<char>(rezor::UpCaseChar(static_cast<std::uint8_t>(ch))); }

// Earlier buttons win: "Save", "Skip", "SK" give 0, 1 and -1. A button with -1 can still be
// reached by Tab and mouse.
std::vector<int> HotKeyPositions(const std::vector<std::string>& labels) {
  std::string taken;
  std::vector<int> keys;
  for (const std::string& label : labels) {
    int at = -1;
    for (std::size_t i = 0; i < label.size() && at < 0; ++i) {
      const auto b = static_cast<unsigned char>(label[i]);
      if (IsKeyCharacter(b) && taken.find(HotKeyOf(label[i])) == std::string::npos) {
        at = static_cast<int>(i);
        taken += HotKeyOf(label[i]);
      }
    }
    keys.push_back(at);
  }
  return keys;
}

BoxLayout LayoutBox(const BoxRequest& request) {
  BoxLayout b;
  int row_width = 0;
  const std::vector<int> starts = ButtonStarts(request.labels, row_width);
  const bool buttons = !request.labels.empty();
  const int title_width = request.title.empty() ? 0 : Width(request.title) + 2;

  // The interior's width: as asked, or what the contents need, within 76.
  int W = 0;
  if (request.width > 0) {
    // The outer size less a frame column and a blank on each side.
    W = request.width - 4;
  } else if (request.width < 0) {
    W = kMaxTextWidth;
  } else {
    for (const std::string& line : request.lines) W = std::max(W, Width(line));
    W = std::max(W, title_width);
  }
  // Buttons and body widen a box asked for too narrow; the limit of 76 comes last and overrules
  // them.
  W = std::max({W, row_width, request.body_width, 1});
  W = std::min(W, kMaxTextWidth);
  b.lines = WrapLines(request.lines, W);
  // An empty message would otherwise hold a blank row above the buttons or fields. With neither,
  // the line stays as the box's only content.
  if (b.lines.size() == 1 && b.lines[0].empty() && (buttons || request.body_rows > 0)) b.lines.clear();

  // Rows under the text: a blank and the body; a blank, the buttons and the row
  // their shadow falls on.
  const int body = request.body_rows > 0 ? request.body_rows + (b.lines.empty() ? 0 : 1) : 0;
  const int below = body + (buttons ? 3 : 0);
  const int first_row = request.backtitle ? 2 : 1;
  // Outer rows the box may take: never the whole screen, so that a terminal one
  // row short (80x24) still shows all of it.
  const int room = std::min(request.screen_rows - first_row + 1, request.screen_rows - 1);
  int outer = 0;
  if (request.height > 0) outer = request.height;
  else if (request.height < 0) outer = room;
  else outer = static_cast<int>(b.lines.size()) + below + 2;
  // A height too small is raised until the buttons, the body and one line of text fit: 5 becomes 6
  // for a text with buttons. The room on the screen has the last word.
  outer = std::min(std::max(outer, below + 2 + (b.lines.empty() ? 0 : 1)), room);
  b.text_rows = std::max(outer - 2 - below, 0);

  b.text_width = W;
  // Centres on 80 columns: an interior of 40 starts at column 21, with the frame at 19 and 62.
  b.text_left = 3 + (kMaxTextWidth - W) / 2;
  b.left = b.text_left - 2;
  b.right = b.text_left + W + 1;
  b.top = first_row + (room - outer) / 2;
  b.bottom = b.top + outer - 1;
  b.text_top = b.top + 1;
  b.body_top = b.text_top + b.text_rows + (b.lines.empty() || request.body_rows == 0 ? 0 : 1);
  if (buttons) {
    // Leaves the row above the bottom frame for the shadow.
    b.button_row = b.bottom - 2;
    b.button_left = b.text_left + (W - row_width) / 2;
    for (int s : starts) b.button_starts.push_back(b.button_left + s);
  }
  // A title wider than the top frame is cut, so that it never reaches a corner.
  b.title = request.title.substr(0, static_cast<std::size_t>(std::max(W, 0)));
  return b;
}

// Body rows and width stay 0; a caller with fields sets them before LayoutBox. Of the back title
// only its presence matters here, as it takes a row.
BoxRequest RequestOf(const BoxCommand& c, int screen_rows) {
  BoxRequest request;
  request.lines = MessageLines(c.message);
  request.title = rezor::pc::Utf8ToCp437(c.title);
  for (const std::string& l : c.labels) request.labels.push_back(rezor::pc::Utf8ToCp437(l));
  request.height = c.height;
  request.width = c.width;
  request.screen_rows = screen_rows;
  request.backtitle = !c.backtitle.empty();
  return request;
}

}  // namespace quintaro
