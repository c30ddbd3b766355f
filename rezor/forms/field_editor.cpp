// The field editor: one Visit (field_visit_internal.h) per field; this file has
// its entry, main loop, input and end.
#include "rezor/forms/field_editor.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "rezor/errors/country.h"
#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/editor_keys.h"
#include "rezor/forms/field_visit_internal.h"
#include "rezor/forms/get_table.h"
#include "rezor/forms/procedures.h"
#include "rezor/forms/settings.h"
#include "rezor/forms/show_get.h"
#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"

namespace rezor::detail {

using namespace wordstar;

namespace {

// Keys a function-M field still takes besides the space bar (Tab arrives as
// Ctrl-X).
constexpr std::uint8_t kChoiceKeys[] = {kCtrlE, kEnter, kCtrlN, kCtrlP, kCtrlW, kCtrlX, kEsc};

}  // namespace

// Columns count on past 80 for fields that wrap. Absolute column 85 gives (85 - 1) / 80 = 1 extra
// row and 84 % 80 + 1 = column 5, while column 80 stays on its own row. GotoXY gets both values
// relative to the current window.
void Visit::PlaceScreenCursor() const {
  const pc::TextWindow& w = pc::CurrentWindow();
  const int absolute = AbsoluteColumn(cursor_);
  const int row = AbsoluteRow(f_.row) + (absolute - 1) / 80;
  const int column = (absolute - 1) % 80 + 1;
  pc::GotoXY(column - w.left + 1, row - w.top + 1);
}

void Visit::RefreshAll() {
  for (int n = 1; n <= rs_.count; ++n) ShowGet(n, true);
  DrawEditBuffer(f_);
}

// False means the pre-edit procedure ended the visit before any input. Run still calls End then,
// so the buffer must be loaded before that procedure runs.
bool Visit::Enter() {
  SGUpdated = false;
  // A click leaves the previous field through SGExitField; that was its visit.
  SGExitField = false;
  LoadEditBuffer(f_);
  SGBuffer = &EditBuffer;
  cursor_ = first_;
  // A clicked column counts only in a field that holds text; a blank one starts at its first
  // column. The request is cleared either way, so it can't reach a later field.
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
      // Without a field chosen by the procedure, the last ExitKey gives the direction. Past the
      // last field the choice stays 0, and End then steps from count to count + 1, which ends the
      // READ.
      if (SGNextField == 0) {
        int next = ExitKey == kCtrlE ? f_.number - 1 : f_.number + 1;
        SGNextField = static_cast<std::uint8_t>(next > rs_.count ? 0 : next);
      }
      return false;
    }
    // The procedure may have changed the variable, so the buffer is loaded a second time.
    LoadEditBuffer(f_);
    if (SGRefresh) RefreshAll();
  }
  if (f_.function == 'E') ToEndOfText();
  return true;
}

// One pass handles one event. The handlers only move the cursor or set flags; the rules after them
// decide whether the visit is over.
void Visit::MainLoop() {
  for (;;) {
    if (!f_.Template().empty() && f_.function != 'M') SkipLiteralsInside();
    PlaceScreenCursor();
    SGGetNo = f_.number;
    // The time-out returns before the leaving checks, but End still stores what was typed.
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

    // The field is being left when the cursor stands outside its columns, when current is past the
    // last field, or when a click chose another field. MayLeave runs just for these cases, and not
    // when SGExitRead is already set.
    const bool leaving = !Inside() || rs_.current > rs_.count || clicked_;
    const bool held = leaving && !SGExitRead && !MayLeave();
    // Both flags are tested after MayLeave, so a flag set during the checks still takes effect in
    // this pass.
    if (SGExitRead) {
      rs_.current = rs_.count + 1;
      SGExitCode = -1;
      return;
    }
    if (SGExitField) {
      // End takes its direction from the cursor, so a cursor still inside is moved past the last
      // column to mean "next field".
      if (Inside()) LeaveForward();
      return;
    }
    if (leaving && !held) return;
  }
}

bool Visit::TimedOut() {
  const std::uint32_t start = pc::TimerTicks();
  // 18 ticks stand for one second, slightly short of the PC timer's rate: SGTimeOut = 10 waits
  // until more than 180 ticks have passed.
  const std::uint32_t deadline = start + 18u * SGTimeOut;
  while (!InputReady()) {
    std::uint32_t now = pc::TimerTicks();
    if (now < start) now += pc::kTicksPerDay;
    if (now > deadline) return true;
  }
  return false;
}

