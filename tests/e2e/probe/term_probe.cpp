// term_probe: the emulated PC on the terminal host with nothing of the toolkit
// above it. It draws test patterns straight into screen memory and shows what the
// keyboard and the mouse driver deliver, so the end-to-end tests can check the
// host through a real pseudo-terminal.
//
// Screen (rows 1-based):
//   1-4   every code 00h-FFh, 64 per row, in 1Eh (yellow on blue)
//   6     "0123456789ABCDEF", each character in foreground colour = its digit on black
//   7     "01234567", each in white on background colour = its digit
//   8     "BLINK" in 8Eh
//   10    "KEY nnnn #k": the last BIOS key code read and the count
//   11-15 the last five mouse events: "MOUSE mask=mm buttons=b x=xxx y=yyy"
//   16    "EVENTS n"
//   25    "PROBE READY"
// Keys: q ends (0), x ends with 3, k keeps two lines after the end and ends with 7,
// i/n/h set the insert, normal or hidden cursor, e writes to standard error,
// a aborts, s/p show/hide the mouse pointer, b rings the bell, t toggles typing
// (characters are written at the cursor, which moves on, and nothing else
// changes; Esc ends it).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rezor/platform/hosts/terminal_host.h"
#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/bios_keyboard.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/host.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/platform/pc/mouse_driver.h"
#include "rezor/platform/pc/video_card.h"

namespace {

struct MouseEvent {
  std::uint16_t mask, buttons, x, y;
};
MouseEvent g_events[5];
int g_event_count = 0;
bool g_event_new = false;

void OnMouse(std::uint16_t mask, std::uint16_t buttons, std::uint16_t x, std::uint16_t y) {
  for (int i = 4; i > 0; --i) g_events[i] = g_events[i - 1];
  g_events[0] = {mask, buttons, x, y};
  ++g_event_count;
  g_event_new = true;
}

void Put(int col, int row, const std::string& text, std::uint8_t attr) {
  std::uint8_t* mem = rezor::pc::ActiveTextBuffer();
  for (std::size_t i = 0; i < text.size() && col + static_cast<int>(i) <= 80; ++i) {
    std::size_t at = static_cast<std::size_t>(((row - 1) * 80 + col - 1 + static_cast<int>(i)) * 2);
    mem[at] = static_cast<std::uint8_t>(text[i]);
    mem[at + 1] = attr;
  }
}

void SetShape(std::uint16_t shape) {
  rezor::pc::Registers r;
  r.ax = 0x0100;
  r.cx = shape;
  rezor::pc::Int10h(r);
}

void ShowEvents() {
  char line[81];
  for (int i = 0; i < 5 && i < g_event_count; ++i) {
    const MouseEvent& e = g_events[i];
    std::snprintf(line, sizeof line, "MOUSE mask=%02X buttons=%u x=%03u y=%03u      ", e.mask,
                  e.buttons, e.x, e.y);
    Put(1, 11 + i, line, 0x07);
  }
  std::snprintf(line, sizeof line, "EVENTS %d   ", g_event_count);
  Put(1, 16, line, 0x07);
}

}  // namespace

int main() {
  std::string why;
  if (!rezor::pc::TerminalHost::Usable(why)) {
    std::fprintf(stderr, "term_probe: %s\n", why.c_str());
    return 69;
  }
  rezor::pc::TerminalHost host;
  rezor::pc::SetHost(&host);
  rezor::pc::MachineOptions options;
  const char* no_color = std::getenv("NO_COLOR");
  options.monochrome = (no_color && *no_color) || host.caps().monochrome();
  rezor::pc::PowerOn(options);

  for (int c = 0; c < 256; ++c) Put(1 + c % 64, 1 + c / 64, std::string(1, static_cast<char>(c)), 0x1E);
  for (int i = 0; i < 16; ++i) Put(1 + i, 6, std::string(1, "0123456789ABCDEF"[i]), static_cast<std::uint8_t>(i));
  for (int i = 0; i < 8; ++i) Put(1 + i, 7, std::string(1, static_cast<char>('0' + i)), static_cast<std::uint8_t>(i << 4 | 0x0F));
  Put(1, 8, "BLINK", 0x8E);
  Put(1, 25, "PROBE READY", 0x07);
  rezor::pc::SetCursorPosition(0, 17);

  if (rezor::pc::MouseReset() != 0) {
    rezor::pc::MouseHandler handler = OnMouse;
    std::uint16_t mask = 0x7F;
    rezor::pc::MouseSwapHandler(handler, mask);
  }

  bool typing = false;
  int keys = 0;
  for (;;) {
    while (!rezor::pc::KeyPressed()) {
      if (g_event_new) {
        g_event_new = false;
        ShowEvents();
      }
    }
    if (rezor::pc::CtrlBreakNoted()) rezor::pc::ReadKey();  // ends the program as Ctrl-Break does
    std::uint16_t key = rezor::pc::BiosReadKey();
    auto ch = static_cast<char>(key & 0xFF);
    if (typing) {
      // Only the character changes on screen, so its cost on the wire shows alone.
      if (key == 0x011B) {
        typing = false;
      } else if (static_cast<std::uint8_t>(ch) >= 0x20) {
        int col = rezor::pc::CursorColumn(), row = rezor::pc::CursorRow();
        Put(col + 1, row + 1, std::string(1, ch), 0x70);
        rezor::pc::SetCursorPosition(col + 1 < 80 ? col + 1 : col, row);
      }
      continue;
    }
    char line[81];
    std::snprintf(line, sizeof line, "KEY %04X #%d   ", key, ++keys);
    Put(1, 10, line, 0x07);
    switch (ch) {
      case 'q': rezor::pc::Halt(0);
      case 'x': rezor::pc::Halt(3);
      case 'k':
        host.KeepAfterEnd({"Kept line one", "Kept \xB3 two"});
        rezor::pc::Halt(7);
      case 'i': SetShape(0x0007); break;
      case 'n': SetShape(0x0607); break;
      case 'h': SetShape(0x2607); break;
      case 'e': std::fputs("probe wrote this to stderr\n", stderr); break;
      case 'a': std::abort();
      case 's': rezor::pc::MouseShowPointer(); break;
      case 'p': rezor::pc::MouseHidePointer(); break;
      case 'b': rezor::pc::CurrentHost().Bell(); break;
      case 't': typing = true; break;
      default: break;
    }
  }
}
