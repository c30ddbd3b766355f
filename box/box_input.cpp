#include "box/box_input.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "box/box_form_options.h"
#include "box/box_screen.h"
#include "box/box_text.h"
#include "rezor/errors/country.h"
#include "rezor/forms/get_table.h"
#include "rezor/forms/picture.h"
#include "rezor/forms/read_gets.h"
#include "rezor/forms/say_get.h"
#include "rezor/forms/settings.h"
#include "rezor/msgbox/message_box.h"
#include "rezor/platform/pc/cp437.h"
#include "rezor/platform/pc/pstring.h"
#include "rezor/platform/pc/real48.h"
#include "rezor/screen/colors.h"
#include "rezor/screen/core/video.h"

namespace quintaro {
namespace {

constexpr std::uint8_t kTab = 9, kScanShiftTab = 15;
constexpr std::int8_t kExitByEsc = 2;
constexpr int kInputMinWidth = 30;  // an input box sized to its text still takes a line

std::string Utf8Of(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) out += rezor::pc::Cp437Utf8(static_cast<std::uint8_t>(ch));
  return out;
}

// The READ's settings for a box: Esc ends it, a full field waits for Enter, a
// refused key or entry rings the terminal's bell (a required field or a date
// has no message of its own), and a failed range check says so on the row
// under the box.
void ReadSettings(const BoxLayout& b) {
  rezor::EscapeOn();
  rezor::SGConfirm = true;
  rezor::SGBellCount = 1;
  rezor::SGRangeMsg = true;
  const int rows = rezor::ScreenRows();
  rezor::SGMsgRow = static_cast<std::uint8_t>(b.bottom < rows ? b.bottom + 1 : std::max(b.top - 1, 1));
  if (rezor::IsColorDisplay()) rezor::SetColors(0, 7, 15, 1);  // fields white on blue
  else rezor::SetColors(0, 7, 15, 0);
}

// A script's number ("2.5") with the country's decimal point, as the forms read it.
std::string CountryNumber(std::string text) {
  std::replace(text.begin(), text.end(), '.', rezor::DecimalPoint);
  return text;
}

}  // namespace

std::string ShellQuoted(std::string_view value) {
  std::string out = "'";
  for (char ch : value) {
    if (ch == '\'') out += "'\\''";
    else out += ch;
  }
  return out + "'";
}

int RunInputBox(const BoxCommand& c, std::string& answer) {
  BoxRequest request = RequestOf(c, rezor::ScreenRows());
  request.body_rows = 1;
  const std::string init = rezor::pc::Utf8ToCp437(c.init);
  request.body_width = std::min(std::max(kInputMinWidth, static_cast<int>(init.size()) + 1), kMaxTextWidth);
  const BoxLayout b = LayoutBox(request);
  DrawBox(b, rezor::pc::Utf8ToCp437(c.backtitle));
  const ButtonBar bar = MakeButtonBar(b, request.labels);
  DrawButtons(bar, 0);
  ReadSettings(b);

  rezor::pc::PString<255> text(init.substr(0, static_cast<std::size_t>(b.text_width)));
  const rezor::GetType type = c.kind == BoxKind::PasswordBox ? rezor::GetType::Password : rezor::GetType::String;
  int selected = c.default_button;
  bool in_field = c.default_button == 1;  // --defaultno starts on Cancel
  for (;;) {
    if (in_field) {
      rezor::SGExitKeys.reset();
      rezor::SGExitKeys.set(kTab);
      rezor::SGExitKeys.set(kScanShiftTab + 128);
      rezor::SayGet(b.text_left, b.body_top, "", text, type, b.text_width, 0);
      rezor::PICTURE("@E");  // the cursor after the text, as dialog puts it
      rezor::ReadGets();
      if (rezor::SGExitCode == kExitByEsc) return kExitEsc;
      if (rezor::SGExitCode != -1) break;  // Enter: OK
      selected = rezor::ExitKey == kTab ? 1 : static_cast<int>(bar.labels.size());
      in_field = false;
      continue;
    }
    const Choice choice = ChooseButton(bar, b, selected, true);
    if (choice.kind == Choice::Kind::Cancel) return kExitEsc;
    if (choice.kind == Choice::Kind::Leave) {
      in_field = true;
      continue;
    }
    if (choice.button != 1) return kExitNo;
    break;
  }
  answer = Utf8Of(rezor::TrimRight(text.view()));
  return kExitYes;
}

