// One visit of the field editor (EditField), shared by the files of its jobs:
//   field_editor.cpp   entry, the main loop (one pass per event, the time-out),
//                      input (a click; a key, translated by editor_keys.cpp into
//                      a WordStar code; the _REAL filter; the dispatch on the
//                      code), the end of the visit (the buffer stored, the next
//                      field chosen)
//   field_editing.cpp  typing, numbers reformatted, deletions, word moves, the
//                      choices of a function-M field, the memo editor
//   field_checks.cpp   the checks when the field is left: required, date and
//                      time, range, VALID
// A Visit holds what lives for one field visit: the cursor (a column on the
// field's row; 81-160 is the next screen row, and so on), the first-key,
// accept-and-end and typed-character flags, the choice of a function-M field,
// the previous key's ExitKey. Buffer positions are 1-based: position p is column
// GET column + p - 1. A section runs from a position up to the next literal of
// the template (not included): insertion and deletion shift only inside it, so
// literals never move.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/field_editor.h"
#include "rezor/forms/get_table.h"
#include "rezor/forms/picture.h"
#include "rezor/forms/settings.h"
#include "rezor/screen/mouse.h"

namespace rezor::detail {

template <std::size_t N>
bool OneOf(std::uint8_t v, const std::uint8_t (&set)[N]) {
  return std::find(std::begin(set), std::end(set), v) != std::end(set);
}

class Visit {
 public:
  Visit(GetRecord& field, ReadState& state)
      : f_(field),
        rs_(state),
        first_(field.get_column),
        last_(field.last_column),
        span_(EditSpan(field)),
        room_(std::min(255, std::max<int>(span_, field.width))) {}

  void Run() {
    if (Enter()) MainLoop();
    End();
  }

 private:
  enum class Outcome {
    kContinue,  // on to the end-of-pass rules (and the checks when leaving)
    kEndNow,    // straight to the end of the visit: no checks, no VALID
  };

  // --- positions and the buffer ---
  int Pos() const { return cursor_ - first_ + 1; }
  char& Ch(int pos) { return EditBuffer.text[pos - 1]; }
  bool Inside() const { return cursor_ >= first_ && cursor_ <= last_; }
  bool Literal(int pos) const {
    if (f_.function == 'M') return false;  // its template is the list of choices
    std::string_view t = f_.Template();
    return pos >= 1 && pos <= static_cast<int>(t.size()) &&
           !IsTemplateChar(static_cast<std::uint8_t>(t[static_cast<std::size_t>(pos) - 1]));
  }
  int SectionEnd(int pos) const {
    int end = pos;
    while (end < span_ && !Literal(end + 1)) ++end;
    return end;
  }
  bool Blank() const {
    return std::all_of(EditBuffer.text, EditBuffer.text + f_.width, [](char c) { return c == ' '; });
  }
  void PutLiteralsBack() {
    for (int pos = 1; pos <= span_; ++pos)
      if (Literal(pos)) Ch(pos) = f_.Template()[static_cast<std::size_t>(pos) - 1];
  }
  void SetBuffer(std::string_view text) {
    std::string t(text.substr(0, static_cast<std::size_t>(room_)));
    t.resize(static_cast<std::size_t>(room_), ' ');
    std::memcpy(EditBuffer.text, t.data(), t.size());
    EditBuffer.len = f_.width;
  }
  // A number text for the buffer: stars when it does not fit, as the field shows it.
  std::string Fitted(std::string text) const {
    if (static_cast<int>(text.size()) > f_.width) text.assign(f_.width, '*');
    return text;
  }

  // --- cursor moves ---
  // Right over literals, not beyond the last column (main loop, word moves).
  void SkipLiteralsInside() {
    while (cursor_ < last_ && Literal(Pos())) ++cursor_;
  }
  // Right over literals, up to one past the last column (Right, typing).
  void SkipLiteralsPast() {
    while (cursor_ <= last_ && Literal(Pos())) ++cursor_;
  }
  void SkipLiteralsLeft() {
    while (cursor_ > first_ && Literal(Pos())) --cursor_;
  }
  // To the last column, then left while the character before is blank, then
  // left over literals (function E and End). A field without columns (a picture
  // of three characters has an empty template) has its last column left of its
  // first: the cursor stays on the first.
  void ToEndOfText() {
    cursor_ = std::max(last_, first_);
    while (cursor_ > first_ && Ch(Pos() - 1) == ' ') --cursor_;
    SkipLiteralsLeft();
  }
  void LeaveForward() { cursor_ = last_ + 1; }
  void LeaveBackward() { cursor_ = first_ - 1; }

  // --- field_editor.cpp: the screen cursor, the refresh ---
  void PlaceScreenCursor() const;

  // Every field of the level highlighted; the one being edited then shows its
  // buffer again, which holds what was typed and not yet stored.
  void RefreshAll();

  // --- field_editor.cpp: entry, main loop, input, end of the visit ---
  bool Enter();
  void MainLoop();

  // Ticks since the wait began, across midnight (the count restarts at 0 and a
  // count below the start is taken as one day later).
  bool TimedOut();

  Outcome Mouse(const InputEvent& e);
  Outcome Key(const InputEvent& e);

  // The decimal point counts only in a field with decimals and at most one
  // position right of the template's point; a "-" only left of that point, and
  // there only on the first column or next to a "-" already in the buffer.
  std::uint8_t RealKey(std::uint8_t code);
  Outcome Dispatch(std::uint8_t code, bool hot);
  void AcceptAndEnd(std::int8_t exit_code);

  // A hot-key or double-click procedure. SGExitField leaves the field without
  // the checks; SGExitRead ends the READ as PgDn does, through the leaving
  // checks, so that a hot key never stores a value the field refuses.
  void RunHotProcedure(const GetProc& proc, bool reload);

  void End();

  // --- field_editing.cpp ---
  void TypeChar(std::uint8_t ch);

  // After the decimal point: the whole part again, the decimals from zeros, the
  // cursor on the point (the main loop moves it to the first decimal).
  void ReformatOnPoint();

  // A number typed from the left stands right-aligned once Enter accepts it.
  void ReformatNumberOnEnter(bool confirm_stopped);
  void DeleteAtCursor();
  bool DeleteChanged();
  void DeleteWord();
  void BlankToEnd();
  void WordRight();
  void WordLeft();

  // The space bar of a function-M field: the next entry of the ";" list.
  void NextChoice();

  // The memo editor is an outside component; it runs on a GET level of its own
  // with the mouse regions put aside, and may replace the memo reference.
  void EditMemo();

  // --- field_checks.cpp ---
  bool HasContent(bool date_ok) const;

  // The field stays: cursor on the first column, current field this one. A click
  // that chose another field is dropped with it, and so is the -2 of leaving
  // field 1 backward (unless accept-and-end holds an exit code of its own).
  void Hold();
  bool MayLeave();

  GetRecord& f_;
  ReadState& rs_;
  const int first_;
  const int last_;
  const int span_;
  const int room_;
  int cursor_ = 0;
  bool first_key_ = true;
  bool accept_end_ = false;
  bool typed_ = false;
  bool confirm_stop_ = false;  // SGConfirm kept the cursor on the last column
  bool point_typed_ = false;   // the decimal point passed the _REAL rules
  bool clicked_ = false;       // this pass's click chose another field
  int choice_ = 0;
  std::uint8_t prev_exit_ = 0;
  std::uint8_t last_exit_ = 0;
};

}  // namespace rezor::detail
