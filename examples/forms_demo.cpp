// formdemo: the data-entry toolkit's own example. One field of each editable
// type on one screen, a PICTURE on several, a VALID procedure that refuses a
// value, a hot key (F2) that shows a message box and runs a READ of its own on a
// nested GET level, and the stored values shown after the READ.
//
// Keys: Tab/Enter/Down next field, Up/Shift-Tab back, PgDn or Ctrl-W accept,
// Esc (or the right mouse button) end, Ins insert mode, a left click moves to a
// field, the space bar steps through the choices of "Size".
#include <cstdio>
#include <string>

#include <rezor/forms/numbers.h>
#include <rezor/forms/picture.h>
#include <rezor/forms/read_gets.h>
#include <rezor/forms/say_get.h>
#include <rezor/forms/settings.h>
#include <rezor/msgbox/message_box.h>
#include <rezor/platform/pc/pstring.h>
#include <rezor/platform/pc/real48.h>
#include <rezor/screen/boxes.h>
#include <rezor/screen/colors.h>
#include <rezor/screen/core/keyboard.h>
#include <rezor/screen/core/text_output.h>
#include <rezor/screen/windows.h>
#include <rezor/toolkit/program.h>

namespace {

using rezor::GetType;

// Box titles sit between the frame's half-crosses (B5h, C6h).
const std::string kFormTitle = "\xB5 Form demo \xC6";
const std::string kNotesTitle = "\xB5 Notes \xC6";
const std::string kValuesTitle = "\xB5 Stored values \xC6";
constexpr std::uint8_t kDoubleFrameShadow = 130;

struct Form {
  rezor::pc::PString<20> name{"Ada Lovelace"};
  rezor::pc::PString<10> password;
  rezor::pc::PString<12> phone{"555-010-0199"};
  std::uint8_t member = 1;
  std::uint8_t age = 36;
  std::int16_t balance = -120;
  std::uint16_t visits = 7;
  std::int8_t offset = -3;
  std::int32_t population = 1234567;
  rezor::pc::Real48 price = rezor::pc::Real48::FromDouble(19.95);
  rezor::pc::PString<8> date{"12/10/15"};
  rezor::pc::PString<8> time{"09:30:00"};
  char grade = 'B';
  rezor::pc::PString<6> size{"Medium"};
  rezor::pc::PString<30> notes;
};
Form form;

// VALID of the name: it may not begin with a digit.
void ValidateName() {
  const char first = rezor::SGBuffer->empty() ? ' ' : (*rezor::SGBuffer)[0];
  if (first >= '0' && first <= '9') {
    rezor::MessageBox("centertextA name does not begin with a digit.", "buttons=OK");
    rezor::SGValid = false;
  }
}

// F2: a message box, then the notes in a box of their own, read on the GET level
// the hot key runs on. The outer READ carries on where it was.
void EditNotes() {
  rezor::MessageBox("centertextThe notes open in a box of their own.;Enter or Esc brings you back.",
                    "buttons=OK");
  rezor::PushWindow(10, 9, 72, 14);  // the box and its shadow
  rezor::OpenBox(10, 9, 70, 13, kDoubleFrameShadow, kNotesTitle);
  rezor::SayGet(13, 11, "Notes: ", form.notes, GetType::String, 30, 0);
  rezor::ReadGets();
  rezor::PopWindow();
}

void DefineForm() {
  rezor::SayGet(6, 4, "Name (upper case) ", form.name, GetType::String, 20, 0);
  rezor::PICTURE("@!");
  rezor::SetValid(ValidateName);
  rezor::SayGet(6, 5, "Password          ", form.password, GetType::Password, 10, 0);
  rezor::SayGet(6, 6, "Phone             ", form.phone, GetType::String, 12, 0);
  rezor::PICTURE("999-999-9999");
  rezor::SayGet(6, 7, "Member (Y/N)      ", form.member, GetType::Logical, 1, 0);
  rezor::SayGet(6, 8, "Age (byte)        ", form.age, GetType::Byte, 3, 0);
  rezor::SayGet(6, 9, "Balance (integer) ", form.balance, GetType::Integer, 6, 0);
  rezor::SayGet(6, 10, "Visits (word)     ", form.visits, GetType::Word, 5, 0);
  rezor::SayGet(6, 11, "Offset (shortint) ", form.offset, GetType::ShortInt, 4, 0);
  rezor::SayGet(6, 12, "Population (long) ", form.population, GetType::LongInt, 11, 0);
  rezor::SayGet(6, 13, "Price (real)      ", form.price, GetType::Real, 9, 2);
  rezor::SayGet(6, 14, "Date              ", form.date, GetType::Date, 0, 0);
  rezor::SayGet(6, 15, "Time              ", form.time, GetType::Time, 8, 0);
  rezor::SayGet(6, 16, "Grade (char)      ", form.grade, GetType::Char, 1, 0);
  rezor::SayGet(6, 17, "Size              ", form.size, GetType::String, 6, 0);
  rezor::PICTURE("@M Small;Medium;Large");
  rezor::SGHotKeys[0x3C - rezor::kFirstHotKey] = EditNotes;  // F2
}

void ShowValues() {
  rezor::OpenBox(8, 3, 72, 21, kDoubleFrameShadow, kValuesTitle);
  const std::string lines[] = {
      "Name        " + form.name.str(),
      "Password    " + form.password.str(),
      "Phone       " + form.phone.str(),
      "Member      " + std::to_string(form.member),
      "Age         " + std::to_string(form.age),
      "Balance     " + std::to_string(form.balance),
      "Visits      " + std::to_string(form.visits),
      "Offset      " + std::to_string(form.offset),
      "Population  " + std::to_string(form.population),
      "Price       " + rezor::RealToText(form.price.ToDouble(), 0, 2),
      "Date        " + form.date.str(),
      "Time        " + form.time.str(),
      "Grade       " + std::string(1, form.grade),
      "Size        " + form.size.str(),
      "Notes       " + form.notes.str(),
  };
  int row = 4;
  for (const std::string& line : lines) rezor::WriteAt(11, row++, line);
  rezor::WriteAt(11, 20, "ExitKey " + std::to_string(rezor::ExitKey) + ", SGExitCode " +
                             std::to_string(rezor::SGExitCode) + ".  Press any key.");
}

void RunDemo() {
  rezor::EscapeOn();
  rezor::SetColors(15, 1, 0, 7);  // white on blue; fields black on light grey
  rezor::OpenBox(3, 2, 77, 19, kDoubleFrameShadow, kFormTitle);
  rezor::WriteAt(5, 21, "Tab/Enter next  Up back  PgDn accept  Esc end  F2 notes  Space: Size");
  DefineForm();
  rezor::ReadGets();
  ShowValues();
  rezor::WaitKey();
  rezor::SetColors(7, 0, 0, 7);
  rezor::ClearWindow();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s (no arguments)\n", argv[0]);
    return 64;
  }
  rezor::Program program;
  if (int code = program.Start("formdemo")) return code;
  RunDemo();
  return 0;
}
