// The two texts a message box is called with, taken apart. The message carries its
// own layout directives (centring, a time-out, ";" line breaks, in-line colour
// codes); the options say how the box is answered (buttons, a mode code, a key
// list, or nothing: any key). Also the button row built from a button list, and
// the tick arithmetic of the time-out. Everything here is pure: no screen, no input.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rezor/platform/pc/pstring.h"

namespace rezor {

// Mode codes: an options text of exactly one of these characters.
inline constexpr std::string_view MbNoWait{"\x00", 1};          // draw, return 0 at once
inline constexpr std::string_view MbNoWaitNoCursor{"\x01", 1};  // the same, cursor left hidden
inline constexpr std::string_view MbAnyKey{"\x02", 1};          // " Press any key... "
inline constexpr std::string_view MbAnyKeyScroll{"\x03", 1};    // the prompt scrolls left
inline constexpr std::string_view MbAnyKeyFramed{"\x04", 1};    // the prompt in frame colours

// A message line is cut to this many characters; a box interior is at most this wide.
constexpr int kMaxLineWidth = 76;
// Button limits: 16 entries, a row of 80 characters at most; a row is also kept
// within kMaxLineWidth so that its box fits on the screen.
constexpr int kMaxButtons = 16;
constexpr int kMaxButtonRow = 80;
// Time-outs above this many seconds are taken as this many.
constexpr std::uint16_t kMaxTimeoutSeconds = 32767;
// The day's tick count modulus of the deadline (one less than the ticks of a day:
// the system's own constant), and the window within which a passed deadline counts
// as expired (about 8 hours), so a deadline that wrapped past midnight is not seen
// as passed while the clock is still before midnight.
constexpr std::uint32_t kDeadlineModulus = 1573039;
constexpr std::uint32_t kExpiryWindow = 524464;

// The message after its directives are removed.
struct MessageText {
  bool centered = false;
  bool timeout_on = false;
  std::uint16_t timeout_seconds = 0;
  std::string text;  // empty: no box at all
};
MessageText ParseMessage(std::string_view message);

// Lines of the text between ";" separators, each cut to kMaxLineWidth characters.
std::vector<std::string> SplitLines(std::string_view text);
// Characters 0-5 are colour codes only in a line that holds a code 0.
bool HasColorCodes(std::string_view line);
// Characters of a code above 5 (whether or not the line holds a code 0).
int VisibleWidth(std::string_view line);
// Characters of codes 0-5.
int ColorCodeCount(std::string_view line);

// How a box is answered.
enum class OptionsKind {
  Buttons,          // "buttons=" was found
  NoWait,           // MbNoWait
  NoWaitNoCursor,   // MbNoWaitNoCursor
  Keys,             // anything else: a key list, the "any key" group or empty
};
struct Options {
  OptionsKind kind = OptionsKind::Keys;
  std::string button_list;  // Buttons: a blank and what follows "buttons=", at most 80
};
Options ParseOptions(std::string_view options);
// Byte-wise: not less than MbAnyKey and not greater than MbAnyKeyFramed.
bool IsAnyKeyGroup(std::string_view options);
// The options text with which the key wait compares a typed key: upper case and,
// under date format 5, every sharp s (E1h) spelt "SS"; at most 255 characters.
std::string AcceptedKeys(std::string_view options, std::uint8_t date_format);

struct ButtonEntry {
  std::uint8_t start = 0;  // first column of the label within the button row, from 1
  std::uint8_t width = 0;  // length of the label
  char hot_key = 0;        // upper case of the word's first character
};
struct ButtonRow {
  pc::PString<kMaxButtonRow> row;
  std::array<ButtonEntry, kMaxButtons> entries{};
  pc::PString<kMaxButtons> hot_keys;
  int count = 0;
};
// Labels are padding blanks, a blank, the word, three blanks when raised (else
// two), padding blanks. Words beyond the 16th, and words whose label would carry
// the row past kMaxLineWidth, are left out.
ButtonRow BuildButtonRow(std::string_view list, int padding, bool raised);

// (now + seconds x 182 div 10) mod kDeadlineModulus, in 32 bits.
std::uint32_t Deadline(std::uint32_t now, std::uint16_t seconds);
// now is past the deadline, by less than kExpiryWindow ticks.
bool DeadlineExpired(std::uint32_t now, std::uint32_t deadline);

}  // namespace rezor
