// PICTURE and the template characters.
#include "rezor/forms/picture.h"

#include "rezor/errors/country.h"
#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/forms/show_get.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/core/text.h"

namespace rezor {

namespace {
// Narrows what an operator may type into a field, one character at a time. PICTURE stores a
// function letter, a template and the matching last column in the newest field; AcceptChar later
// reads them back for each typed character. That character has to pass the type's filter, then
// SGFilter, then the template position it lands on. TemplateChars is shared state:
// FixTemplateChars must run after SGCustomSet or SGCustomChar changes, or the custom position
// counts as a literal and refuses input.
constexpr std::string_view kBaseTemplateChars = "!#9ALXYax";
// The few characters outside 32..126 that SGFilter still lets through:
// 15h, u-umlaut, a-umlaut, A-umlaut, o-umlaut, O-umlaut, U-umlaut, sharp s.
constexpr std::uint8_t kFilterAllowed[] = {0x15, 0x81, 0x84, 0x8E, 0x94, 0x99, 0x9A, 0xE1};

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

bool FilterAllows(std::uint8_t ch) {
  if (ch >= 32 && ch <= 126) return true;
  for (std::uint8_t a : kFilterAllowed)
    if (a == ch) return true;
  return false;
}

// Judges a character by itself, not the number it forms: "1-2" passes for an Integer, and
// TextToInt then reads it as 1.
bool TypeAllows(GetType type, std::uint8_t ch) {
  switch (type) {
    case GetType::Logical:
      return LogicalLetters.Contains(ch);
    case GetType::Byte:
    case GetType::Word:
      return IsDigit(ch) || ch == ' ';
    case GetType::Real:
      return IsDigit(ch) || ch == ' ' || ch == '-' || ch == static_cast<std::uint8_t>(DecimalPoint);
    case GetType::Integer:
    case GetType::ShortInt:
    case GetType::LongInt:
      return IsDigit(ch) || ch == ' ' || ch == '-';
    default:
      return true;
  }
}
}  // namespace

std::string TemplateChars(kBaseTemplateChars);

void FixTemplateChars() {
  // Assigning the base set first keeps an earlier custom character from piling up over repeated
  // calls.
  TemplateChars = kBaseTemplateChars;
  if (SGCustomSet.any()) TemplateChars += static_cast<char>(SGCustomChar);
}

bool IsTemplateChar(std::uint8_t ch) {
  return TemplateChars.find(static_cast<char>(ch)) != std::string::npos;
}

bool IsTemplateLetter(std::uint8_t ch) {
  // The gap 155-159 holds currency signs in code page 437, not letters.
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= 128 && ch <= 154) ||
         (ch >= 160 && ch <= 167);
}

bool AcceptChar(const GetRecord& field, int position, std::uint8_t& ch) {
  if (!TypeAllows(field.type, ch)) return false;
  if (SGFilter && !FilterAllows(ch)) return false;
  bool upper = field.function == '!';
  std::string_view templ = field.Template();
  // Positions past the template's end, and all positions under function M, are held to the type
  // and SGFilter checks alone.
  if (field.function != 'M' && position >= 1 && static_cast<std::size_t>(position) <= templ.size()) {
    auto t = static_cast<std::uint8_t>(templ[static_cast<std::size_t>(position) - 1]);
    if (!IsTemplateChar(t)) return false;  // a literal is never typed over
    // The base set is looked up first, so a custom character equal to one of its members keeps the
    // built-in meaning.
    if (kBaseTemplateChars.find(static_cast<char>(t)) == std::string_view::npos) {
      // The custom character: only what its set holds.
      if (!SGCustomSet.test(ch)) return false;
    } else {
      switch (t) {
        case '9':
          // A date with decimals 64 also takes "?" in its digit positions.
          if (!(IsDigit(ch) || ch == ' ' ||
                (ch == '?' && field.type == GetType::Date && field.decimals == 64)))
            return false;
          break;
        case '#':
          if (!(IsDigit(ch) || ch == ' ' || ch == '-' ||
                ch == static_cast<std::uint8_t>(DecimalPoint)))
            return false;
          break;
        case 'A':
          if (!IsTemplateLetter(ch)) return false;
          upper = true;
          break;
        case 'a':
          if (!IsTemplateLetter(ch)) return false;
          break;
        case 'L':
          if (!LogicalLetters.Contains(ch)) return false;
          break;
        case 'Y': {
          std::uint8_t u = UpCaseChar(ch);
          if (u != static_cast<std::uint8_t>(YesNoLetters[0]) &&
              u != static_cast<std::uint8_t>(YesNoLetters[1]))
            return false;
          upper = true;
          break;
        }
        case '!':
          upper = true;
          break;
        default:  // X, x: anything
          break;
      }
    }
  }
  // Folding comes last, so the sets above test the character as typed, and a refused ch goes back
  // unchanged.
  if (upper) ch = UpCaseChar(ch);
  return true;
}

