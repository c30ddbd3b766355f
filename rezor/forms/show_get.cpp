// ShowGet: positions are the record's, translated from the current window.
#include "rezor/forms/show_get.h"

#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/get_table.h"
#include "rezor/screen/core/video.h"

namespace rezor {

// Draws one field on a single screen row, taking the record by number and turning its window
// positions into absolute ones. The value's text is made once, before the two forms part.
void ShowGet(int number, bool highlighted) {
  const GetRecord* f = GetField(number);
  if (!f) return;
  const int row = AbsoluteRow(f->row);
  const std::string value = DisplayText(*f);
  if (!highlighted) {
    if (!f->SayText().empty()) PutText(f->SayText(), row, AbsoluteColumn(f->say_column), f->say_color);
    PutText(value, row, AbsoluteColumn(f->get_column), f->say_color);
    return;
  }
  // Delimiters take the cells just outside the field: columns 10 to 14 put them at 9 and 15.
  if (!f->left_delim.empty())
    PutText(f->left_delim.view(), row, AbsoluteColumn(f->get_column - 1), f->say_color);
  if (!f->right_delim.empty())
    PutText(f->right_delim.view(), row, AbsoluteColumn(f->last_column + 1), f->say_color);
  PutText(value, row, AbsoluteColumn(f->get_column), f->get_color);
}

}  // namespace rezor
