// The data-entry layer's public variables and settings with their initial values.
#include "rezor/forms/settings.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "rezor/errors/country.h"
#include "rezor/forms/get_table.h"

namespace rezor {

// Holds the state that a READ, the program and hooked procedures share, and the setters for it.
// SetValid, SetWhen and SetRange change none of these variables: they write to the record LastGet
// returns, so they have to be called after the field is defined and before another one is.
MemoEditorProc MemoEditor = nullptr;

std::uint8_t ExitKey = 0;
std::int8_t SGExitCode = 0;
EditText* SGBuffer = nullptr;
bool SGValid = false;
std::uint8_t SGGetNo = 0;
std::uint8_t SGNextField = 0;
bool SGExitRead = false;
bool SGExitField = false;
bool SGRefresh = false;
ActiveGet SGActive;
bool SGUpdated = false;

bool SGEscape = false;
bool SGRangeMsg = true;
std::uint8_t SGMsgRow = 1;
bool SGConfirm = false;
bool SGStayInField = false;
bool SGFilter = false;
std::uint16_t SGTimeOut = 0;
std::bitset<256> SGExitKeys;
std::uint8_t SGCustomChar = '|';
std::bitset<256> SGCustomSet;
bool SGEraseGets = true;
GetProc SGDefaultValid = nullptr;
GetProc SGDefaultWhen = nullptr;
// 113 - 59 + 1 = 55 slots, each an empty procedure at first.
std::array<GetProc, kLastHotKey - kFirstHotKey + 1> SGHotKeys{};
GetProc SGDoubleClick = nullptr;
pc::PString<1> SGLeftDelim;
pc::PString<1> SGRightDelim;
std::uint8_t SGBellCount = 0;
std::uint16_t SGBellTone = 550;
std::uint16_t SGBellLength = 100;

// Repeats the initial values of the definitions above, so a changed default or a new variable has
// to be entered in both places.
void FormSettingsReset() {
  MemoEditor = nullptr;
  ExitKey = 0;
  SGExitCode = 0;
  SGBuffer = nullptr;
  SGValid = false;
  SGGetNo = 0;
  SGNextField = 0;
  SGExitRead = false;
  SGExitField = false;
  SGRefresh = false;
  // Empty braces take ActiveGet's member defaults: number 0 and type Undefined.
  SGActive = {};
  SGUpdated = false;
  SGEscape = false;
  SGRangeMsg = true;
  SGMsgRow = 1;
  SGConfirm = false;
  SGStayInField = false;
  SGFilter = false;
  SGTimeOut = 0;
  SGExitKeys.reset();
  SGCustomChar = '|';
  SGCustomSet.reset();
  SGEraseGets = true;
  SGDefaultValid = nullptr;
  SGDefaultWhen = nullptr;
  SGHotKeys.fill(nullptr);
  SGDoubleClick = nullptr;
  SGLeftDelim = "";
  SGRightDelim = "";
  SGBellCount = 0;
  SGBellTone = 550;
  SGBellLength = 100;
}

void EscapeOn() { SGEscape = true; }
void RangeMessageOff() { SGRangeMsg = false; }

void SetValid(GetProc proc) {
  // Replaces a procedure set earlier. Objects a lambda captured by reference must live as long as
  // the field can still call it.
  if (GetRecord* f = LastGet()) f->valid = std::move(proc);
}

void SetWhen(GetProc proc) {
  if (GetRecord* f = LastGet()) f->pre_edit = std::move(proc);
}

void SetRange(std::string_view low, std::string_view high) {
  GetRecord* f = LastGet();
  if (!f) return;
  f->low = low;
  f->high = high;
  f->range_check = true;
}

namespace {
// The shortest text that reads back as the number, with the country's point.
std::string NumberText(double v) {
  // The shortest form of a double needs at most 24 characters, so the conversion cannot run out of
  // room.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  std::string s(text, end);
  // to_chars writes a point whatever the locale; with a comma as DecimalPoint, 1.5 becomes "1,5".
  std::replace(s.begin(), s.end(), '.', DecimalPoint);
  return s;
}
}  // namespace

void SetRange(double low, double high) { SetRange(NumberText(low), NumberText(high)); }

bool SetHotKey(std::uint16_t key, GetProc proc) {
  // A zero low byte marks a BIOS key word: 0x3C00 gives 60, slot 1. A word such as 0x3C41 stays
  // whole and fails the range test below.
  const int code = key > 0xFF && (key & 0xFF) == 0 ? key >> 8 : key;
  if (code < kFirstHotKey || code > kLastHotKey) return false;
  SGHotKeys[static_cast<std::size_t>(code - kFirstHotKey)] = std::move(proc);
  return true;
}

}  // namespace rezor