void PICTURE(std::string_view picture) {
  GetRecord* f = LastGet();
  if (!f) return;
  std::string pic(picture.substr(0, 255));
  // Gives 0 past the end, so a picture that is too short matches no letter.
  auto upper_at = [&](std::size_t i) {
    return i < pic.size() ? UpCaseChar(static_cast<std::uint8_t>(pic[i])) : std::uint8_t{0};
  };

  // Dates keep the template of their country; times and reals take only a flag.
  if (f->type == GetType::Date) return;
  if (f->type == GetType::Time) {
    if (upper_at(0) == 'H') f->decimals = 1;
    return;
  }
  if (f->type == GetType::Real) {
    if (upper_at(1) == 'Z') {
      f->function = 'Z';
      ShowGet(f->number, false);
    }
    return;
  }

  ReleaseTemplate(*f);
  bool with_function = !pic.empty() && pic[0] == '@';
  // M is stored in upper case because later tests compare with 'M'. The added ";" ends the last
  // entry and makes a bare "@M" three characters long, which gives it an empty template.
  if (with_function && upper_at(1) == 'M') {
    pic[1] = 'M';
    pic += ';';
  }

  // Work out the template and the last column first, so that exactly its room is
  // taken.
  std::string templ;
  std::uint16_t last = f->last_column;
  std::uint8_t function = f->function;
  bool required = f->required;
  if (with_function && f->type != GetType::Memo) {
    if (pic.size() >= 2) {
      std::uint8_t letter = upper_at(1);
      if (letter != 'E' && letter != 'K' && letter != 'M' && letter != 'R' && letter != 'Z') {
        // Any other letter fills the field: "@!" on width 5 gives "!!!!!", and from column 10 the
        // last column is 14.
        templ.assign(f->width, pic[1]);
        last = static_cast<std::uint16_t>(f->get_column + templ.size() - 1);
      }
      function = static_cast<std::uint8_t>(pic[1]);
      if (letter == 'R') required = true;
      if (pic.size() >= 3) {
        // Index 2 is a separator and is dropped: "@R 999" leaves "999", replacing any filled
        // template. M keeps its last column, as its template does not map to screen columns.
        templ = pic.substr(3);
        if (function != 'M') last = static_cast<std::uint16_t>(f->get_column + templ.size() - 1);
      }
    }
  } else {
    templ = pic;
    if (f->type != GetType::Memo)
      last = static_cast<std::uint16_t>(f->get_column + pic.size() - 1);
  }

  // Last column, function and required are written only after this succeeds, so a failure leaves
  // their former values.
  if (!SetTemplate(*f, templ)) {
    pc::GotoXY(f->say_column, f->row);
    RaiseError(kInsufficientMemory, "[PICTURE]");
    return;
  }
  f->last_column = last;
  f->function = function;
  f->required = required;
  // SayGet has already drawn the field without the function, so Z needs a second drawing.
  if (f->function == 'Z') ShowGet(f->number, false);
}

}  // namespace rezor
