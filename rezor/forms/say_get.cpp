// SayGet in the system's eleven steps.
#include "rezor/forms/say_get.h"

#include <algorithm>
#include <new>

#include "rezor/errors/country.h"
#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/forms/show_get.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/screen/core/video.h"

namespace rezor {

namespace {
void SetRange(GetRecord& f, std::string_view low, std::string_view high) {
  f.low = low;
  f.high = high;
  f.range_check = true;
}

std::string Nines(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), '9'); }

// The current length of a bounded-string variable (its default width).
int VariableLength(const GetVar& v) {
  if (!v.address || v.size < 1) return 0;
  return std::min<int>(*static_cast<const std::uint8_t*>(v.address), v.size - 1);
}

void WidthAndRange(GetRecord& f, int width_arg) {
  const int w = width_arg;
  switch (f.type) {
    case GetType::Logical:
    case GetType::Char:
      f.width = 1;
      break;
    case GetType::Byte:
      f.width = static_cast<std::uint8_t>(w ? w : 3);
      f.low = "0";
      if (f.width == 2) SetRange(f, "0", "99");
      if (f.width >= 3) SetRange(f, "0", "255");
      break;
    case GetType::Date:
      f.width = CenturyOn ? 10 : 8;
      break;
    case GetType::Time:
      f.width = w == 5 ? 5 : 8;
      f.decimals = 0;
      break;
    case GetType::Real:
      f.width = static_cast<std::uint8_t>(w);
      break;
    case GetType::String:
    case GetType::ReadOnly:
    case GetType::Password:
      f.width = static_cast<std::uint8_t>(w ? w : VariableLength(f.variable));
      break;
    case GetType::Word:
      f.width = static_cast<std::uint8_t>(w ? w : 5);
      if (f.width >= 2) SetRange(f, "0", f.width >= 5 ? std::string("65535") : Nines(f.width));
      break;
    case GetType::Integer:
      f.width = static_cast<std::uint8_t>(w ? w : 6);
      if (f.width >= 5) SetRange(f, f.width >= 6 ? std::string("-32768") : "-" + Nines(f.width - 1), "32767");
      break;
    case GetType::ShortInt:
      f.width = static_cast<std::uint8_t>(w ? w : 3);
      if (f.width >= 3) SetRange(f, f.width == 3 ? "-99" : "-128", "127");
      break;
    case GetType::LongInt:
      f.width = static_cast<std::uint8_t>(w ? w : 11);
      if (f.width >= 10)
        SetRange(f, f.width >= 11 ? std::string("-2147483648") : "-" + Nines(f.width - 1), "2147483647");
      break;
    case GetType::Memo:
      f.width = 4;
      break;
    default:  // codes above 14 are not checked; the field keeps width 1
      break;
  }
}

// The template SayGet builds for dates, times and reals; empty for other types.
std::string TypeTemplate(GetType type, int width_arg, int decimals) {
  switch (type) {
    case GetType::Date:
      return DateTemplate(DateFormat, CenturyOn);
    case GetType::Time:
      return width_arg == 5 ? "99:99" : "99:99:99";
    case GetType::Real: {
      std::string t(static_cast<std::size_t>(static_cast<std::uint8_t>(width_arg)), '#');
      int pos = static_cast<int>(t.size()) - decimals;
      if (decimals > 0 && pos >= 1) t[static_cast<std::size_t>(pos) - 1] = DecimalPoint;
      return t;
    }
    default:
      return {};
  }
}
}  // namespace

std::string DateTemplate(std::uint8_t date_format, bool century) {
  switch (date_format) {
    case 1:
      return century ? "9999.99.99" : "99.99.99";
    case 3:
      return century ? "99-99-9999" : "99-99-99";
    case 4:
    case 5:
    case 6:
    case 8:
      return century ? "99.99.9999" : "99.99.99";
    default:  // 0, 2, 7
      return century ? "99/99/9999" : "99/99/99";
  }
}

void SayGet(int column, int row, std::string_view say, GetVar variable, GetType type, int width,
            int decimals) {
  // 1-2: a level beyond the sixth (or one without a table), a full level.
  GetTable* table = CurrentTable();
  if (!table) {
    WriteAt(column, row, "SayGet nesting limit exceeded");
    return;
  }
  if (table->count >= kGetsPerLevel) {
    WriteAt(column, row, "Too many GETs");
    return;
  }
  // 3: types SayGet refuses.
  if (type == GetType::Memo && !MemoEditor) {
    RaiseError(kInvalidParameter, "Memo unit not linked into program. [SayGet]");
    return;
  }
  if (type == GetType::Undefined) {
    RaiseError(kInvalidParameter, "\"_UNDEFINED\" field type specified [SayGet]");
    return;
  }

  // 4: the record, the SAY copy and (date, time, real) the template. Whatever
  // was taken goes back before the error is raised, so that the exit steps a
  // halt runs find the level exactly as before the call.
  say = say.substr(0, 255);
  const bool typed_template = type == GetType::Date || type == GetType::Time || type == GetType::Real;
  const std::string templ = TypeTemplate(type, width, decimals);
  GetRecord* f = nullptr;
  if (void* block = TakeBlock(sizeof(GetRecord))) f = new (block) GetRecord();
  if (f) f->say = NewBoundedText(say, say.size() + 1);
  if (f && f->say && typed_template) {
    f->templ = NewBoundedText(templ, templ.size() + 1);
    if (f->templ) f->template_room = static_cast<std::uint16_t>(templ.size() + 1);
  }
  if (!f || !f->say || (typed_template && !f->templ)) {
    pc::GotoXY(column, row);
    ReleaseGet(f);
    RaiseError(kInsufficientMemory, "[SayGet]");
    return;
  }

  // 5: the record's fields.
  f->row = static_cast<std::uint8_t>(row);
  f->say_column = static_cast<std::uint8_t>(column);
  f->type = type;
  f->variable = variable;
  f->left_delim = SGLeftDelim.view();
  f->right_delim = SGRightDelim.view();
  f->say_color = NormalColor;
  f->get_color = EnhancedColor;
  f->get_column = static_cast<std::uint8_t>(column + static_cast<int>(say.size()));
  f->decimals = static_cast<std::int8_t>(decimals);
  f->width = 1;
  f->pre_edit = nullptr;
  f->valid = nullptr;
  f->number = static_cast<std::uint8_t>(table->count + 1);
  f->function = kNoFunction;
  // 6-7: width, range, template (already built).
  WidthAndRange(*f, width);
  // 8-9: room for the left delimiter; the last column.
  if (!f->left_delim.empty()) ++f->get_column;
  f->last_column = static_cast<std::uint16_t>(f->width + f->get_column - 1);

  table->fields[table->count] = f;
  ++table->count;
  // 10-11: drawn at once; the cursor rests behind the field when it fits the row.
  ShowGet(f->number, false);
  if (f->last_column < 80) pc::GotoXY(f->last_column + 2, row);
}

}  // namespace rezor
