// READ: lets the operator edit every field defined on the current GET level,
// one field visit at a time through the field editor, until a key or a procedure
// ends it; then repaints the fields (SGEraseGets) and releases them. ExitKey and
// SGExitCode tell how it ended.
#pragma once

namespace rezor {

// Returns at once, ExitKey and SGExitCode 0, when the level holds no field.
// SGNextField (1..count) chooses the first field and is cleared. While the READ
// runs each field is a mouse region (a left click moves into it) and the whole
// screen is one more (a right-button release acts as Esc).
void ReadGets();

}  // namespace rezor
