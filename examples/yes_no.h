// The yes/no box of the toolkit guide: a question in a framed box in the middle
// of the screen, answered with a Yes or a No button.
#pragma once

#include <string>
#include <string_view>

#include <rezor/msgbox/message_box.h>

// True for Yes: the Y key, Enter on Yes, or a click on it. The N key, Enter on
// No, Esc and a right click answer no.
inline bool AskYesNo(std::string_view question) {
  rezor::SetMessageTitle(255, 130, "\xB5 Question \xC6");  // centred, double frame, shadow
  rezor::SetMessageColors(15, 1, 15, 1);                    // white on blue
  rezor::SetButtonColors(0, 7, 15, 4);                      // the chosen one white on red
  const std::string message = "centertext" + std::string(question);
  return rezor::MessageBox(message, "buttons=Yes No") == 'Y';
}
