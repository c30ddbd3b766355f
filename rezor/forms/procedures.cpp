// RunProcedure and the nested GET levels.
#include "rezor/forms/procedures.h"

#include <cstring>
#include <string>

#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/get_table.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/screen/mouse.h"

namespace rezor {

namespace {
// A level's table holds 128 references; the system checks for 512 bytes before
// opening one (its references are four bytes wide).
constexpr std::size_t kLevelBytes = 512;
}  // namespace

bool PushGetLevel() {
  if (GetLevel >= kGetLevels) {
    RaiseError(kInvalidParameter, "Attempting to nest GETS beyond " + std::to_string(GetLevel) + " levels [ReadGets]");
    return false;
  }
  const std::string where =
      "Preparing for level " + std::to_string(GetLevel + 1) + " of nested GETS [ReadGets]";
  if (pc::MaxAvail() < kLevelBytes || !OpenGetTable(GetLevel + 1)) {
    RaiseError(kInsufficientMemory, where);
    return false;
  }
  ++GetLevel;
  return true;
}

void PopGetLevel() {
  if (!CurrentTable()) return;
  ReleaseGetTable(GetLevel);
  --GetLevel;
}

void RunProcedure(GetProc proc, bool reload) {
  GetRecord* field = GetField(SGActive.number);
  SGExitRead = false;
  SGExitField = false;
  SGRefresh = false;
  if (field) {
    SGGetNo = field->number;
    if (reload) LoadEditBuffer(*field);
    SGBuffer = &EditBuffer;
    // A nested READ gives this back to SGBuffer when it ends.
    if (GetLevel >= 1 && GetLevel <= kGetLevels)
      LevelBuffers[static_cast<std::size_t>(GetLevel - 1)] = &EditBuffer;
    SGActive.type = field->type;
  }

  // Without a level of its own the procedure would define its fields on the
  // outer level, and the ClearGets below would release the outer READ's fields:
  // so when the level cannot be opened (halting off), the procedure is not run.
  if (!PushGetLevel()) return;
  const std::int8_t exit_code = SGExitCode;
  const std::uint8_t active = SGActive.number;
  PushMouse();
  if (proc) proc();
  PopMouse();
  ClearGets();
  SGExitCode = exit_code;
  SGActive.number = active;
  PopGetLevel();
  if (field) {
    SGActive.type = field->type;
    SGGetNo = field->number;
    // An emptied buffer becomes blanks of the field's width. A shortened one is
    // padded the same way: the characters behind its new end are what it held
    // before, and storing them would append stale text to the procedure's value.
    if (EditBuffer.len < field->width) {
      std::memset(EditBuffer.text + EditBuffer.len, ' ', field->width - EditBuffer.len);
      EditBuffer.len = field->width;
    }
  }
}

}  // namespace rezor
