// The field editor. One Visit holds what lives for one field visit: the cursor
// (a column on the field's row; 81-160 is the next screen row, and so on), the
// first-key, accept-and-end and typed-character flags, the choice of a function-M
// field, the previous key's ExitKey. Buffer positions are 1-based: position p is
// column GET column + p - 1. A section runs from a position up to the next
// literal of the template (not included): insertion and deletion shift only
// inside it, so literals never move.
//
// Visit's divisions, in order, each opening with a "// ---" line:
//   positions and the buffer  positions, literals, sections, the buffer's text
//   cursor moves              over literals, to the end of the text, out of the field
//   entry                     loading the buffer, the WHEN procedure
//   main loop                 one pass per event, the time-out, when the field is left
//   input                     a click; a key, translated by editor_keys.cpp into a
//                             WordStar code; the _REAL filter; the dispatch on the code
//   editing                   typing, numbers reformatted, deletions, word moves, the
//                             choices of a function-M field, the memo editor
//   leaving checks            required, date and time, range, VALID
//   end of the visit          the buffer stored, the next field chosen
// EditField, at the end, runs one Visit.
#include "forms/field_editor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "errors/country.h"
#include "errors/error_numbers.h"
#include "errors/errors.h"
#include "forms/beep.h"
#include "forms/date_time.h"
#include "forms/edit_buffer.h"
#include "forms/editor_keys.h"
#include "forms/get_table.h"
#include "forms/numbers.h"
#include "forms/picture.h"
#include "forms/procedures.h"
#include "forms/range_check.h"
#include "forms/settings.h"
#include "forms/show_get.h"
#include "forms/text_helpers.h"
#include "platform/bios.h"
#include "platform/text_layer.h"
#include "screen/core/video.h"
#include "screen/mouse.h"

namespace rezor {

namespace {

using namespace wordstar;

// Keys a function-M field still takes besides the space bar (Tab arrives as
// Ctrl-X).
constexpr std::uint8_t kChoiceKeys[] = {kCtrlE, kEnter, kCtrlN, kCtrlP, kCtrlW, kCtrlX, kEsc};
// Previous keys after which Enter does not cut a number at the cursor: the
// operator moved the cursor (Right, Backspace, Home, Ctrl-O, Left); End reports
// kExitEnd and does not count.
constexpr std::uint8_t kMovedKeys[] = {kCtrlD, kBackspace, kCtrlK, kCtrlO, kCtrlS};

template <std::size_t N>
bool OneOf(std::uint8_t v, const std::uint8_t (&set)[N]) {
  return std::find(std::begin(set), std::end(set), v) != std::end(set);
}

bool IsLetterOrDigit(std::uint8_t ch) { return (ch >= '0' && ch <= '9') || IsTemplateLetter(ch); }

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

  void PlaceScreenCursor() const {
    const pc::TextWindow& w = pc::CurrentWindow();
    const int absolute = AbsoluteColumn(cursor_);
    const int row = AbsoluteRow(f_.row) + (absolute - 1) / 80;
    const int column = (absolute - 1) % 80 + 1;
    pc::GotoXY(column - w.left + 1, row - w.top + 1);
  }

  // Every field of the level highlighted; the one being edited then shows its
  // buffer again, which holds what was typed and not yet stored.
  void RefreshAll() {
    for (int n = 1; n <= rs_.count; ++n) ShowGet(n, true);
    DrawEditBuffer(f_);
  }

