// A PICTURE string on one GET field of any editable type, then a READ of that
// field driven by a random key sequence.
//
// Input: type (bits 0-3, modulo the 13 editable types; bit 4 a VALID procedure,
// bit 5 a range of the input's own, bit 6 SGRangeMsg off), width argument,
// decimals argument
// (signed), flags (bit 0 SGConfirm, 1 SGStayInField, 2 SGFilter, 3 SGEscape, 4
// CenturyOn, 5 decimal point ",", 6 the caller's variable one byte too small,
// 7 SGCustomSet holds digits), the date format code (modulo 9), the picture
// (length byte, text), the variable's first bytes (length byte, bytes); with bit
// 4 a byte of VALID answers (call n refuses when bit n is 0; from the ninth call
// on it accepts) and a byte whose bit 0 has the procedure rewrite SGBuffer with
// blanks; with bit 5 the range: low and high (length byte modulo 15, text) and
// the message row SGMsgRow; then keys:
//   00-7F the key of that character   80-BF a named key (kNamed)
//   C0-FF a mouse click on column (n & 3F) + 1 of the field's row
// After the script come keys that end any READ (Ctrl-Q).
//
// Invariants, at every wait of the READ (each key arrives after a pause, so the
// editor waits before each one): the edit buffer is exactly the field's width;
// each literal of the template (a character that is not a template character)
// stands in its position of the buffer, for the types whose text carries the
// literals (text types, unless the function is M). A VALID procedure is called
// with SGValid true and SGBuffer the edit buffer. Afterwards: nothing was written outside the
// variable (guard bytes on both sides), a text variable's length byte is within
// its room, and the GET level is released.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "rezor/errors/country.h"
#include "rezor/errors/errors.h"
#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/get_table.h"
#include "rezor/forms/picture.h"
#include "rezor/forms/read_gets.h"
#include "rezor/forms/say_get.h"
#include "rezor/forms/settings.h"
#include "rezor/platform/pc/keys.h"
#include "rezor/platform/pc/video_card.h"
#include "rezor/screen/core/video.h"

