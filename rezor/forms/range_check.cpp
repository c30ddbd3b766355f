// Range comparisons by type and the range message.
#include "rezor/forms/range_check.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "rezor/errors/country.h"
#include "rezor/forms/date_time.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/core/keyboard.h"
#include "rezor/screen/core/text.h"
#include "rezor/screen/core/video.h"

namespace rezor {

namespace {
// Decides whether a field's text lies within its limits and shows those limits to the operator.
// Dates and times are first rearranged into digit runs, most significant part first, so that one
// numeric comparison serves them and plain numbers alike. The message borrows a screen row and
// puts it back after a key.
constexpr int kMessageColumn = 19;
constexpr int kLastMessageRow = 25;  // the message row is kept to the 25-line screen

// Blank padding gives each part exactly n characters, so a short text cannot shift the parts
// joined after it.
std::string Part(std::string_view text, std::size_t at, std::size_t n) {
  std::string p = at < text.size() ? std::string(text.substr(at, n)) : std::string();
  p.resize(n, ' ');
  return p;
}

// Year, month and day of a date in the country layout, as one run of digits.
std::string DateDigits(std::string_view text) {
  const std::size_t ylen = CenturyOn ? 4 : 2;
  // "2024.03.15" here, "03/15/2024" in format 0 and "15.03.2024" in the others all become
  // "20240315".
  if (DateFormat == 1) return Part(text, 0, ylen) + Part(text, ylen + 1, 2) + Part(text, ylen + 4, 2);
  if (DateFormat == 0) return Part(text, 6, ylen) + Part(text, 0, 2) + Part(text, 3, 2);
  return Part(text, 6, ylen) + Part(text, 3, 2) + Part(text, 0, 2);
}

std::string TimeDigits(std::string_view text) {
  std::string digits = Part(text, 0, 2) + Part(text, 3, 2);
  // "12:30" gives 1230 but "12:30:45" gives 123045, so text and limits must share one layout.
  if (text.size() >= 8) digits += Part(text, 6, 2);
  return digits;
}
}  // namespace

bool InRange(const GetRecord& f, std::string_view text) {
  const std::string_view low = f.low.view(), high = f.high.view();
  switch (f.type) {
    case GetType::Char:
      // Here low is a set, not a limit: "YN" takes Y or N in that case only, and high is ignored.
      return !text.empty() && low.find(text[0]) != std::string_view::npos;
    case GetType::Date:
      return NumberInRange(DateDigits(text), DateDigits(low), DateDigits(high));
    case GetType::Time:
      return NumberInRange(TimeDigits(text), TimeDigits(low), TimeDigits(high));
    default:
      return NumberInRange(text, low, high);
  }
}

std::string RangeMessageText(const GetRecord& f) {
  std::string text = "Range = " + f.low.str();
  if (f.type != GetType::Char) text += " to " + f.high.str();
  return text + "   Press any key...";
}

void ShowRangeMessage(const GetRecord& f) {
  const int row = std::clamp<int>(SGMsgRow, 1, kLastMessageRow);
  // 80 cells of two bytes each, character and attribute.
  std::array<std::uint8_t, 160> saved{};
  ReadCells(CellIndex(1, row), saved.data(), 80);
  PutText(Spaces(80), row, 1, NormalColor);
  const std::string text = RangeMessageText(f);
  PutText(text, row, kMessageColumn, NormalColor);
  const pc::TextWindow& w = pc::CurrentWindow();
  // GotoXY counts from the window's corner, while the row and column here are absolute. A
  // 34-character message in a full-screen window ends at column 52 and puts the cursor at 53.
  pc::GotoXY(kMessageColumn + static_cast<int>(text.size()) - w.left + 1, row - w.top + 1);

  WaitKey();
  while (KeyReady()) WaitKey();
  // Only the cells are restored; the cursor stays where the message left it.
  WriteCells(saved.data(), CellIndex(1, row), 80);
}

}  // namespace rezor