  // --- entry ---
  bool Enter() {
    SGUpdated = false;
    // A click leaves the previous field through SGExitField; that was its visit.
    SGExitField = false;
    LoadEditBuffer(f_);
    SGBuffer = &EditBuffer;
    cursor_ = first_;
    if (rs_.resume_column != 0 && !Blank()) cursor_ = rs_.resume_column;
    rs_.resume_column = 0;
    SGGetNo = f_.number;
    if (GetProc when = f_.pre_edit ? f_.pre_edit : SGDefaultWhen) {
      RunProcedure(when, false);
      if (SGExitRead) {
        rs_.current = rs_.count + 1;
        SGExitCode = -1;
        return false;
      }
      if (SGExitField) {
        LeaveForward();
        if (SGNextField == 0) {
          int next = ExitKey == kCtrlE ? f_.number - 1 : f_.number + 1;
          SGNextField = static_cast<std::uint8_t>(next > rs_.count ? 0 : next);
        }
        return false;
      }
      LoadEditBuffer(f_);
      if (SGRefresh) RefreshAll();
    }
    if (f_.function == 'E') ToEndOfText();
    return true;
  }

  // --- main loop ---
  void MainLoop() {
    for (;;) {
      if (!f_.Template().empty() && f_.function != 'M') SkipLiteralsInside();
      PlaceScreenCursor();
      SGGetNo = f_.number;
      if (SGTimeOut != 0 && !InputReady() && TimedOut()) {
        rs_.current = rs_.count + 1;
        SGExitCode = 3;
        return;
      }
      InputEvent event;
      WaitInput(event);
      clicked_ = false;
      Outcome outcome = event.source == kMouseEvent ? Mouse(event) : Key(event);
      if (outcome == Outcome::kEndNow) return;

      const bool leaving = !Inside() || rs_.current > rs_.count || clicked_;
      const bool held = leaving && !SGExitRead && !MayLeave();
      if (SGExitRead) {
        rs_.current = rs_.count + 1;
        SGExitCode = -1;
        return;
      }
      if (SGExitField) {
        if (Inside()) LeaveForward();
        return;
      }
      if (leaving && !held) return;
    }
  }

  // Ticks since the wait began, across midnight (the count restarts at 0 and a
  // count below the start is taken as one day later).
  bool TimedOut() {
    const std::uint32_t start = pc::TimerTicks();
    const std::uint32_t deadline = start + 18u * SGTimeOut;
    while (!InputReady()) {
      std::uint32_t now = pc::TimerTicks();
      if (now < start) now += pc::kTicksPerDay;
      if (now > deadline) return true;
    }
    return false;
  }

  // --- input ---
  Outcome Mouse(const InputEvent& e) {
    confirm_stop_ = false;
    const int own = -static_cast<int>(f_.number);
    if (e.region_code > 0) return Outcome::kContinue;
    if (e.region_code == own && e.double_click) {
      if (SGDoubleClick) RunHotProcedure(SGDoubleClick, true);
      return Outcome::kContinue;
    }
    if (e.button_mask == kLeftReleased && e.region_code < 0 && e.region_code >= -kGetsPerLevel &&
        e.region_code != own) {
      const int n = -e.region_code;
      int column = e.window_column;
      if (const GetRecord* target = GetField(n))
        if (column < target->get_column || column > target->last_column) column = target->get_column;
      SGNextField = static_cast<std::uint8_t>(n);
      rs_.resume_column = column;
      SGExitField = true;
      first_key_ = false;
      clicked_ = true;
      return Outcome::kContinue;
    }
    if (e.button_mask == kRightReleased && e.region_code == kWholeAreaCode) {
      ExitKey = kEsc;
      return Dispatch(kEsc, false);
    }
    const int column = e.window_column;
    cursor_ = column >= first_ && column <= last_ ? column : first_;
    first_key_ = false;
    return Outcome::kContinue;
  }

