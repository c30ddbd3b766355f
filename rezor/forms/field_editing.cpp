// The field editor's editing: typing, numbers reformatted, deletions, word
// moves, the choices of a function-M field, the memo editor.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "rezor/errors/country.h"
#include "rezor/forms/beep.h"
#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/editor_keys.h"
#include "rezor/forms/field_visit_internal.h"
#include "rezor/forms/get_table.h"
#include "rezor/forms/numbers.h"
#include "rezor/forms/picture.h"
#include "rezor/forms/procedures.h"
#include "rezor/forms/settings.h"
#include "rezor/forms/text_helpers.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"

namespace rezor::detail {

using namespace wordstar;

namespace {

// Previous keys after which Enter does not cut a number at the cursor: the
// operator moved the cursor (Right, Backspace, Home, Ctrl-O, Left); End reports
// kExitEnd and does not count.
constexpr std::uint8_t kMovedKeys[] = {kCtrlD, kBackspace, kCtrlK, kCtrlO, kCtrlS};

// DeleteWord goes on deleting while this holds for the character under the cursor.
bool IsLetterOrDigit(std::uint8_t ch) { return (ch >= '0' && ch <= '9') || IsTemplateLetter(ch); }

}  // namespace

void Visit::TypeChar(std::uint8_t ch) {
  // The mark is read and cleared before anything can return, so it counts for this one character
  // only.
  const bool point = point_typed_;
  point_typed_ = false;
  // The old value goes before the character is checked, so a refused first character also leaves
  // the field cleared. A function-M template is a list of choices and has no literals to restore.
  if (first_key_ && (f_.function == 'K' || f_.clear_first)) {
    SetBuffer("");
    if (f_.function != 'M') PutLiteralsBack();
    DrawEditBuffer(f_);
  }
  if (f_.type == GetType::ReadOnly) return;
  const int p = Pos();
  if (!AcceptChar(f_, p, ch)) {
    Beep();
    return;
  }
  typed_ = true;
  SGUpdated = true;
  // The shift runs from the section's end down to the cursor, so that each character is read
  // before it is overwritten. The last one drops out: X typed at position 2 of "abcd" gives
  // "aXbc".
  if (InsertMode)
    for (int i = SectionEnd(p); i > p; --i) Ch(i) = Ch(i - 1);
  Ch(p) = static_cast<char>(ch);
  DrawEditBuffer(f_);
  // Noted before the cursor moves on. With SGConfirm, a character typed into the last column
  // sounds the bell and keeps the cursor there; confirm_stop_ records it.
  const bool into_last = cursor_ == last_;
  ++cursor_;
  if (SGConfirm && into_last) {
    Beep();
    cursor_ = last_;
    confirm_stop_ = true;
  }
  SkipLiteralsPast();
  if (point && f_.type == GetType::Real) ReformatOnPoint();
}

// Only what stands before the point is kept. The number is formatted anew from it, and the cursor
// goes to the column where the point now stands.
void Visit::ReformatOnPoint() {
  std::string_view buffer(EditBuffer.text, f_.width);
  std::string whole;
  for (char c : buffer.substr(0, buffer.find(DecimalPoint)))
    if (c != ' ') whole += c;
  const double value = TextToReal(whole);
  std::string text = Fitted(RealFieldText(value, f_.width, f_.decimals));
  const std::size_t point = text.find(DecimalPoint);
  // A value of zero has lost its minus sign. It is put back directly before the point, as in
  // "-.00", so that a small negative number can still be typed.
  if (!whole.empty() && whole[0] == '-' && value == 0.0 && point != std::string::npos && point > 0)
    text[point - 1] = '-';
  SetBuffer(text);
  DrawEditBuffer(f_);
  if (point != std::string::npos) cursor_ = first_ + static_cast<int>(point);
}

void Visit::ReformatNumberOnEnter(bool confirm_stopped) {
  if (!IsNumberType(f_.type) || !typed_ || f_.width <= 1) return;
  std::string text(EditBuffer.text, f_.width);
  bool cut = !OneOf(prev_exit_, kMovedKeys);
  // The cursor then stands on the character just typed, not behind it, and a cut would lose that
  // last digit.
  if (cut && cursor_ == last_ && confirm_stopped) cut = false;
  if (cut) {
    // Keeps what is left of the cursor: "12345" with the cursor on the third column becomes "12".
    // A cursor past the end keeps the whole text.
    text = text.substr(0, static_cast<std::size_t>(std::clamp(Pos() - 1, 0, static_cast<int>(f_.width))));
    text = TrimRight(TrimLeft(text));
  }
  const int decimals = f_.type == GetType::Real ? f_.decimals : 0;
  SetBuffer(Fitted(RealFieldText(TextToReal(text), f_.width, decimals)));
  DrawEditBuffer(f_);
}

// Only the section under the cursor closes up, so literals keep their places: deleting at position
// 2 of "abcd" gives "acd" and a blank.
void Visit::DeleteAtCursor() {
  if (f_.type == GetType::ReadOnly) return;
  const int p = Pos();
  if (p < 1 || p > span_ || Literal(p)) return;
  SGUpdated = true;
  const int end = SectionEnd(p);
  for (int i = p; i < end; ++i) Ch(i) = Ch(i + 1);
  Ch(end) = ' ';
  DrawEditBuffer(f_);
}

// Tells DeleteWord when to stop: on a literal, or when only blanks are left to move up, a deletion
// changes nothing and the loop would not end.
bool Visit::DeleteChanged() {
  EditText before = EditBuffer;
  DeleteAtCursor();
  return std::memcmp(before.text, EditBuffer.text, static_cast<std::size_t>(span_)) != 0;
}

void Visit::DeleteWord() {
  if (f_.type == GetType::ReadOnly) return;
  const int p = Pos();
  // On a blank, the blanks up to the next word go; on a word, its letters and digits go and the
  // blanks after it stay.
  if (Ch(p) == ' ') {
    while (Ch(p) == ' ' && DeleteChanged()) {
    }
  } else {
    while (IsLetterOrDigit(static_cast<std::uint8_t>(Ch(p))) && DeleteChanged()) {
    }
  }
}

void Visit::BlankToEnd() {
  // This wipes the literals too, so they must be put back before drawing.
  for (int pos = Pos(); pos <= span_; ++pos) Ch(pos) = ' ';
  PutLiteralsBack();
  SGUpdated = true;
  DrawEditBuffer(f_);
}

void Visit::WordRight() {
  if (cursor_ >= last_) return;
  int q = Pos();
  while (q <= span_ && Ch(q) != ' ') ++q;
  while (q <= span_ && Ch(q) == ' ') ++q;
  // No further word: the cursor goes to the last non-blank character, or to position 1 in a blank
  // field.
  if (q > span_) {
    q = span_;
    while (q > 1 && Ch(q) == ' ') --q;
  }
  cursor_ = first_ + q - 1;
  SkipLiteralsInside();
}

void Visit::WordLeft() {
  if (cursor_ <= first_) return;
  // The three loops leave the current word, cross the blanks before it and run through the
  // previous word. From the "d" of "ab cd" the cursor reaches the "a".
  int q = Pos();
  while (q > 1 && Ch(q) != ' ') --q;
  while (q > 1 && Ch(q) == ' ') --q;
  while (q > 1 && Ch(q) != ' ') --q;
  // The last loop stops on the blank before the word, unless the word starts at position 1.
  if (Ch(q) == ' ') ++q;
  cursor_ = first_ + q - 1;
  SkipLiteralsInside();
}

void Visit::NextChoice() {
  const std::string_view list = f_.Template();
  // Each choice must end in a semicolon to be counted: "red;green;blue;" has three.
  const int choices = CountOf(";", list);
  if (choices == 0) return;
  // 0 means no choice has been located yet. The field's text is looked up, and the semicolons
  // before it give its number: "green" in "red;green;blue;" is 2, so the step below shows "blue".
  // A blank or unlisted text leads to the first choice.
  if (choice_ == 0) {
    const std::string current = TrimRight(std::string_view(EditBuffer.text, f_.width));
    if (!current.empty()) {
      const std::size_t at = list.find(current + ";");
      if (at != std::string_view::npos)
        choice_ = 1 + static_cast<int>(std::count(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(at), ';'));
    }
  }
  // Wraps around: after 3 of 3 comes 1.
  choice_ = choice_ % choices + 1;
  const int from = choice_ == 1 ? 0 : NthPos(choice_ - 1, ";", list);
  const std::size_t start = static_cast<std::size_t>(from);
  const std::string_view entry = list.substr(start, list.find(';', start) - start);
  std::string text(entry.substr(0, f_.width));
  // Blanks up to the width wipe out the rest of a longer previous choice.
  text.resize(f_.width, ' ');
  std::memcpy(EditBuffer.text, text.data(), text.size());
  SGUpdated = true;
  DrawEditBuffer(f_);
}

void Visit::EditMemo() {
  // A READ the memo editor runs gives SGBuffer back to this field's buffer.
  LevelBuffers[static_cast<std::size_t>(GetLevel - 1)] = &EditBuffer;
  // Without a new level nothing has been changed yet, so leaving here needs no undoing.
  if (!PushGetLevel()) return;
  PushMouse();
  std::uint32_t memo = 0;
  const GetVar& v = f_.variable;
  const bool fits = v.address && v.size >= sizeof memo;
  if (fits) std::memcpy(&memo, v.address, sizeof memo);
  // The editor gets a local copy, which is written back only after the mouse and the level are
  // restored, in reverse order of their saving. With no editor installed the number stays the
  // same.
  if (MemoEditor) MemoEditor(memo, f_.Template());
  PopMouse();
  PopGetLevel();
  if (fits) std::memcpy(v.address, &memo, sizeof memo);
  SetBuffer(memo == 0 ? "memo" : "MEMO");
  DrawEditBuffer(f_);
}

}  // namespace rezor::detail
