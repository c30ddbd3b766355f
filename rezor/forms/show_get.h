// Drawing one field of the current level.
#pragma once

namespace rezor {

// Not highlighted: the SAY text (when not empty) and the value, both in the SAY
// colour. Highlighted: the delimiters (when not empty) around the field in the
// SAY colour and the value in the GET colour. Nothing for a number outside the
// level's fields.
void ShowGet(int number, bool highlighted);

}  // namespace rezor