  Outcome Key(const InputEvent& e) {
    prev_exit_ = last_exit_;
    const bool confirm_was = confirm_stop_;
    confirm_stop_ = false;
    EditorKey key;
    const bool ordinary = e.code == 0;
    if (ordinary) {
      ExitKey = e.character;
      last_exit_ = ExitKey;
      if (SGExitKeys.test(e.character)) {
        SGExitRead = true;
        return Outcome::kContinue;
      }
      key = TranslateCharacter(e.character);
    } else {
      const std::uint8_t scan = e.code;
      if (scan < 128 && SGExitKeys.test(scan + 128u)) {
        ExitKey = static_cast<std::uint8_t>(scan + 128);
        last_exit_ = ExitKey;
        SGExitRead = true;
        return Outcome::kContinue;
      }
      key = TranslateExtendedKey(scan);
      ExitKey = key.exit_key;
      last_exit_ = ExitKey;
    }
    std::uint8_t code = key.code;
    const bool hot = key.hot;

    if (ordinary && f_.type == GetType::Real) code = RealKey(code);
    if (ordinary && f_.function == 'M') {
      if (code == ' ') {
        NextChoice();
        first_key_ = false;
        return Outcome::kContinue;
      }
      if (!OneOf(code, kChoiceKeys)) code = 0;
    }
    if (code == kEnter) ReformatNumberOnEnter(confirm_was);
    Outcome outcome = Dispatch(code, hot);
    if (code != 0) first_key_ = false;
    return outcome;
  }

  // The decimal point counts only in a field with decimals and at most one
  // position right of the template's point; a "-" only left of that point, and
  // there only on the first column or next to a "-" already in the buffer.
  std::uint8_t RealKey(std::uint8_t code) {
    const std::string_view t = f_.Template();
    const std::size_t at = t.find(DecimalPoint);
    const int point = at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
    const int p = Pos();
    if (code == static_cast<std::uint8_t>(DecimalPoint)) {
      if (!(f_.decimals > 0 && point > 0 && p <= point + 1)) return 0;
      point_typed_ = true;
    } else if (code == '-') {
      if (point > 0 && p > point) return 0;
      if (p != 1) {
        std::string_view buffer(EditBuffer.text, static_cast<std::size_t>(span_));
        const std::size_t minus = buffer.find('-');
        if (minus == std::string_view::npos || p > static_cast<int>(minus) + 2) return 0;
      }
    }
    return code;
  }

  Outcome Dispatch(std::uint8_t code, bool hot) {
    const bool memo = f_.type == GetType::Memo;
    const bool read_only = f_.type == GetType::ReadOnly;
    if (hot) {
      if (GetProc proc = SGHotKeys[static_cast<std::size_t>(code - kFirstHotKey)])
        RunHotProcedure(proc, false);
      return Outcome::kContinue;
    }
    switch (code) {
      case 0:  // ignored keys
      case kCtrlB:
      case kCtrlZ:
        break;
      case kCtrlA:
        if (!memo && !read_only) WordLeft();
        break;
      case kCtrlC:  // to the last field
        rs_.current = rs_.count - 1;
        LeaveForward();
        break;
      case kCtrlD:
        if (memo) {
          LeaveForward();
          break;
        }
        ++cursor_;
        SkipLiteralsPast();
        if (cursor_ > last_ && SGStayInField) cursor_ = last_;
        break;
      case kCtrlE:
        if (!SGStayInField) {
          LeaveBackward();
          if (f_.number == 1) SGExitCode = -2;
        }
        break;
      case kCtrlF:
        if (!memo && !read_only) WordRight();
        break;
      case kCtrlG:
        if (!memo) DeleteAtCursor();
        break;
      case kBackspace:
        if (cursor_ > first_) {
          --cursor_;
          SkipLiteralsLeft();
          DeleteAtCursor();
        }
        break;
      case kCtrlJ:
      case kEnter:
        LeaveForward();
        break;
      case kCtrlK:
        cursor_ = first_;
        break;
      case kCtrlL:
        if (memo) EditMemo();
        break;
      case kCtrlN:
        AcceptAndEnd(-1);
        break;
      case kCtrlO:
        if (!memo) ToEndOfText();
        break;
      case kCtrlP:
        AcceptAndEnd(-2);
        break;
      case kCtrlQ:
        rs_.current = rs_.count + 1;
        SGExitCode = 1;
        return Outcome::kEndNow;
      case kCtrlR:  // to the first field
        rs_.current = 2;
        LeaveBackward();
        break;
      case kCtrlS:
        --cursor_;
        SkipLiteralsLeft();
        if (cursor_ < first_) {
          if (SGStayInField) {
            cursor_ = first_;
            SkipLiteralsInside();
          } else if (f_.number == 1) {
            SGExitCode = -2;
          }
        }
        break;
      case kCtrlT:
        if (!memo) DeleteWord();
        break;
      case kCtrlU:
        LoadEditBuffer(f_);
        cursor_ = first_;
        break;
      case kCtrlV:
        InsertMode = !InsertMode;
        ShowCursor();
        break;
      case kCtrlW:
        AcceptAndEnd(0);
        break;
      case kCtrlX:
        if (!SGStayInField) LeaveForward();
        break;
      case kCtrlY:
        if (!memo && !read_only) BlankToEnd();
        break;
      case kEsc:
        if (SGEscape) {
          rs_.current = rs_.count + 1;
          SGExitCode = 2;
          return Outcome::kEndNow;
        }
        break;
      default:
        if (!memo) TypeChar(code);
        break;
    }
    return Outcome::kContinue;
  }

