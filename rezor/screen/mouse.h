// The mouse layer: clickable rectangles (MouseRegion) that turn button events into
// InputEvents read exactly like keys (InputReady, WaitInput), region lists that can
// be stacked (PushMouse, PopMouse), the pointer's show/hide, and the pointer guard
// the screen core calls around every direct screen access.
//
// Without a driver, or while MouseEnabled is off, everything here does nothing and
// WaitInput delivers only keys. The event handler runs in the driver's context and
// touches nothing but the captured event; all region matching happens at poll time.
#pragma once

#include <cstdint>

#include "rezor/platform/pc/mouse_driver.h"

namespace rezor {

// A clickable rectangle (absolute, inclusive) and the button events it accepts.
struct MouseRegion {
  std::uint8_t left = 0;
  std::uint8_t top = 0;
  std::uint8_t right = 0;
  std::int16_t bottom = 0;
  std::int16_t key_code = 0;  // delivered as the event's region code; 0 is never seen
  std::uint8_t accepted_mask = 0;
  std::uint32_t last_release = 0;  // BIOS ticks of the last accepted release
  MouseRegion* next = nullptr;
};

// One key or one region hit. The third and fourth fields mean code and character
// for a key, column and row for a mouse event; WaitInput leaves the fields after
// them as they were for a key.
struct InputEvent {
  std::uint8_t shift_state = 0;  // BIOS keyboard flags
  std::uint8_t source = 0;       // kKeyboardEvent or kMouseEvent
  std::uint8_t code = 0;         // key: extended code, 0 for an ordinary key; mouse: column
  std::uint8_t character = 0;    // key: the character, 0 for an extended key; mouse: row
  std::uint8_t window_column = 0;
  std::uint8_t window_row = 0;
  std::uint8_t button_mask = 0;
  std::int16_t region_code = 0;
  std::uint8_t double_click = 0;

  std::uint8_t column() const { return code; }
  std::uint8_t row() const { return character; }
};

constexpr std::uint8_t kKeyboardEvent = 1;
constexpr std::uint8_t kMouseEvent = 2;

// Button mask bits: the driver's event-mask layout. A down bit means held at the
// event; a released bit means held at the last processed event and up now.
constexpr std::uint8_t kLeftPressed = 0x02, kLeftReleased = 0x04;
constexpr std::uint8_t kRightPressed = 0x08, kRightReleased = 0x10;
constexpr std::uint8_t kMiddlePressed = 0x20, kMiddleReleased = 0x40;
constexpr std::uint8_t kAnyRelease = kLeftReleased | kRightReleased | kMiddleReleased;
// The handler is installed for every event the driver knows.
constexpr std::uint16_t kAllMouseEvents = 0x7F;
// Region code of the whole-screen or whole-box region (8001h).
constexpr std::int16_t kWholeAreaCode = -32767;

// One PushMouse entry.
struct MouseStackEntry {
  MouseRegion* regions = nullptr;
  pc::MouseHandler saved_handler = nullptr;
  MouseStackEntry* below = nullptr;
  bool active = false;
  std::uint8_t saved_mask = 0;
};

// --- state, with the system's initial values ---
extern bool MouseEnabled;             // true: the application allows mouse use
extern bool MousePresent;             // false until a driver answers the reset
extern std::int16_t MouseShowCounter; // -1: mirrors the driver's counter, never above 0
extern bool MouseVisible;             // false: the show counter is 0
extern MouseRegion* MouseRegions;     // current regions, newest first
extern bool MouseRegionsActive;       // the handler is installed for them
extern pc::MouseHandler SavedHandler; // the driver's previous handler and mask
extern std::uint16_t SavedMask;
extern bool NothingSaved;             // no handler swapped in yet: swap-back ignored
extern bool PreviousLeft, PreviousRight, PreviousMiddle;
extern InputEvent PendingEvent;       // region hit not yet read; region_code 0: none
extern MouseStackEntry* MouseStack;
extern std::uint16_t DoubleClickTicks;  // 5 BIOS ticks

void ShowMouse();
void HideMouse();
// Pointer cell; both 0 without a usable mouse.
void GetMousePos(std::uint8_t& column, std::uint8_t& row);
void SetMousePos(std::uint8_t column, std::uint8_t row);
// A new region at the head of the list; silently left out without memory.
void AddMouseRegion(std::uint8_t left, std::uint8_t top, std::uint8_t right,
                    std::int16_t bottom, std::int16_t key_code, std::uint8_t accepted_mask);
void ActivateMouseRegions();
void DeactivateMouseRegions();
void PushMouse();
void PopMouse();
// Processes a captured driver event, then: a region hit pending, or KeyReady.
bool InputReady();
// Waits for a region hit or a key and fills the caller's event.
void WaitInput(InputEvent& event);
void ProcessMouseEvent();
// The driver's event handler: captures the event for the next poll.
void MouseEventHandler(std::uint16_t condition_mask, std::uint16_t buttons, std::uint16_t x,
                       std::uint16_t y);

// Start-up, at the error-and-environment step: resets this layer's state (the
// application's MouseEnabled switch excepted), resets the driver when MouseEnabled,
// limits the pointer to the text rows, installs the pointer guard and registers
// MouseExit on the exit chain. The exit step removes the event handler.
void MouseStartup();
void MouseExit();

}  // namespace rezor