namespace {

constexpr rezor::GetType kTypes[] = {
    rezor::GetType::Logical,  rezor::GetType::Byte,    rezor::GetType::Char,
    rezor::GetType::Date,     rezor::GetType::Time,    rezor::GetType::Real,
    rezor::GetType::String,   rezor::GetType::Word,    rezor::GetType::Integer,
    rezor::GetType::ShortInt, rezor::GetType::LongInt, rezor::GetType::ReadOnly,
    rezor::GetType::Password,
};

constexpr std::uint16_t kNamed[] = {
    rezor::pc::Enter, rezor::pc::Esc,  rezor::pc::Tab,       rezor::pc::ShiftTab,   rezor::pc::Left,     rezor::pc::Right,     rezor::pc::Home,
    rezor::pc::End,   rezor::pc::Del,  rezor::pc::Ins,       rezor::pc::Backspace,  rezor::pc::Up,       rezor::pc::Down,      rezor::pc::PgUp,
    rezor::pc::PgDn,  rezor::pc::CtrlLeft, rezor::pc::CtrlRight, rezor::pc::CtrlHome, rezor::pc::CtrlEnd, rezor::pc::Space, 0x1519 /* ^Y */,
    0x1312 /* ^R */, 0x2E03 /* ^C */, 0x1117 /* ^W */, 0x1F13 /* ^S */, 0x2004 /* ^D */,
    0x1205 /* ^E */, 0x2D18 /* ^X */, 0x1E01 /* ^A */, 0x2106 /* ^F */, 0x1407 /* ^T */,
    0x2207 /* ^G */, 0x1609 /* ^U */, 0x160F /* ^O */, 0x1910 /* ^P */, 0x2308 /* ^H */,
    0x0E08, 0x2F16 /* ^V */, rezor::pc::F1, rezor::pc::F2, 0x0081, 0x00E1, 0x0084, 0x3920,
};

constexpr std::size_t kGuard = 16;
constexpr std::uint8_t kGuardByte = 0xA5;

struct GuardedVariable {
  std::uint8_t before[kGuard];
  std::uint8_t bytes[256];
  std::uint8_t after[kGuard];
};

bool TextCarriesLiterals(const rezor::GetRecord& f) {
  return rezor::IsTextType(f.type) && f.function != 'M';
}

class ReadHost : public rezor::pc::ScriptedHost {
 public:
  void Present(const rezor::pc::Frame& frame) override {
    ScriptedHost::Present(frame);
    if (rezor::SGActive.number != 1) return;
    const rezor::GetRecord* f = rezor::GetField(1);
    if (!f) return;
    ++checks;
    if (fuzzing::Verbose())
      std::fprintf(stderr, "wait %d: buffer \"%s\" exit key %d\n", checks,
                   rezor::EditBuffer.str().c_str(), rezor::ExitKey);
    FUZZ_CHECK(rezor::EditBuffer.size() == f->width,
               std::to_string(rezor::EditBuffer.size()) + " for width " + std::to_string(f->width));
    if (!TextCarriesLiterals(*f) || !f->HasTemplate()) return;
    const std::string_view templ = f->Template();
    const std::size_t n = std::min<std::size_t>(templ.size(), f->width);
    for (std::size_t i = 0; i < n; ++i) {
      const auto t = static_cast<std::uint8_t>(templ[i]);
      if (rezor::IsTemplateChar(t)) continue;
      const auto b = static_cast<std::uint8_t>(rezor::EditBuffer.view()[i]);
      // Date format 7: the template SayGet builds has "/", the checked date
      // carries "." (the system's own rule).
      if (f->type == rezor::GetType::Date && rezor::DateFormat == 7 && t == '/' && b == '.') continue;
      FUZZ_CHECK(b == t,
                 "literal " + std::to_string(t) + " moved from position " + std::to_string(i + 1));
    }
  }
  int checks = 0;
};

// The VALID procedure's script.
std::uint8_t g_valid_answers = 0;
bool g_valid_blanks = false;
int g_valid_calls = 0;

void ScriptedValid() {
  FUZZ_CHECK(rezor::SGValid, "VALID called with SGValid false");
  FUZZ_CHECK(rezor::SGBuffer == &rezor::EditBuffer, "SGBuffer is not the edit buffer");
  const int call = g_valid_calls++;
  if (g_valid_blanks) *rezor::SGBuffer = std::string(rezor::SGBuffer->size(), ' ');
  if (call < 8 && !((g_valid_answers >> call) & 1)) rezor::SGValid = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Bytes in(data, size);
  const std::uint8_t type_byte = in.Byte();
  const rezor::GetType type = kTypes[(type_byte & 0x0F) % std::size(kTypes)];
  const int width = in.Byte();
  const int decimals = static_cast<std::int8_t>(in.Byte());
  const std::uint8_t flags = in.Byte();
  const std::uint8_t date_format = in.Byte() % 9;
  const std::string picture = in.Take(in.Byte());
  const std::string initial = in.Take(in.Byte());
  const bool valid = type_byte & 0x10, own_range = type_byte & 0x20;
  g_valid_calls = 0;
  g_valid_answers = valid ? in.Byte() : 0;
  g_valid_blanks = valid && (in.Byte() & 1);
  std::string low, high;
  std::uint8_t msg_row = 1;
  if (own_range) {
    low = in.Take(in.Byte() % 15);
    high = in.Take(in.Byte() % 15);
    msg_row = in.Byte();
  }

  static ReadHost* host = nullptr;
  delete host;
  host = new ReadHost;
  fuzzing::StartMachine(*host);
  rezor::HaltOnError = false;
  rezor::SGConfirm = flags & 1;
  rezor::SGStayInField = flags & 2;
  rezor::SGFilter = flags & 4;
  rezor::SGEscape = flags & 8;
  rezor::CenturyOn = flags & 16;
  if (flags & 32) rezor::DecimalPoint = ',';
  if (flags & 128)
    for (char c = '0'; c <= '9'; ++c) rezor::SGCustomSet.set(static_cast<unsigned char>(c));
  rezor::DateFormat = date_format;

  GuardedVariable var;
  std::memset(&var, kGuardByte, sizeof var);
  std::memset(var.bytes, 0, sizeof var.bytes);
  std::memcpy(var.bytes, initial.data(), initial.size());
  // A text variable's room: its length byte and as many characters as the field
  // is wide (a zero width argument takes the type's default, at most 255).
  const bool text = rezor::IsTextType(type);
  std::size_t room = text ? 1 + static_cast<std::size_t>(width == 0 ? 255 : width)
                          : rezor::VariableSize(type);
  if ((flags & 64) && room > 1) --room;
  if (text && var.bytes[0] > room - 1) var.bytes[0] = static_cast<std::uint8_t>(room - 1);
  std::memset(var.bytes + room, kGuardByte, sizeof var.bytes - room);

  rezor::SayGet(3, 5, "Field:", rezor::GetVar(var.bytes, room), type, width, decimals);
  if (rezor::ErrorNumber != 0) {
    if (fuzzing::Verbose()) std::fprintf(stderr, "SayGet: error %d\n", rezor::ErrorNumber);
    return 0;
  }
  rezor::PICTURE(picture);
  if (valid) rezor::SetValid(ScriptedValid);
  rezor::GetRecord* f = rezor::GetField(1);
  FUZZ_CHECK(f != nullptr);
  if (own_range) {
    f->low = low;
    f->high = high;
    f->range_check = true;
    rezor::SGMsgRow = msg_row;
  }
  if (type_byte & 0x40) rezor::RangeMessageOff();
  const int field_row = f->row;

  while (!in.empty()) {
    const std::uint8_t op = in.Byte();
    host->After(1);  // every key after a pause: the editor waits before each
    if (op < 0x80)
      host->Press(rezor::pc::KeyForChar(op));
    else if (op < 0xC0)
      host->Press(kNamed[(op - 0x80) % std::size(kNamed)]);
    else
      host->Click(1 + (op & 0x3F), field_row);
  }
  // Ctrl-Q ends any READ; each after a pause, as a message that flushes the
  // type-ahead (the range message) would swallow them all at once.
  for (int i = 0; i < 6; ++i) {
    host->After(1);
    host->Press(0x1011);
  }

  try {
    rezor::ReadGets();
  } catch (const rezor::pc::InputExhausted&) {
    if (fuzzing::Verbose()) std::fprintf(stderr, "READ still waiting after the keys\n");
    return 0;
  }
  if (fuzzing::Verbose())
    std::fprintf(stderr, "READ ended: exit key %d, code %d, %d checks, error %d %s\n",
                 rezor::ExitKey, rezor::SGExitCode, host->checks, rezor::ErrorNumber,
                 rezor::ErrorWhere.c_str());

  for (std::size_t i = 0; i < kGuard; ++i) {
    FUZZ_CHECK(var.before[i] == kGuardByte, "written before the variable");
    FUZZ_CHECK(var.after[i] == kGuardByte, "written after the variable");
  }
  for (std::size_t i = room; i < sizeof var.bytes; ++i)
    FUZZ_CHECK(var.bytes[i] == kGuardByte, "written past the variable's room at " + std::to_string(i));
  if (text) FUZZ_CHECK(var.bytes[0] <= room - 1, "length byte " + std::to_string(var.bytes[0]));
  FUZZ_CHECK(rezor::GetField(1) == nullptr, "the READ left its field");
  return 0;
}
