// Procedure hooks and nested GET levels. The field editor runs every program
// procedure (pre-edit, VALID, hot key, double click) through RunProcedure, which
// gives it a GET level of its own and an empty set of mouse regions, so that it
// may open boxes, define fields and run a READ of its own while the outer READ
// waits. Procedures talk to the READ only through the public variables.
#pragma once

#include "rezor/forms/settings.h"

namespace rezor {

// Runs proc for the field being edited (SGActive's number on the current
// level). With reload, the edit buffer is first loaded again from the variable.
// SGBuffer points at the field's edit buffer while proc runs; an edit buffer the
// procedure leaves empty becomes blanks of the field's width.
void RunProcedure(GetProc proc, bool reload);

// Opens the next GET level with an empty table. At level 6: error 220
// "Attempting to nest GETS beyond 6 levels [ReadGets]"; with less than 512 bytes
// free: error 217 "Preparing for level n of nested GETS [ReadGets]". True when a
// level was opened (false only when halting on errors is off).
bool PushGetLevel();
// Releases the current level's fields and table and goes back one level;
// nothing when the current level has no table.
void PopGetLevel();

}  // namespace rezor
