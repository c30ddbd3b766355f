// The field editor's checks when a field is left: required, date and time,
// range, VALID.
#include <string_view>

#include "rezor/forms/beep.h"
#include "rezor/forms/date_time.h"
#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/field_visit_internal.h"
#include "rezor/forms/get_table.h"
#include "rezor/forms/procedures.h"
#include "rezor/forms/range_check.h"
#include "rezor/forms/settings.h"

namespace rezor::detail {

bool Visit::HasContent(bool date_ok) const {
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

void Visit::Hold() {
  cursor_ = first_;
  rs_.current = f_.number;
  if (clicked_) {
    SGNextField = 0;
    SGExitField = false;
    rs_.resume_column = 0;
  }
  if (!accept_end_) SGExitCode = 0;
}

bool Visit::MayLeave() {
  EditBuffer.len = f_.width;
  bool date_ok = true;
  const bool dated = f_.type == GetType::Date || f_.type == GetType::Time;
  if (f_.type == GetType::Date) date_ok = CheckDate(EditBuffer, f_.decimals);
  bool time_blank = false;
  if (f_.type == GetType::Time) {
    // The time check turns blanks into zeros. A required time left empty must be
    // refused and keep its blanks, as a blank date does; one partly typed is
    // completed as an optional time is.
    const EditText typed = EditBuffer;
    time_blank = std::string_view(typed.text, f_.width).find_first_not_of(" :") == std::string_view::npos;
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

}  // namespace rezor::detail
