// The GET table: one GetRecord per field that SayGet defines, listed per nesting
// level (six levels of 128 fields) in definition order, from SayGet until the
// ClearGets that ends the READ. Records, SAY texts and templates are heap blocks
// taken through the heap budget, so a shrunk budget reaches the "no memory" paths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rezor/forms/get_type.h"
#include "rezor/forms/settings.h"
#include "rezor/platform/pc/pstring.h"
#include "rezor/platform/pc/real48.h"

namespace rezor {

constexpr int kGetLevels = 6;       // nesting levels of GETs
constexpr int kGetsPerLevel = 128;  // fields one level holds
constexpr std::uint8_t kNoFunction = 255;

// The program's variable a field edits: its address and size. The size is not
// in the system's record; it is kept so that a store never writes past the
// variable (a bounded string is cut to its capacity, a too small variable of
// another layout is left alone).
struct GetVar {
  void* address = nullptr;
  std::uint16_t size = 0;

  GetVar() = default;
  GetVar(void* a, std::size_t s) : address(a), size(static_cast<std::uint16_t>(s)) {}
  template <std::size_t N>
  GetVar(pc::PString<N>& s) : address(&s), size(N + 1) {}  // NOLINT: implicit
  GetVar(std::uint8_t& v) : address(&v), size(1) {}        // NOLINT
  GetVar(std::int8_t& v) : address(&v), size(1) {}         // NOLINT
  GetVar(char& v) : address(&v), size(1) {}                // NOLINT
  GetVar(std::uint16_t& v) : address(&v), size(2) {}       // NOLINT
  GetVar(std::int16_t& v) : address(&v), size(2) {}        // NOLINT
  GetVar(std::uint32_t& v) : address(&v), size(4) {}       // NOLINT
  GetVar(std::int32_t& v) : address(&v), size(4) {}        // NOLINT
  GetVar(pc::Real48& v) : address(&v), size(6) {}          // NOLINT
};

// One field, in the system's order of fields.
struct GetRecord {
  std::uint8_t* say = nullptr;    // heap copy of the SAY text: length byte, characters
  std::uint8_t* templ = nullptr;  // heap bounded string of template_room bytes, or none
  std::uint16_t template_room = 0;
  std::uint8_t function = kNoFunction;  // PICTURE function letter
  std::uint8_t say_color = 0;           // NormalColor at SayGet
  std::uint8_t get_color = 0;           // EnhancedColor at SayGet
  std::uint8_t row = 0;                 // window-relative
  std::uint8_t say_column = 0;
  std::uint8_t get_column = 0;
  GetVar variable;
  std::uint16_t last_column = 0;  // width + GET column - 1; may pass 80 (continued rows)
  // _REAL: digits after the point; _STRING: non-zero stores without outer
  // blanks; _TIME: the hours flag of PICTURE "H"; _DATE: 64 allows "?" wildcards.
  std::int8_t decimals = 0;
  pc::PString<1> left_delim;
  pc::PString<1> right_delim;
  bool skip = false;         // READ passes over the field
  bool required = false;     // function R: may not be left empty
  bool range_check = false;  // value checked against low..high on leaving
  bool clear_first = false;  // the first data key clears the field (like K)
  pc::PString<14> low;       // lower bound as text (_CHAR: the allowed characters)
  pc::PString<14> high;
  GetType type = GetType::Undefined;
  GetProc pre_edit = nullptr;
  GetProc valid = nullptr;
  std::uint8_t number = 0;  // position in its table, 1-based
  std::uint8_t width = 0;   // character positions of the value

  std::string_view SayText() const;
  std::string_view Template() const;  // empty when the field has none
  bool HasTemplate() const { return templ != nullptr; }
};

struct GetTable {
  GetRecord** fields = nullptr;  // kGetsPerLevel references, allocated when the level opens
  std::uint8_t count = 0;        // fields defined, in definition order
};

extern std::array<GetTable, kGetLevels> GetTables;  // index: level - 1
extern std::int8_t GetLevel;                        // level in use; 1 at start-up
// Per level, the SGBuffer of the field whose procedure opened the next level; a
// nested READ gives it back to SGBuffer when it ends.
extern std::array<EditText*, kGetLevels> LevelBuffers;

// The current level's table; nullptr when GetLevel is outside 1..6 or its level
// has no table.
GetTable* CurrentTable();
// Field `number` (1-based) of the current level, or nullptr.
GetRecord* GetField(int number);
// The last field defined on the current level, or nullptr.
GetRecord* LastGet();

// Opens a level's 128-entry table (empty); false when memory is short. A level
// that already has one keeps it.
bool OpenGetTable(int level);
// Releases a level's fields (without drawing) and its table.
void ReleaseGetTable(int level);

// Releases every field of the current level; with SGEraseGets off they are first
// drawn highlighted. SGActive becomes 0.
void ClearGets();

// Heap blocks as the system takes them: only when the largest free block is
// larger than the request.
void* TakeBlock(std::size_t bytes);
// A heap bounded string of `room` bytes (room - 1 characters) holding text.
std::uint8_t* NewBoundedText(std::string_view text, std::size_t room);
void FreeBoundedText(std::uint8_t*& block, std::size_t room);
// The field's template replaced by text (none when text is empty); false, with
// the template none, when memory is short.
bool SetTemplate(GetRecord& field, std::string_view text);
void ReleaseTemplate(GetRecord& field);
// Releases a record with its SAY text and template.
void ReleaseGet(GetRecord*& field);

}  // namespace rezor
