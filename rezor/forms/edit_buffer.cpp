// Value to text and text to value.
#include "rezor/forms/edit_buffer.h"

#include <algorithm>
#include <cstring>

#include "rezor/errors/country.h"
#include "rezor/forms/numbers.h"
#include "rezor/forms/picture.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/core/text.h"
#include "rezor/screen/core/video.h"

namespace rezor {

EditText EditBuffer;

namespace {
// Variables are read and written only when they are large enough for the type's
// layout; a mismatch leaves them alone and reads as zero.
template <typename T>
T ReadVar(const GetVar& v) {
  // Copying bytes means the address need not be aligned for T. A variable larger than T gives its
  // first bytes.
  T x{};
  if (v.address && v.size >= sizeof(T)) std::memcpy(&x, v.address, sizeof(T));
  return x;
}
template <typename T>
void WriteVar(const GetVar& v, T x) {
  if (v.address && v.size >= sizeof(T)) std::memcpy(v.address, &x, sizeof(T));
}

// The first byte is the length, and the characters follow. The length is limited to the variable's
// size, so a wrong length byte cannot lead past its end. The view points into the variable itself
// and changes with it.
std::string_view VarText(const GetVar& v) {
  if (!v.address || v.size < 1) return {};
  const auto* p = static_cast<const std::uint8_t*>(v.address);
  std::size_t n = std::min<std::size_t>(p[0], v.size - 1u);
  return {reinterpret_cast<const char*>(p + 1), n};
}

// As a bounded string of the variable's capacity: a longer text is cut.
void WriteVarText(const GetVar& v, std::string_view text) {
  if (!v.address || v.size < 1) return;
  // One byte goes to the length: a variable of 11 bytes holds 10 characters. 255 is the most the
  // length byte can express.
  std::size_t capacity = std::min<std::size_t>(v.size - 1u, 255);
  std::size_t n = std::min(text.size(), capacity);
  auto* p = static_cast<std::uint8_t*>(v.address);
  p[0] = static_cast<std::uint8_t>(n);
  std::memcpy(p + 1, text.data(), n);
}

// Digits longer than length come back uncut, so that FieldText can recognise the overflow and show
// stars.
std::string RightAligned(std::string digits, int length) {
  if (static_cast<int>(digits.size()) < length)
    digits.insert(0, static_cast<std::size_t>(length) - digits.size(), ' ');
  return digits;
}

std::string Trimmed(std::string_view s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  std::size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}
}  // namespace

// Positions count from 1: column 1 of a window whose left edge is 5 is screen column 5.
int AbsoluteColumn(int column) { return column + pc::CurrentWindow().left - 1; }
int AbsoluteRow(int row) { return row + pc::CurrentWindow().top - 1; }

// Columns 10 to 14 give 5; a last column of 9 gives 0.
int EditSpan(const GetRecord& field) {
  int span = static_cast<int>(field.last_column) - static_cast<int>(field.get_column) + 1;
  return std::clamp(span, 0, 255);
}

// The type decides the raw text; the steps after the switch then work on the field's width, in an
// order that matters: overflow stars, padding, decimal point, and last the blanking of zeros.
std::string FieldText(const GetRecord& f, int length) {
  const GetVar& v = f.variable;
  const int width = f.width;
  std::string text;
  switch (f.type) {
    case GetType::Logical:
      text = YesNoLetters[ReadVar<std::uint8_t>(v) != 0 ? 1 : 0];
      break;
    case GetType::Byte:
      text = RightAligned(std::to_string(ReadVar<std::uint8_t>(v)), length);
      break;
    case GetType::Word:
      text = RightAligned(std::to_string(ReadVar<std::uint16_t>(v)), length);
      break;
    case GetType::Integer:
      text = RightAligned(std::to_string(ReadVar<std::int16_t>(v)), length);
      break;
    case GetType::ShortInt:
      text = RightAligned(std::to_string(ReadVar<std::int8_t>(v)), length);
      break;
    case GetType::LongInt:
      text = RightAligned(std::to_string(ReadVar<std::int32_t>(v)), width);
      break;
    case GetType::Real:
      text = RealFieldText(ReadVar<pc::Real48>(v).ToDouble(), length, f.decimals);
      break;
    case GetType::Char:
      text = std::string(1, ReadVar<char>(v));
      break;
    case GetType::Memo:
      // The case of the word shows whether the variable holds a memo: lower case for 0, upper case
      // for any other value.
      text = ReadVar<std::uint32_t>(v) == 0 ? "memo" : "MEMO";
      break;
    case GetType::String:
    case GetType::Date:
    case GetType::Time:
    case GetType::ReadOnly:
    case GetType::Password: {
      text = VarText(v);
      // Padding comes first so that literals near the end of the template have a position to land
      // on. A longer string is not cut here.
      if (static_cast<int>(text.size()) < length) text.resize(static_cast<std::size_t>(length), ' ');
      // With function M the template is a list of choices separated by semicolons, not a picture,
      // so none of its characters belong in the text.
      if (f.function != 'M') {
        std::string_view templ = f.Template();
        for (std::size_t i = 0; i < templ.size() && i < text.size(); ++i)
          if (!IsTemplateChar(static_cast<std::uint8_t>(templ[i]))) text[i] = templ[i];
      }
      break;
    }
    default:
      break;
  }
  const bool number = IsNumberType(f.type);
  // A number is never cut, as its remaining digits would read as another value: -100 in a width of
  // 3 shows "***".
  if (number && static_cast<int>(text.size()) > width) text.assign(static_cast<std::size_t>(width), '*');
  if (static_cast<int>(text.size()) < width) text.resize(static_cast<std::size_t>(width), ' ');
  if (f.type == GetType::Real && f.decimals > 0) {
    // With width 8 and 2 decimals the point goes to the sixth character, leaving two behind it. It
    // also goes into overflow stars: width 6 and 2 decimals give "***.**".
    int pos = width - f.decimals;
    if (pos >= 1) text[static_cast<std::size_t>(pos) - 1] = DecimalPoint;
  }
  if (number && f.function == 'Z' &&
      TextToReal(std::string_view(text).substr(0, static_cast<std::size_t>(width))) == 0.0)
    text.assign(text.size(), ' ');
  return text;
}

std::string PasswordMask(std::string_view text, int width) {
  // Blanks inside the password get stars too: "ab c" followed by blanks gives four.
  std::size_t last = text.find_last_not_of(' ');
  std::size_t stars = last == std::string_view::npos ? 0 : last + 1;
  std::string shown(stars, '*');
  shown.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return shown;
}

std::string DisplayText(const GetRecord& f) {
  std::string text = FieldText(f, f.width);
  // The cut comes before the mask, so characters beyond the width produce no stars.
  text.resize(f.width);
  if (f.type == GetType::Password) return PasswordMask(text, f.width);
  return text;
}

void LoadEditBuffer(const GetRecord& f) {
  const int span = EditSpan(f);
  std::string text = FieldText(f, span);
  // DrawEditBuffer reads span characters whatever the length says, so the buffer is filled to the
  // larger of span and width. Width 5 and span 8 write 8 characters but set the length to 5.
  std::size_t room = std::max<std::size_t>(static_cast<std::size_t>(span), f.width);
  if (text.size() < room) text.resize(room, ' ');
  if (text.size() > 255) text.resize(255);
  std::memcpy(EditBuffer.text, text.data(), text.size());
  EditBuffer.len = f.width;
  DrawEditBuffer(f);
}

void DrawEditBuffer(const GetRecord& f) {
  const int span = EditSpan(f);
  std::string shown(EditBuffer.text, static_cast<std::size_t>(span));
  if (f.type == GetType::Password) shown = PasswordMask(shown, span);
  std::uint8_t color = EditColor != 0 ? EditColor : f.get_color;
  PutText(shown, AbsoluteRow(f.row), AbsoluteColumn(f.get_column), color);
}

void StoreEditBuffer(const GetRecord& f) {
  const GetVar& v = f.variable;
  // Taken by the field's width, not by the buffer's length; what lies beyond the width is never
  // stored.
  std::string_view buffer(EditBuffer.text, f.width);
  switch (f.type) {
    case GetType::Logical: {
      auto c = static_cast<std::uint8_t>(buffer.empty() ? ' ' : buffer[0]);
      // A letter in neither set leaves the variable as it was, and the false letters are tried
      // first.
      std::uint8_t u = UpCaseChar(c);
      // The letter itself counts too: a letter of the set whose upper case is
      // another character (132 of format 8) still reads as what it stands for.
      if (FalseLetters.Contains(u) || FalseLetters.Contains(c))
        WriteVar<std::uint8_t>(v, 0);
      else if (TrueLetters.Contains(u) || TrueLetters.Contains(c))
        WriteVar<std::uint8_t>(v, 1);
      break;
    }
    case GetType::Byte:
      // Limited to the type's range instead of wrapping: 300 is stored as 255, -5 as 0.
      WriteVar<std::uint8_t>(v, static_cast<std::uint8_t>(std::clamp<int>(TextToInt(buffer), 0, 255)));
      break;
    case GetType::ShortInt:
      WriteVar<std::int8_t>(v, static_cast<std::int8_t>(std::clamp<std::int32_t>(TextToLong(buffer), -128, 127)));
      break;
    case GetType::Char:
      if (!buffer.empty()) WriteVar<char>(v, buffer[0]);
      break;
    case GetType::Integer:
      WriteVar<std::int16_t>(v, TextToInt(buffer));
      break;
    case GetType::Word:
      // Unlike the byte types this keeps the low 16 bits: 65537 is stored as 1, -1 as 65535.
      WriteVar<std::uint16_t>(v, static_cast<std::uint16_t>(static_cast<std::uint32_t>(TextToLong(buffer)) & 0xFFFF));
      break;
    case GetType::LongInt:
      WriteVar<std::int32_t>(v, TextToLong(buffer));
      break;
    case GetType::Real:
      WriteVar<pc::Real48>(v, pc::Real48::FromDouble(TextToReal(buffer)));
      break;
    case GetType::String:
      // For a string, decimals other than 0 mean that the blanks at both ends are dropped.
      // Otherwise it is stored with them, over the full width, like the types below.
      if (f.decimals != 0) {
        WriteVarText(v, Trimmed(buffer));
        break;
      }
      [[fallthrough]];
    case GetType::Date:
    case GetType::Time:
    case GetType::Password:
      WriteVarText(v, buffer);
      break;
    default:  // _READONLY, _MEMO: the variable is not the buffer's
      break;
  }
}

}  // namespace rezor
