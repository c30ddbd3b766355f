// The field editor's keys. The editor acts on WordStar control codes; a key read
// from the BIOS is translated here into the code the editor dispatches on and the
// ExitKey it reports: the PC's cursor and editing keys become their WordStar
// twins, the function keys stay hot keys by their scan codes.
#pragma once

#include <cstdint>

namespace rezor {

namespace wordstar {
// Ctrl-A is 1 ... Ctrl-Z is 26; the PC key that arrives as a code in brackets.
constexpr std::uint8_t kCtrlA = 1;      // word left
constexpr std::uint8_t kCtrlB = 2;      // nothing (Ctrl-Right)
constexpr std::uint8_t kCtrlC = 3;      // to the last field
constexpr std::uint8_t kCtrlD = 4;      // right (Right)
constexpr std::uint8_t kCtrlE = 5;      // previous field (Up, Shift-Tab)
constexpr std::uint8_t kCtrlF = 6;      // word right
constexpr std::uint8_t kCtrlG = 7;      // delete the character (Del)
constexpr std::uint8_t kBackspace = 8;  // Ctrl-H: delete left
constexpr std::uint8_t kTab = 9;        // Ctrl-I: next field, as Ctrl-X
constexpr std::uint8_t kCtrlJ = 10;     // line feed: next field, as Enter
constexpr std::uint8_t kCtrlK = 11;     // first column (Home)
constexpr std::uint8_t kCtrlL = 12;     // the memo editor (Ctrl-Home)
constexpr std::uint8_t kEnter = 13;     // Ctrl-M: next field
constexpr std::uint8_t kCtrlN = 14;     // accept and end, exit code -1 (PgDn)
constexpr std::uint8_t kCtrlO = 15;     // end of the text (End)
constexpr std::uint8_t kCtrlP = 16;     // accept and end, exit code -2 (PgUp)
constexpr std::uint8_t kCtrlQ = 17;     // end the READ, exit code 1
constexpr std::uint8_t kCtrlR = 18;     // to the first field
constexpr std::uint8_t kCtrlS = 19;     // left (Left)
constexpr std::uint8_t kCtrlT = 20;     // delete the word
constexpr std::uint8_t kCtrlU = 21;     // the variable's value again
constexpr std::uint8_t kCtrlV = 22;     // insert mode on and off (Ins)
constexpr std::uint8_t kCtrlW = 23;     // accept and end, exit code 0 (Ctrl-End)
constexpr std::uint8_t kCtrlX = 24;     // next field (Down, Tab)
constexpr std::uint8_t kCtrlY = 25;     // blank to the end of the field
constexpr std::uint8_t kCtrlZ = 26;     // nothing (Ctrl-Left)
constexpr std::uint8_t kEsc = 27;       // end the READ when SGEscape is on

// ExitKey of End, PgDn and PgUp, so that a program can tell them from Ctrl-O,
// Ctrl-N and Ctrl-P.
constexpr std::uint8_t kExitEnd = 0xF0;
constexpr std::uint8_t kExitPgDn = 0xF1;
constexpr std::uint8_t kExitPgUp = 0xF2;
}  // namespace wordstar

// A key as the editor takes it.
struct EditorKey {
  std::uint8_t code = 0;      // the code to dispatch on; 0: no action
  std::uint8_t exit_key = 0;  // what ExitKey reports
  bool hot = false;           // a function key: code is its scan code
};

// An ordinary key by its character: Tab moves on as Ctrl-X does, every other
// character is its own code; ExitKey reports the character.
EditorKey TranslateCharacter(std::uint8_t character);

// An extended key (no character) by its scan code: the editing keys as their
// WordStar codes; any other scan code from kFirstHotKey to kLastHotKey (the
// function keys with and without Shift, Ctrl and Alt) as a hot key; the rest do
// nothing and report ExitKey 0.
EditorKey TranslateExtendedKey(std::uint8_t scan);

}  // namespace rezor
