// The data-entry layer's public variables and settings. Programs steer a READ by
// setting these directly (or through the switches); procedures hooked into a
// READ talk to it only through them. Each carries the system's initial value;
// FormSettingsReset puts them all back (the layer's start-up runs it).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string_view>

#include "rezor/forms/get_type.h"
#include "rezor/platform/pc/pstring.h"

namespace rezor {

// Procedures of every kind (VALID, pre-edit, hot keys, double click) are
// parameterless; they communicate with the READ through the variables below. A
// plain function serves, and so does a lambda that captures what it works on
// (the record being edited, the program's own state), so that a procedure needs
// no global of the program's to find its context:
//
//   rezor::SetValid([&card] { rezor::SGValid = card.active || ...; });
using GetProc = std::function<void()>;

// The outside memo editor: receives the memo reference (0 = empty) and the
// field's template, and may replace the reference. None is linked in by default.
using MemoEditorProc = void (*)(std::uint32_t& memo, std::string_view templ);
extern MemoEditorProc MemoEditor;

// The edit buffer's form: a bounded string of up to 255 characters.
using EditText = pc::PString<255>;

// --- public variables -----------------------------------------------------
extern std::uint8_t ExitKey;     // last key the field editor read; 0 at each READ start
extern std::int8_t SGExitCode;   // how the READ ended: 0, -1, -2, 1 (Ctrl-Q), 2 (Esc), 3 (time-out)
extern EditText* SGBuffer;       // edit buffer of the field being edited
extern bool SGValid;             // set before a VALID procedure runs; false refuses
extern std::uint8_t SGGetNo;     // number of the field being edited
extern std::uint8_t SGNextField; // field to visit next; 0 = normal order
extern bool SGExitRead;          // a procedure ends the READ
extern bool SGExitField;         // a procedure leaves the field (forward)
extern bool SGRefresh;           // a procedure has every field drawn again
// The field being read (number 0 outside a READ) and its type.
struct ActiveGet {
  std::uint8_t number = 0;
  GetType type = GetType::Undefined;
};
extern ActiveGet SGActive;
extern bool SGUpdated;  // the field edited last was changed

// --- settings ---------------------------------------------------------------
extern bool SGEscape;           // off: Esc ends the READ when on
extern bool SGRangeMsg;         // on: a failed range check shows the range message
extern std::uint8_t SGMsgRow;   // 1: screen row of the range message
extern bool SGConfirm;          // off: typing into the last column leaves the field
extern bool SGStayInField;      // off: cursor keys may leave the field
extern bool SGFilter;           // off: control and high characters are typed freely
extern std::uint16_t SGTimeOut; // 0: seconds without input that end the READ; 0 = never
// Ordinary keys by character code, extended keys by code + 128: any of them
// ends the READ at once (exit code -1).
extern std::bitset<256> SGExitKeys;
// An extra template character and the characters it accepts; it is a template
// character only while the set is not empty (fixed when a READ starts).
extern std::uint8_t SGCustomChar;  // '|'
extern std::bitset<256> SGCustomSet;
extern bool SGEraseGets;         // on: fields are repainted in their SAY colour after READ
extern GetProc SGDefaultValid;   // VALID procedure of fields that have none
extern GetProc SGDefaultWhen;    // pre-edit procedure of fields that have none
// One procedure per extended key code 59..113 (F1-F10 plain, Shift, Ctrl, Alt),
// indexed by code - kFirstHotKey.
constexpr int kFirstHotKey = 59;
constexpr int kLastHotKey = 113;
extern std::array<GetProc, kLastHotKey - kFirstHotKey + 1> SGHotKeys;
extern GetProc SGDoubleClick;
// Delimiters drawn around a field while READ runs (at most one character each).
extern pc::PString<1> SGLeftDelim;
extern pc::PString<1> SGRightDelim;
// The warning bell: count tones of tone Hz, each length ms (silent with count 0).
extern std::uint8_t SGBellCount;    // 0
extern std::uint16_t SGBellTone;    // 550
extern std::uint16_t SGBellLength;  // 100

// Every variable and setting above back to its initial value.
void FormSettingsReset();

// The two switches: SGEscape on, SGRangeMsg off.
void EscapeOn();
void RangeMessageOff();
// Makes proc the VALID procedure of the last field defined on the current level;
// nothing when the level holds no field.
void SetValid(GetProc proc);
// The pre-edit procedure (dBASE's WHEN) of the last field, in the same way.
void SetWhen(GetProc proc);
// dBASE's RANGE for the last field: its value is checked against low..high when
// the field is left, and a failure shows the range message (SGRangeMsg) and keeps
// the operator in the field. Texts as the field shows them (a date in the
// country's layout, a number with the country's decimal point); numbers are
// written so. At most 14 characters each. Nothing when the level holds no field.
void SetRange(std::string_view low, std::string_view high);
void SetRange(double low, double high);
// The hot-key procedure of an extended key: its code 59..113, or its BIOS key
// word (pc::F2, pc::AltF10: the code times 256). An empty proc clears the key.
// False, and nothing set, for a key that cannot be a hot key. A hot key that sets
// SGExitRead ends the READ as PgDn does: the field being edited is left through
// its checks (range, VALID), and stays when they refuse it.
bool SetHotKey(std::uint16_t key, GetProc proc);

}  // namespace rezor
