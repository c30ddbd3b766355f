// The mouse layer over the Microsoft mouse interface (services 0, 1, 2, 3, 4, 8
// and 14h). It owns the region list, the PushMouse stack, the pending region hit
// and the one captured driver event.
//
// The handler and the poll share only the captured event. The four 16-bit values
// and the pending flag live in one lock-free 64-bit atomic word: the handler
// stores the whole word, the poll takes it with one exchange against 0. So the
// poll sees either a complete capture or none; a capture that lands while the
// poll works on the previous one simply waits for the next poll, and a later
// capture overwrites an unread earlier one whole, never a mix of the two.
#include "rezor/screen/mouse.h"

#include <atomic>

#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/core/keyboard.h"
#include "rezor/screen/core/video.h"

namespace rezor {

bool MouseEnabled = true;
bool MousePresent = false;
std::int16_t MouseShowCounter = -1;  // the driver hides the pointer after a reset
bool MouseVisible = false;
MouseRegion* MouseRegions = nullptr;
bool MouseRegionsActive = false;
pc::MouseHandler SavedHandler = nullptr;
std::uint16_t SavedMask = 0;
bool NothingSaved = true;
bool PreviousLeft = false, PreviousRight = false, PreviousMiddle = false;
InputEvent PendingEvent;
MouseStackEntry* MouseStack = nullptr;
std::uint16_t DoubleClickTicks = 5;

namespace {

// Captured event word: condition mask in bits 0-14 (the driver defines 0-6), the
// pending flag in bit 15, then buttons, x and y, 16 bits each.
constexpr std::uint64_t kCapturePending = 0x8000;
std::atomic<std::uint64_t> g_capture{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free,
              "the handler must never block on the captured event");

struct Capture {
  std::uint16_t condition, buttons, x, y;
};

constexpr std::uint8_t kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4;

bool Usable() { return MouseEnabled && MousePresent; }

// The pointer guard: keeps the driver's pointer out of a direct screen access
// without touching the show counter.
void GuardBefore() {
  if (MousePresent && MouseVisible) pc::MouseHidePointer();
}
void GuardAfter() {
  if (MousePresent && MouseVisible) pc::MouseShowPointer();
}

void ReleaseRegions(MouseRegion*& list) {
  while (list) {
    MouseRegion* next = list->next;
    pc::Delete(list);
    list = next;
  }
}

// Service 14h with the given pair; what comes back becomes the saved pair.
void SwapHandler(pc::MouseHandler handler, std::uint16_t mask) {
  pc::MouseSwapHandler(handler, mask);
  SavedHandler = handler;
  SavedMask = mask;
}

std::uint8_t ButtonMask(std::uint16_t buttons) {
  bool left = buttons & kButtonLeft, right = buttons & kButtonRight,
       middle = buttons & kButtonMiddle;
  std::uint8_t mask = 0;
  if (left) mask |= kLeftPressed;
  if (right) mask |= kRightPressed;
  if (middle) mask |= kMiddlePressed;
  if (PreviousLeft && !left) mask |= kLeftReleased;
  if (PreviousRight && !right) mask |= kRightReleased;
  if (PreviousMiddle && !middle) mask |= kMiddleReleased;
  return mask;
}

// Linear search, newest first: lists hold a handful of regions.
MouseRegion* RegionAt(int column, int row, std::uint8_t mask) {
  if (mask == 0) return nullptr;
  for (MouseRegion* r = MouseRegions; r; r = r->next) {
    if (column >= r->left && column <= r->right && row >= r->top && row <= r->bottom &&
        (mask & ~r->accepted_mask) == 0)
      return r;
  }
  return nullptr;
}

}  // namespace

void MouseEventHandler(std::uint16_t condition_mask, std::uint16_t buttons, std::uint16_t x,
                       std::uint16_t y) {
  std::uint64_t word = (condition_mask & 0x7FFFu) | kCapturePending |
                       (static_cast<std::uint64_t>(buttons) << 16) |
                       (static_cast<std::uint64_t>(x) << 32) |
                       (static_cast<std::uint64_t>(y) << 48);
  g_capture.store(word, std::memory_order_release);
}

void ShowMouse() {
  if (!Usable()) return;
  pc::MouseShowPointer();
  if (MouseShowCounter < 0) ++MouseShowCounter;
  MouseVisible = MouseShowCounter == 0;
}

void HideMouse() {
  if (!Usable()) return;
  pc::MouseHidePointer();
  --MouseShowCounter;
  MouseVisible = MouseShowCounter == 0;
}

void GetMousePos(std::uint8_t& column, std::uint8_t& row) {
  column = 0;
  row = 0;
  if (!Usable()) return;
  std::uint16_t buttons = 0, x = 0, y = 0;
  pc::MouseReadPosition(buttons, x, y);
  column = static_cast<std::uint8_t>(x / 8 + 1);
  row = static_cast<std::uint8_t>(y / 8 + 1);
}

void SetMousePos(std::uint8_t column, std::uint8_t row) {
  if (!Usable()) return;
  pc::MouseSetPosition(static_cast<std::uint16_t>((column - 1) * 8),
                       static_cast<std::uint16_t>((row - 1) * 8));
}

void AddMouseRegion(std::uint8_t left, std::uint8_t top, std::uint8_t right,
                    std::int16_t bottom, std::int16_t key_code, std::uint8_t accepted_mask) {
  if (!Usable()) return;
  auto* region = pc::New<MouseRegion>();
  if (!region) return;
  region->left = left;
  region->top = top;
  region->right = right;
  region->bottom = bottom;
  region->key_code = key_code;
  region->accepted_mask = accepted_mask;
  region->last_release = 0;
  region->next = MouseRegions;
  MouseRegions = region;
}

void ActivateMouseRegions() {
  if (!Usable() || MouseRegionsActive || !MouseRegions) return;
  PendingEvent = InputEvent{};
  ShowMouse();
  SwapHandler(MouseEventHandler, kAllMouseEvents);
  NothingSaved = false;
  MouseRegionsActive = true;
}

void DeactivateMouseRegions() {
  if (!MousePresent || !MouseRegionsActive) return;
  HideMouse();
  if (!NothingSaved) SwapHandler(SavedHandler, SavedMask);
  ReleaseRegions(MouseRegions);
  MouseRegionsActive = false;
  PreviousLeft = PreviousRight = PreviousMiddle = false;
}

void PushMouse() {
  if (!Usable()) return;
  auto* entry = pc::New<MouseStackEntry>();
  if (!entry) {
    RaiseError(kInsufficientMemory, "Insufficient memory[PushMouse]");
    return;
  }
  entry->regions = MouseRegions;
  entry->saved_handler = SavedHandler;
  entry->below = MouseStack;
  entry->active = MouseRegionsActive;
  entry->saved_mask = static_cast<std::uint8_t>(SavedMask);
  MouseStack = entry;
  // The saved list is the entry's now: deactivating releases only the empty one.
  MouseRegions = nullptr;
  DeactivateMouseRegions();
}

void PopMouse() {
  if (!Usable()) return;
  if (!MouseStack) {
    RaiseError(kInvalidPointer, "Empty mouse stack [PopMouse]");
    return;
  }
  DeactivateMouseRegions();
  // Regions added but never activated since the push are not in use by anyone.
  ReleaseRegions(MouseRegions);
  MouseStackEntry* entry = MouseStack;
  MouseRegions = entry->regions;
  SavedHandler = entry->saved_handler;
  SavedMask = entry->saved_mask;
  if (entry->active) ActivateMouseRegions();
  MouseStack = entry->below;
  pc::Delete(entry);
}

void ProcessMouseEvent() {
  std::uint64_t word = g_capture.exchange(0, std::memory_order_acquire);
  if (!(word & kCapturePending)) return;
  Capture c{static_cast<std::uint16_t>(word & 0x7FFF), static_cast<std::uint16_t>(word >> 16),
            static_cast<std::uint16_t>(word >> 32), static_cast<std::uint16_t>(word >> 48)};
  if (MouseRegions) {
    int column = c.x / 8 + 1, row = c.y / 8 + 1;
    std::uint8_t mask = ButtonMask(c.buttons);
    if (MouseRegion* region = RegionAt(column, row, mask)) {
      const pc::TextWindow& w = pc::CurrentWindow();
      InputEvent e;
      e.shift_state = pc::Bios().keyboard_flags;
      e.source = kMouseEvent;
      e.code = static_cast<std::uint8_t>(column);
      e.character = static_cast<std::uint8_t>(row);
      e.window_column = static_cast<std::uint8_t>(column - w.left + 1);
      e.window_row = static_cast<std::uint8_t>(row - w.top + 1);
      e.button_mask = mask;
      e.region_code = region->key_code;
      e.double_click = 0;
      if ((mask & ~kAnyRelease) == 0) {
        std::uint32_t now = pc::TimerTicks();
        if (region->last_release + DoubleClickTicks >= now) e.double_click = 1;
        region->last_release = now;
      }
      PendingEvent = e;
    }
  }
  PreviousLeft = c.buttons & kButtonLeft;
  PreviousRight = c.buttons & kButtonRight;
  PreviousMiddle = c.buttons & kButtonMiddle;
}

namespace {

bool CapturePending() {
  return MousePresent && (g_capture.load(std::memory_order_acquire) & kCapturePending);
}

bool HitPending() { return MousePresent && PendingEvent.region_code != 0; }

}  // namespace

bool InputReady() {
  if (CapturePending()) ProcessMouseEvent();
  if (HitPending()) return true;
  bool key = KeyReady();
  // The keyboard poll may hand the driver the next report (the machine does so
  // only once the keys typed before it are read); it is taken now, so that a
  // later report cannot overwrite it before the next poll.
  if (CapturePending()) ProcessMouseEvent();
  return HitPending() || key;
}

void WaitInput(InputEvent& event) {
  while (!InputReady()) {
  }
  if (MousePresent && PendingEvent.region_code != 0) {
    event = PendingEvent;
    PendingEvent = InputEvent{};
    return;
  }
  event.source = kKeyboardEvent;
  event.shift_state = pc::Bios().keyboard_flags;
  std::uint8_t byte = WaitKey();
  if (byte != 0) {
    event.code = 0;
    event.character = byte;
  } else {
    event.code = WaitKey();
    event.character = 0;
  }
  PendingEvent = InputEvent{};
}

void MouseStartup() {
  // Leftovers of an earlier run of the start-up go back to the heap first.
  if (MouseRegionsActive) DeactivateMouseRegions();
  ReleaseRegions(MouseRegions);
  while (MouseStack) {
    MouseStackEntry* entry = MouseStack;
    MouseStack = entry->below;
    ReleaseRegions(entry->regions);
    pc::Delete(entry);
  }
  MousePresent = false;
  MouseShowCounter = -1;
  MouseVisible = false;
  MouseRegionsActive = false;
  SavedHandler = nullptr;
  SavedMask = 0;
  NothingSaved = true;
  PreviousLeft = PreviousRight = PreviousMiddle = false;
  g_capture.store(0, std::memory_order_relaxed);
  PendingEvent = InputEvent{};
  DoubleClickTicks = 5;
  if (MouseEnabled && pc::MouseReset() != 0) {
    MousePresent = true;
    pc::MouseSetVerticalRange(0, static_cast<std::uint16_t>((ScreenRows() - 1) * 8));
  }
  PointerGuard.before = GuardBefore;
  PointerGuard.after = GuardAfter;
  PointerGuard.hide_one_level = HideMouse;
  PointerGuard.show_one_level = ShowMouse;
  pc::RegisterExitStep(MouseExit);
}

void MouseExit() { DeactivateMouseRegions(); }

}  // namespace rezor
