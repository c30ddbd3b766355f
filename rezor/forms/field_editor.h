// The field editor: one visit of one GET field while READ runs. It loads the
// variable into the edit buffer, lets the operator change it with the WordStar
// control keys, the PC cursor keys and the mouse under the field's template,
// checks the value when the field is left (required, date and time, range,
// VALID), stores the buffer back into the variable on every way out, and tells
// the READ loop which field comes next.
//
// Not Clipper: Esc (when SGEscape is on) ends the READ and keeps what was typed;
// Left on the first column of field 1 ends the READ with exit code -2; only an
// upper-case K clears the field on the first key, and numbers are not cleared.
#pragma once

namespace rezor {

// The READ loop's state, handed to the field editor at every visit.
struct ReadState {
  int current = 1;        // field to visit next; -1 ends the READ
  int previous = 0;       // field visited before
  int resume_column = 0;  // column a click chose inside the next field; 0 = none
  int count = 0;          // fields on the level
};

// Edits field state.current of the current level. On return state.current is
// the next field to visit, or -1 when the READ is to end; ExitKey, SGExitCode and
// SGUpdated tell how.
void EditField(ReadState& state);

}  // namespace rezor
