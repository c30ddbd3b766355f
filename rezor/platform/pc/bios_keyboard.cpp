// The BIOS keyboard buffer and the platform keyboard layer above it. The host's
// decoded keys wait in the machine's queue and refill the 16-key buffer as it
// drains, so type-ahead and pastes are not lost.
//
// Each buffered key keeps the Shift, Ctrl and Alt state it was typed with. The
// keyboard flags byte shows the state of the key a read takes next (and, once the
// buffer is empty, that of the key read last), as a PC's flags stand while the
// key is being pressed and read; the lock bits are left as they are.
#include "rezor/platform/pc/bios_keyboard.h"

#include <deque>

#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/bios_keyboard_internal.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/platform/pc/text_layer.h"

namespace rezor::pc {
namespace {
struct BufferedKey {
  std::uint16_t key;
  std::uint8_t shift;  // Shift, Ctrl and Alt bits of the keyboard flags
};
std::deque<BufferedKey> g_buffer;
bool g_break = false;
bool g_scan_pending = false;
std::uint8_t g_scan = 0;

void ShowFrontShiftState() {
  if (!g_buffer.empty()) SetShiftKeys(g_buffer.front().shift);
}
}  // namespace

void SetShiftKeys(std::uint8_t shift) {
  std::uint8_t& flags = Bios().keyboard_flags;
  flags = static_cast<std::uint8_t>((flags & ~kShiftKeyBits) | (shift & kShiftKeyBits));
}

bool BiosKeyBufferFull() { return static_cast<int>(g_buffer.size()) >= kBiosKeyBufferSize; }
void BiosKeyPush(std::uint16_t key, std::uint8_t shift) {
  g_buffer.push_back({key, shift});
  if (g_buffer.size() == 1) ShowFrontShiftState();
}

std::optional<std::uint16_t> BiosKeyAvailable() {
  if (g_buffer.empty()) PumpInput();
  if (g_buffer.empty()) IdlePoll();
  if (g_buffer.empty()) return std::nullopt;
  return g_buffer.front().key;
}

std::uint16_t BiosReadKey() {
  NoteActivity();
  if (g_buffer.empty()) PumpInput();
  while (g_buffer.empty()) WaitForAnyInput();
  std::uint16_t key = g_buffer.front().key;
  g_buffer.pop_front();
  ShowFrontShiftState();
  PumpInput();  // refill from the host's queue
  return key;
}

int BiosKeyCount() { return static_cast<int>(g_buffer.size()); }

void NoteCtrlBreak() {
  g_break = true;
  // As the PC's BIOS does: the keys typed ahead are dropped, and 0000h is stored
  // so that a waiting reader wakes up.
  g_buffer.clear();
  g_buffer.push_back({0x0000, kCtrlKey});
  ShowFrontShiftState();
}

bool CtrlBreakNoted() { return g_break; }

bool KeyPressed() {
  if (g_scan_pending || g_break) return true;
  return BiosKeyAvailable().has_value() || g_break;
}

namespace {
[[noreturn]] void HandleCtrlBreak() {
  g_break = false;
  g_scan_pending = false;
  g_buffer.clear();
  ConsoleWrite("^C\r\n");
  Halt(255);
}
}  // namespace

std::uint8_t ReadKey() {
  if (g_break) HandleCtrlBreak();
  if (g_scan_pending) {
    g_scan_pending = false;
    return g_scan;
  }
  std::uint16_t key = BiosReadKey();
  if (g_break) HandleCtrlBreak();
  if (key == 0x0000) return 3;
  std::uint8_t ch = static_cast<std::uint8_t>(key & 0xFF);
  if (ch == 0) {
    g_scan = static_cast<std::uint8_t>(key >> 8);
    g_scan_pending = true;
  }
  return ch;
}

void KeyboardPowerOn() {
  g_buffer.clear();
  g_break = false;
  g_scan_pending = false;
  g_scan = 0;
}

}  // namespace rezor::pc