// Field regions carry the negated field number, so -3 is field 3. Positive codes are ignored here.
Visit::Outcome Visit::Mouse(const InputEvent& e) {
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
    // A click outside the target's value, such as on its SAY text, starts that field at its first
    // column.
    if (const GetRecord* target = GetField(n))
      if (column < target->get_column || column > target->last_column) column = target->get_column;
    SGNextField = static_cast<std::uint8_t>(n);
    rs_.resume_column = column;
    SGExitField = true;
    first_key_ = false;
    // SGExitField alone would end the visit unchecked; clicked_ makes the main loop call MayLeave
    // first.
    clicked_ = true;
    return Outcome::kContinue;
  }
  if (e.button_mask == kRightReleased && e.region_code == kWholeAreaCode) {
    ExitKey = kEsc;
    // Going through Dispatch leaves it to SGEscape whether the right button ends the READ.
    return Dispatch(kEsc, false);
  }
  const int column = e.window_column;
  cursor_ = column >= first_ && column <= last_ ? column : first_;
  first_key_ = false;
  return Outcome::kContinue;
}

Visit::Outcome Visit::Key(const InputEvent& e) {
  prev_exit_ = last_exit_;
  // The flag lasts for one key only, so its old value is kept for ReformatNumberOnEnter before it
  // is cleared.
  const bool confirm_was = confirm_stop_;
  confirm_stop_ = false;
  EditorKey key;
  const bool ordinary = e.code == 0;
  if (ordinary) {
    ExitKey = e.character;
    last_exit_ = ExitKey;
    // Exit keys are caught before translation and skip both editing and the leaving checks.
    if (SGExitKeys.test(e.character)) {
      SGExitRead = true;
      return Outcome::kContinue;
    }
    key = TranslateCharacter(e.character);
  } else {
    const std::uint8_t scan = e.code;
    // Extended keys use the upper half of the set: scan code 59 (F1) is entry 187. Scan codes from
    // 128 up would not fit and are not looked up.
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
  // A filtered key (code 0) leaves first_key_ set, so the next accepted key still counts as the
  // first.
  if (code != 0) first_key_ = false;
  return outcome;
}

// Returns the code unchanged, or 0 to drop the key. With the template's point at position 4, a
// decimal point is taken at positions 1 to 5.
std::uint8_t Visit::RealKey(std::uint8_t code) {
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
      // With a "-" at position 3 (index 2), another is taken up to position 4. Without one in the
      // buffer, only position 1 takes it.
      if (minus == std::string_view::npos || p > static_cast<int>(minus) + 2) return 0;
    }
  }
  return code;
}

Visit::Outcome Visit::Dispatch(std::uint8_t code, bool hot) {
  const bool memo = f_.type == GetType::Memo;
  const bool read_only = f_.type == GetType::ReadOnly;
  if (hot) {
    // Hot codes index SGHotKeys from kFirstHotKey; an empty slot does nothing.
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
      // End adds the last step: with 5 fields, current becomes 4 and then 5. With a single field,
      // 0 is out of range and the READ ends.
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
      // Skips the leaving checks, yet End still stores the buffer.
      return Outcome::kEndNow;
    case kCtrlR:  // to the first field
      // End steps back from 2 to 1. With one field, 2 is already out of range, so the READ ends.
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
      // Drops what was typed in this visit by loading the variable again, as nothing is stored
      // before End.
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

// A current past the last field makes the main loop run the leaving checks; accept_end_ then makes
// End finish the READ.
void Visit::AcceptAndEnd(std::int8_t exit_code) {
  rs_.current = rs_.count + 1;
  accept_end_ = true;
  SGExitCode = exit_code;
}

void Visit::RunHotProcedure(const GetProc& proc, bool reload) {
  RunProcedure(proc, reload);
  // The procedure may have written over the buffer, so the template's literals are restored before
  // it is drawn.
  PutLiteralsBack();
  DrawEditBuffer(f_);
  if (SGRefresh) RefreshAll();
  ShowCursor();
  if (SGExitRead) {
    // Left set, SGExitRead would make the main loop return without calling MayLeave.
    SGExitRead = SGExitField = false;
    AcceptAndEnd(-1);
  }
}

// Runs on every way out, and stores before anything else.
void Visit::End() {
  StoreEditBuffer(f_);
  if (accept_end_) rs_.current = rs_.count + 2;
  ShowGet(f_.number, true);
  // From field 3 of 5, a cursor past the last column gives 4, otherwise 2. Values out of range
  // become -1.
  if (rs_.current >= 1 && rs_.current <= rs_.count) rs_.current += cursor_ > last_ ? 1 : -1;
  if (rs_.current < 1 || rs_.current > rs_.count) rs_.current = -1;
  if (SGNextField > rs_.count) {
    RaiseError(kRequestBeyondRange, "SGNextField = " + std::to_string(SGNextField) + "\r\nValid Range = 1.." +
                        std::to_string(rs_.count) + " [ReadGets]");
    rs_.current = -1;
  } else if (SGNextField != 0) {
    // A chosen field overrides the step and even a requested end of the READ.
    rs_.current = SGNextField;
  }
  SGNextField = 0;
}

}  // namespace rezor::detail

namespace rezor {

void EditField(ReadState& state) {
  GetRecord* field = GetField(state.current);
  if (!field) {
    state.current = -1;
    return;
  }
  detail::Visit(*field, state).Run();
}

}  // namespace rezor
