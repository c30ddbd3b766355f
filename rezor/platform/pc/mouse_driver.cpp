// The mouse driver. It keeps the pointer position in pixels (8 per text cell),
// the show counter, the buttons, and one user event handler; while the counter is
// 0 it draws the DOS text pointer into screen memory by flipping the attribute of
// the cell under it (XOR 77h), and puts the saved cell back before it moves or
// hides, as a real driver does. Nothing is drawn before the host has reported a
// position, because until then the driver does not know where the mouse is.
#include "rezor/platform/pc/mouse_driver.h"

#include <algorithm>

#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/host.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/platform/pc/video_card.h"

namespace rezor::pc {
namespace {
struct Driver {
  bool installed = false;
  int counter = -1;
  std::uint16_t x = 320, y = 100;
  std::uint16_t min_x = 0, max_x = 639, min_y = 0, max_y = 199;
  std::uint8_t buttons = 0;
  MouseHandler handler = nullptr;
  std::uint16_t mask = 0;
  bool reported = false;  // the host told us where the mouse is
  bool drawn = false;
  int drawn_offset = 0;
  std::uint8_t saved_attr = 0;
  std::uint8_t* drawn_buffer = nullptr;
};
Driver g;

void Undraw() {
  if (!g.drawn) return;
  g.drawn_buffer[g.drawn_offset + 1] = g.saved_attr;
  g.drawn = false;
}

void Draw() {
  if (g.drawn || g.counter != 0 || !g.reported) return;
  int rows = std::max(25, Bios().rows + 1);
  int col = std::min(g.x / 8, kColumns - 1);
  int row = std::min(g.y / 8, rows - 1);
  g.drawn_buffer = ActiveTextBuffer();
  g.drawn_offset = row * kBytesPerRow + col * 2;
  g.saved_attr = g.drawn_buffer[g.drawn_offset + 1];
  g.drawn_buffer[g.drawn_offset + 1] = static_cast<std::uint8_t>(g.saved_attr ^ 0x77);
  g.drawn = true;
}

void TellHost() {
  if (!g.installed) return;
  bool shown = g.counter == 0;
  bool handler = g.handler != nullptr && g.mask != 0;
  CurrentHost().SetMouseReporting(shown || handler, shown);
}
}  // namespace

std::uint16_t MouseReset(std::uint16_t* buttons) {
  NoteActivity();
  if (!g.installed) {
    if (buttons) *buttons = 0;
    return 0;
  }
  Undraw();
  int rows = std::max(25, Bios().rows + 1);
  g.counter = -1;
  g.min_x = 0;
  g.max_x = kColumns * 8 - 1;
  g.min_y = 0;
  g.max_y = static_cast<std::uint16_t>(rows * 8 - 1);
  g.x = static_cast<std::uint16_t>(kColumns * 8 / 2);
  g.y = static_cast<std::uint16_t>(rows * 8 / 2);
  g.handler = nullptr;
  g.mask = 0;
  TellHost();
  if (buttons) *buttons = 3;
  return 0xFFFF;
}

void MouseShowPointer() {
  NoteActivity();
  if (!g.installed) return;
  if (g.counter < 0) ++g.counter;
  Draw();
  TellHost();
}

void MouseHidePointer() {
  NoteActivity();
  if (!g.installed) return;
  Undraw();
  --g.counter;
  TellHost();
}

void MouseReadPosition(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) {
  NoteActivity();
  buttons = g.installed ? g.buttons : 0;
  x = g.installed ? g.x : 0;
  y = g.installed ? g.y : 0;
}

void MouseSetPosition(std::uint16_t x, std::uint16_t y) {
  NoteActivity();
  if (!g.installed) return;
  Undraw();
  g.x = std::clamp(x, g.min_x, g.max_x);
  g.y = std::clamp(y, g.min_y, g.max_y);
  Draw();
}

void MouseSetVerticalRange(std::uint16_t min_y, std::uint16_t max_y) {
  NoteActivity();
  if (!g.installed) return;
  if (min_y > max_y) std::swap(min_y, max_y);
  g.min_y = min_y;
  g.max_y = max_y;
  MouseSetPosition(g.x, g.y);
}

void MouseSwapHandler(MouseHandler& handler, std::uint16_t& mask) {
  NoteActivity();
  if (!g.installed) return;
  std::swap(g.handler, handler);
  std::swap(g.mask, mask);
  TellHost();
}

int MousePointerCounter() { return g.counter; }
bool MouseInstalled() { return g.installed; }

void MouseDeliver(std::uint8_t buttons, std::uint16_t x, std::uint16_t y) {
  if (!g.installed) return;
  x = std::clamp(x, g.min_x, g.max_x);
  y = std::clamp(y, g.min_y, g.max_y);
  std::uint16_t condition = 0;
  if (x != g.x || y != g.y || !g.reported) condition |= kMouseMoved;
  struct Button {
    std::uint8_t bit;
    std::uint16_t down, up;
  };
  constexpr Button kButtons[] = {{1, kLeftDown, kLeftUp}, {2, kRightDown, kRightUp},
                                 {4, kMiddleDown, kMiddleUp}};
  for (const Button& b : kButtons) {
    bool was = g.buttons & b.bit, now = buttons & b.bit;
    if (now && !was) condition |= b.down;
    if (!now && was) condition |= b.up;
  }
  Undraw();
  g.x = x;
  g.y = y;
  g.buttons = buttons & 7;
  g.reported = true;
  Draw();
  if (g.handler && (condition & g.mask)) g.handler(condition, g.buttons, g.x, g.y);
}

void MouseDriverPowerOn(bool installed) {
  g = Driver{};
  g.installed = installed;
}

}  // namespace rezor::pc
