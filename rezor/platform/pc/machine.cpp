// The input pump and the idle rule. Host input waits in a queue; each poll moves
// keys into the BIOS buffer while it has room and hands at most one mouse report
// to the driver, so a press and a release that came in one read stay two events
// for the toolkit's poll. An empty poll shows the frame; a repeated empty poll
// with nothing else done in between waits for the host, so a program waiting at a
// key uses no CPU. The wait is cut at the next timer tick only when the program
// read the tick count since its previous empty poll (it may be timing something).
#include "rezor/platform/pc/machine.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/bios_internal.h"
#include "rezor/platform/pc/bios_keyboard.h"
#include "rezor/platform/pc/bios_keyboard_internal.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/platform/pc/host.h"
#include "rezor/platform/pc/machine_internal.h"
#include "rezor/platform/pc/mouse_driver.h"
#include "rezor/platform/pc/video_card.h"
#include "rezor/platform/pc/view_hints.h"

namespace rezor::pc {
namespace {
// Filled by the layers' static initialisers, so constant-initialised storage:
// it is there before any of them runs.
constinit PowerOnStep g_power_on_steps[4] = {};
std::deque<InputItem> g_pending;
bool g_idle = false;        // the last thing the program did was an empty poll
bool g_timer_read = false;  // the tick count was read since the previous empty poll
std::vector<std::uint8_t> g_shown;  // screen memory as last presented

// A Ctrl-Break acts when it arrives, not when the keys typed before it have
// been read: like the PC's keyboard interrupt, it drops what was typed ahead of
// it (here also what still waits in the queue) and is noted at once. Only the
// items that arrived from `first` on are searched: an earlier Break has already
// taken everything before it, so a long paste is not searched again each poll.
void NoteBreaksOnArrival(std::size_t first) {
  auto is_break = [](const InputItem& item) { return item.kind == InputItem::Kind::Break; };
  first = std::min(first, g_pending.size());  // a host only appends; be safe
  const auto arrived = g_pending.rend() - static_cast<std::ptrdiff_t>(first);
  auto last = std::find_if(g_pending.rbegin(), arrived, is_break);
  if (last == arrived) return;
  g_pending.erase(g_pending.begin(), last.base());
  g_idle = false;
  NoteCtrlBreak();
}

void Distribute() {
  bool mouse_done = false;
  while (!g_pending.empty()) {
    const InputItem& item = g_pending.front();
    if (item.kind == InputItem::Kind::Key) {
      if (BiosKeyBufferFull()) break;
      if (mouse_done) break;
      BiosKeyPush(item.key, item.shift);
    } else {
      // A mouse report waits until the keys typed before it have been read, and
      // keys after it wait for the next poll: the toolkit's poll then sees input
      // in the order it came.
      if (mouse_done || BiosKeyCount() > 0) break;
      mouse_done = true;
      g_idle = false;
      // The keys held with the report stand in the flags while it is processed.
      SetShiftKeys(item.shift);
      MouseDeliver(item.buttons, item.x, item.y);
    }
    g_pending.pop_front();
  }
}

// The host's input for up to timeout_us (0: what is there, -1: until some
// comes), Breaks noted as they arrive, then handed to the BIOS and the driver.
void Receive(std::int64_t timeout_us) {
  const std::size_t first = g_pending.size();
  CurrentHost().WaitForInput(timeout_us, g_pending);
  NoteBreaksOnArrival(first);
  Distribute();
}

// Shows the frame; true when screen memory changed since the last one shown.
bool Present() {
  Frame f;
  f.rows = std::max(25, Bios().rows + 1);
  f.cells = ActiveTextBuffer();
  f.cursor_col = CursorColumn();
  f.cursor_row = CursorRow();
  f.cursor_shape = Bios().cursor_shape;
  f.monochrome = VideoMode() == 7;
  f.hints = CurrentViewHints();
  std::size_t bytes = static_cast<std::size_t>(f.rows) * kBytesPerRow;
  bool changed = g_shown.size() != bytes || std::memcmp(g_shown.data(), f.cells, bytes) != 0;
  if (changed) g_shown.assign(f.cells, f.cells + bytes);
  CurrentHost().Present(f);
  return changed;
}
}  // namespace

void NoteActivity() { g_idle = false; }
void NoteTimerRead() { g_timer_read = true; }
void PresentFrame() { Present(); }

void PumpInput() { Receive(0); }

void IdlePoll() {
  bool changed = Present();
  if (!g_idle || changed) {
    g_idle = true;
    g_timer_read = false;
    return;
  }
  std::int64_t timeout = g_timer_read ? MicrosToNextTick() : -1;
  g_timer_read = false;
  Receive(timeout);
}

void WaitForAnyInput() {
  Present();
  Receive(-1);
}

void PowerOn(const MachineOptions& options) {
  g_pending.clear();
  g_idle = false;
  g_timer_read = false;
  g_shown.clear();
  BiosPowerOn();
  VideoPowerOn(options.monochrome);
  KeyboardPowerOn();
  MouseDriverPowerOn(CurrentHost().MouseAvailable());
  TextLayerPowerOn();
  SpeakerPowerOn();
  ViewHintsPowerOn(options.short_row);
  SetHeapBudget(kDefaultHeapBytes);
  ClearExitSteps();
  for (PowerOnStep step : g_power_on_steps)
    if (step) step();
}

void AddPowerOnStep(PowerOnStep step) {
  for (PowerOnStep& slot : g_power_on_steps) {
    if (slot == step) return;
    if (!slot) {
      slot = step;
      return;
    }
  }
}

}  // namespace rezor::pc