int RunForm(const BoxCommand& c, std::string& answer) {
  rezor::CenturyOn = true;  // four-digit years: a script never guesses the century
  std::vector<std::string> labels;
  int label_width = 0, field_width = 0;
  for (const FormField& f : c.fields) {
    labels.push_back(rezor::pc::Utf8ToCp437(f.label));
    label_width = std::max(label_width, static_cast<int>(labels.back().size()));
    field_width = std::max(field_width, DefaultFieldWidth(f));
  }
  BoxRequest request = RequestOf(c, rezor::ScreenRows());
  request.body_rows = static_cast<int>(c.fields.size());
  const std::string hint = " Enter: next   PgDn: done   Esc: cancel ";
  // Room for the keys' hint on the bottom frame.
  request.body_width = std::max(label_width + 1 + field_width, static_cast<int>(hint.size()) - 2);
  const BoxLayout b = LayoutBox(request);
  DrawBox(b, rezor::pc::Utf8ToCp437(c.backtitle));
  if (static_cast<int>(hint.size()) <= b.right - b.left - 1)
    rezor::PutText(hint, b.bottom, b.left + 1 + (b.right - b.left - 1 - static_cast<int>(hint.size())) / 2,
                   static_cast<std::uint8_t>(rezor::MessageFrameColors.background << 4 |
                                             rezor::MessageFrameColors.foreground));
  ReadSettings(b);
  rezor::SGExitKeys.reset();

  // The variables the fields edit, one of each kind a field.
  struct Values {
    rezor::pc::PString<255> text;
    rezor::pc::Real48 number;
    std::uint8_t logical = 0;
  };
  std::vector<std::unique_ptr<Values>> values;
  const int field_col = b.text_left + label_width + 1;
  for (std::size_t i = 0; i < c.fields.size(); ++i) {
    const FormField& f = c.fields[i];
    auto v = std::make_unique<Values>();
    const int row = b.body_top + static_cast<int>(i);
    const std::string& label = labels[i];
    const int say_col = b.text_left + label_width - static_cast<int>(label.size());
    rezor::PutText(label, row, say_col, static_cast<std::uint8_t>(rezor::NormalColor));
    const int width = DefaultFieldWidth(f);
    switch (f.type) {
      case FieldType::Text:
        v->text = rezor::pc::Utf8ToCp437(f.value);
        rezor::SayGet(field_col, row, "", v->text, rezor::GetType::String, width, 0);
        if (!f.picture.empty()) rezor::PICTURE(rezor::pc::Utf8ToCp437(f.picture));
        break;
      case FieldType::Number:
        v->number = f.value.empty() ? 0.0 : ScriptNumber(f.value);
        rezor::SayGet(field_col, row, "", v->number, rezor::GetType::Real, width, f.decimals);
        break;
      case FieldType::Date:
        v->text = f.value;
        rezor::SayGet(field_col, row, "", v->text, rezor::GetType::Date, 0, 0);
        break;
      case FieldType::Time:
        v->text = f.value;
        rezor::SayGet(field_col, row, "", v->text, rezor::GetType::Time, width, 0);
        break;
      case FieldType::Logical:
        v->logical = f.value == "Y" ? 1 : 0;
        rezor::SayGet(field_col, row, "", v->logical, rezor::GetType::Logical, 1, 0);
        break;
    }
    rezor::GetRecord* get = rezor::LastGet();
    if (get && f.required) get->required = true;
    // A number is typed anew: the first digit replaces the shown value.
    if (get && f.type == FieldType::Number) get->clear_first = true;
    if (get && f.has_range) {
      get->range_check = true;
      get->low = CountryNumber(f.low);
      get->high = CountryNumber(f.high);
    }
    values.push_back(std::move(v));
  }
  rezor::ReadGets();
  if (rezor::SGExitCode == kExitByEsc) return kExitEsc;

  answer.clear();
  for (std::size_t i = 0; i < c.fields.size(); ++i) {
    const FormField& f = c.fields[i];
    const Values& v = *values[i];
    std::string text;
    switch (f.type) {
      case FieldType::Number: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", f.decimals, static_cast<double>(v.number));
        text = buf;
        break;
      }
      case FieldType::Logical: text = v.logical ? "Y" : "N"; break;
      case FieldType::Date:
      case FieldType::Time:
        text = rezor::TrimRight(v.text.view());
        // A date or time left blank holds only its separators.
        if (text.find_first_of("0123456789") == std::string::npos) text.clear();
        break;
      case FieldType::Text: text = Utf8Of(rezor::TrimRight(v.text.view())); break;
    }
    answer += f.name + "=" + ShellQuoted(text) + "\n";
  }
  return kExitYes;
}

}  // namespace quintaro
