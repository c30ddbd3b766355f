// The message box: a short message in a framed box centred across the screen,
// answered by a row of buttons, a set of accepted keys, any key, or not waited for
// at all. The box saves and restores everything it touches: the screen under it
// and its shadow, the colours, the cursor position and shape, the text window and
// the mouse regions. The message and options texts are taken apart by grammar.h.
//
// Every text here (message, options, button words, title) is code page 437
// bytes, one byte a cell; a UTF-8 literal is converted first
// with pc::Utf8ToCp437 (rezor/platform/pc/cp437.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "rezor/msgbox/grammar.h"
#include "rezor/platform/pc/pstring.h"

namespace rezor {

struct ColorPair {
  std::uint8_t foreground;
  std::uint8_t background;
};

// --- settings, kept between calls ---
extern std::uint8_t MessageTop;              // 255: centred vertically
extern std::uint8_t MessageFrame;            // OpenBox flags; 1: single frame, no shadow
extern pc::PString<80> MessageTitle;         // empty
extern ColorPair MessageFrameColors;         // 0 on 7: frame, title, "any key" prompt of mode 4
extern ColorPair MessageTextColors;          // 0 on 7: interior and lines
extern ColorPair ButtonColors;               // 0 on 7
extern ColorPair SelectedButtonColors;       // 15 on 0
extern bool KeepMessages;                    // false: a new box first closes the last one left open
extern std::uint8_t ButtonPadding;           // 0: blanks on each side of every label

// --- state ---
extern std::int16_t OpenMessages;     // no-wait boxes still on the screen, one window each
extern bool RaisedButtons;            // IsColorDisplay at start-up: selected button casts a shadow
extern std::uint16_t SavedCursorShape;  // what SaveCursorShape remembered
extern std::uint8_t ColorCodeDepth;   // colour levels opened by in-line codes and not closed

// The prompt of the "any key" modes; 18 characters.
inline constexpr std::string_view kAnyKeyPrompt = " Press any key... ";

// Shows the box and returns the answer (always through UpCaseChar): with buttons
// the chosen hot key, or 27 for Esc, a right release in the box or the time-out;
// without buttons the key (an extended key as its scan code + 128), 32 for a mouse
// release in the box, 0 for the time-out; 0 at once for the no-wait modes and for
// a message that is empty after its directives (no box is drawn then).
std::uint8_t MessageBox(std::string_view message, std::string_view options);

// The title is cut to 80 characters.
void SetMessageTitle(std::uint8_t top, std::uint8_t frame, std::string_view title);
void SetMessageColors(std::uint8_t frame_fg, std::uint8_t frame_bg, std::uint8_t text_fg,
                      std::uint8_t text_bg);
void SetButtonColors(std::uint8_t button_fg, std::uint8_t button_bg, std::uint8_t selected_fg,
                     std::uint8_t selected_bg);
// Closes the most recent box a no-wait mode left open (if any), then
// RestoreCursorShape.
void CloseMessage();

// Through the video BIOS. In mode 7 the colour shape 0607h is remembered as 0C0Dh.
void SaveCursorShape();
void RestoreCursorShape();
void HideCursorShape();  // shape 2020h: the start line's bit 5 switches the cursor off

// Start-up of the message box layer: the settings and state to their initial
// values, OpenMessages := 0, SaveCursorShape, RaisedButtons := IsColorDisplay.
void MessageBoxStartup();

}  // namespace rezor
