// How a message box is answered, inside MessageBox: drawing the buttons and
// choosing one by keys and mouse, the plain key wait with the scrolling prompt,
// and the time-out test both waits share.
#pragma once

#include <cstdint>
#include <string_view>

#include "rezor/msgbox/grammar.h"
#include "rezor/msgbox/message_box.h"

namespace rezor {

struct BoxTimeout {
  bool on = false;
  std::uint32_t deadline = 0;
  bool Expired() const;  // reads the tick count only when on
};

// SetColors with the pair as normal colour; EnhancedColor keeps its exact byte.
void SetBoxNormalColors(ColorPair pair);

// The row at column, row: each button's label part in ButtonColors and its mouse
// region (key code minus the button's number, left down or released).
void DrawButtons(const ButtonRow& buttons, int column, int row);
// The hot key chosen (Enter, a hot key, a left release on a button), or 27 (Esc,
// a right release in the box, the time-out).
std::uint8_t ChooseButton(const ButtonRow& buttons, int column, int row, const BoxTimeout& timeout);
// The key that ended the wait: the character, an extended key's scan code + 128,
// 32 for a release in the box, 0 for the time-out. Mode 3 scrolls the prompt at
// prompt_column, prompt_row.
std::uint8_t WaitForKey(std::string_view options, int prompt_column, int prompt_row,
                        const BoxTimeout& timeout);

}  // namespace rezor