  void AcceptAndEnd(std::int8_t exit_code) {
    rs_.current = rs_.count + 1;
    accept_end_ = true;
    SGExitCode = exit_code;
  }

  // A hot-key or double-click procedure. SGExitField leaves the field without
  // the checks; SGExitRead ends the READ as PgDn does, through the leaving
  // checks, so that a hot key never stores a value the field refuses.
  void RunHotProcedure(const GetProc& proc, bool reload) {
    RunProcedure(proc, reload);
    PutLiteralsBack();
    DrawEditBuffer(f_);
    if (SGRefresh) RefreshAll();
    ShowCursor();
    if (SGExitRead) {
      SGExitRead = SGExitField = false;
      AcceptAndEnd(-1);
    }
  }

  // --- editing ---
  void TypeChar(std::uint8_t ch) {
    const bool point = point_typed_;
    point_typed_ = false;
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
    if (InsertMode)
      for (int i = SectionEnd(p); i > p; --i) Ch(i) = Ch(i - 1);
    Ch(p) = static_cast<char>(ch);
    DrawEditBuffer(f_);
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

  // After the decimal point: the whole part again, the decimals from zeros, the
  // cursor on the point (the main loop moves it to the first decimal).
  void ReformatOnPoint() {
    std::string_view buffer(EditBuffer.text, f_.width);
    std::string whole;
    for (char c : buffer.substr(0, buffer.find(DecimalPoint)))
      if (c != ' ') whole += c;
    const double value = TextToReal(whole);
    std::string text = Fitted(RealFieldText(value, f_.width, f_.decimals));
    const std::size_t point = text.find(DecimalPoint);
    if (!whole.empty() && whole[0] == '-' && value == 0.0 && point != std::string::npos && point > 0)
      text[point - 1] = '-';
    SetBuffer(text);
    DrawEditBuffer(f_);
    if (point != std::string::npos) cursor_ = first_ + static_cast<int>(point);
  }

  // A number typed from the left stands right-aligned once Enter accepts it.
  void ReformatNumberOnEnter(bool confirm_stopped) {
    if (!IsNumberType(f_.type) || !typed_ || f_.width <= 1) return;
    std::string text(EditBuffer.text, f_.width);
    bool cut = !OneOf(prev_exit_, kMovedKeys);
    if (cut && cursor_ == last_ && confirm_stopped) cut = false;
    if (cut) {
      text = text.substr(0, static_cast<std::size_t>(std::clamp(Pos() - 1, 0, static_cast<int>(f_.width))));
      text = TrimRight(TrimLeft(text));
    }
    const int decimals = f_.type == GetType::Real ? f_.decimals : 0;
    SetBuffer(Fitted(RealFieldText(TextToReal(text), f_.width, decimals)));
    DrawEditBuffer(f_);
  }

  void DeleteAtCursor() {
    if (f_.type == GetType::ReadOnly) return;
    const int p = Pos();
    if (p < 1 || p > span_ || Literal(p)) return;
    SGUpdated = true;
    const int end = SectionEnd(p);
    for (int i = p; i < end; ++i) Ch(i) = Ch(i + 1);
    Ch(end) = ' ';
    DrawEditBuffer(f_);
  }

  bool DeleteChanged() {
    EditText before = EditBuffer;
    DeleteAtCursor();
    return std::memcmp(before.text, EditBuffer.text, static_cast<std::size_t>(span_)) != 0;
  }

  void DeleteWord() {
    if (f_.type == GetType::ReadOnly) return;
    const int p = Pos();
    if (Ch(p) == ' ') {
      while (Ch(p) == ' ' && DeleteChanged()) {
      }
    } else {
      while (IsLetterOrDigit(static_cast<std::uint8_t>(Ch(p))) && DeleteChanged()) {
      }
    }
  }

  void BlankToEnd() {
    for (int pos = Pos(); pos <= span_; ++pos) Ch(pos) = ' ';
    PutLiteralsBack();
    SGUpdated = true;
    DrawEditBuffer(f_);
  }

  void WordRight() {
    if (cursor_ >= last_) return;
    int q = Pos();
    while (q <= span_ && Ch(q) != ' ') ++q;
    while (q <= span_ && Ch(q) == ' ') ++q;
    if (q > span_) {
      q = span_;
      while (q > 1 && Ch(q) == ' ') --q;
    }
    cursor_ = first_ + q - 1;
    SkipLiteralsInside();
  }

  void WordLeft() {
    if (cursor_ <= first_) return;
    int q = Pos();
    while (q > 1 && Ch(q) != ' ') --q;
    while (q > 1 && Ch(q) == ' ') --q;
    while (q > 1 && Ch(q) != ' ') --q;
    if (Ch(q) == ' ') ++q;
    cursor_ = first_ + q - 1;
    SkipLiteralsInside();
  }

  // The space bar of a function-M field: the next entry of the ";" list.
  void NextChoice() {
    const std::string_view list = f_.Template();
    const int choices = CountOf(";", list);
    if (choices == 0) return;
    if (choice_ == 0) {
      const std::string current = TrimRight(std::string_view(EditBuffer.text, f_.width));
      if (!current.empty()) {
        const std::size_t at = list.find(current + ";");
        if (at != std::string_view::npos)
          choice_ = 1 + static_cast<int>(std::count(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(at), ';'));
      }
    }
    choice_ = choice_ % choices + 1;
    const int from = choice_ == 1 ? 0 : NthPos(choice_ - 1, ";", list);
    const std::size_t start = static_cast<std::size_t>(from);
    const std::string_view entry = list.substr(start, list.find(';', start) - start);
    std::string text(entry.substr(0, f_.width));
    text.resize(f_.width, ' ');
    std::memcpy(EditBuffer.text, text.data(), text.size());
    SGUpdated = true;
    DrawEditBuffer(f_);
  }

  // The memo editor is an outside component; it runs on a GET level of its own
  // with the mouse regions put aside, and may replace the memo reference.
  void EditMemo() {
    // A READ the memo editor runs gives SGBuffer back to this field's buffer.
    LevelBuffers[static_cast<std::size_t>(GetLevel - 1)] = &EditBuffer;
    if (!PushGetLevel()) return;
    PushMouse();
    std::uint32_t memo = 0;
    const GetVar& v = f_.variable;
    const bool fits = v.address && v.size >= sizeof memo;
    if (fits) std::memcpy(&memo, v.address, sizeof memo);
    if (MemoEditor) MemoEditor(memo, f_.Template());
    PopMouse();
    PopGetLevel();
    if (fits) std::memcpy(v.address, &memo, sizeof memo);
    SetBuffer(memo == 0 ? "memo" : "MEMO");
    DrawEditBuffer(f_);
  }

  // --- leaving checks ---
  bool HasContent(bool date_ok) const {
    const std::string_view text(EditBuffer.text, f_.width);
    switch (f_.type) {
      case GetType::Logical:
      case GetType::Char:
        return !text.empty() && text[0] != ' ';
      case GetType::Date:
      case GetType::Time:
        return date_ok && text.find(' ') == std::string_view::npos;
      case GetType::String:
      case GetType::Integer:
      case GetType::Real:
      case GetType::Byte:
      case GetType::Word:
      case GetType::ShortInt:
      case GetType::LongInt:
      case GetType::Password:
        for (int pos = 1; pos <= f_.width; ++pos)
          if (!Literal(pos) && text[static_cast<std::size_t>(pos) - 1] != ' ') return true;
        return false;
      default:  // nothing the operator could fill in
        return true;
    }
  }

  // The field stays: cursor on the first column, current field this one. A click
  // that chose another field is dropped with it, and so is the -2 of leaving
  // field 1 backward (unless accept-and-end holds an exit code of its own).
  void Hold() {
    cursor_ = first_;
    rs_.current = f_.number;
    if (clicked_) {
      SGNextField = 0;
      SGExitField = false;
      rs_.resume_column = 0;
    }
    if (!accept_end_) SGExitCode = 0;
  }

  bool MayLeave() {
    EditBuffer.len = f_.width;
    bool date_ok = true;
    const bool dated = f_.type == GetType::Date || f_.type == GetType::Time;
    if (f_.type == GetType::Date) date_ok = CheckDate(EditBuffer, f_.decimals);
    bool time_blank = false;
    if (f_.type == GetType::Time) {
      // The time check turns blanks into zeros; a required time must be refused
      // for the blanks the operator left, and keep them, as a blank date does.
      const EditText typed = EditBuffer;
      time_blank = std::string_view(typed.text, f_.width).find(' ') != std::string_view::npos;
      date_ok = CheckTime(EditBuffer, f_.decimals != 0);
      if (f_.required && time_blank) EditBuffer = typed;
    }
    if (dated) DrawEditBuffer(f_);  // the checks fill in what was left blank
    const bool content = !f_.required || (HasContent(date_ok) && !time_blank);

    if (f_.range_check && !InRange(f_, std::string_view(EditBuffer.text, f_.width))) {
      Beep();
      Hold();
      if (SGRangeMsg) ShowRangeMessage(f_);
      return false;
    }
    if (f_.required && !content) {
      Beep();
      Hold();
      return false;
    }
    if (dated && !date_ok && (!Inside() || rs_.current != f_.number || clicked_)) {
      Beep();
      Hold();
      return false;
    }
    GetProc valid = f_.valid ? f_.valid : SGDefaultValid;
    if (valid && SGExitCode != 2) {
      SGValid = true;
      RunProcedure(valid, false);
      PutLiteralsBack();
      DrawEditBuffer(f_);
      if (SGRefresh) RefreshAll();
      if (!SGValid) {
        Hold();
        rs_.resume_column = 0;
        return false;
      }
    }
    return true;
  }

  // --- end of the visit ---
  void End() {
    StoreEditBuffer(f_);
    if (accept_end_) rs_.current = rs_.count + 2;
    ShowGet(f_.number, true);
    if (rs_.current >= 1 && rs_.current <= rs_.count) rs_.current += cursor_ > last_ ? 1 : -1;
    if (rs_.current < 1 || rs_.current > rs_.count) rs_.current = -1;
    if (SGNextField > rs_.count) {
      RaiseError(kRequestBeyondRange, "SGNextField = " + std::to_string(SGNextField) + "\r\nValid Range = 1.." +
                          std::to_string(rs_.count) + " [ReadGets]");
      rs_.current = -1;
    } else if (SGNextField != 0) {
      rs_.current = SGNextField;
    }
    SGNextField = 0;
  }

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

}  // namespace

void EditField(ReadState& state) {
  GetRecord* field = GetField(state.current);
  if (!field) {
    state.current = -1;
    return;
  }
  Visit(*field, state).Run();
}

}  // namespace rezor
