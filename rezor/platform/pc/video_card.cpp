// The video card of a colour VGA (or, in mode 7, a monochrome one): two text
// buffers, per-page cursors, and the BIOS answers the toolkit asks for.
#include "rezor/platform/pc/video_card.h"

#include <array>
#include <cstring>

#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/platform/pc/machine_internal.h"

namespace rezor::pc {
namespace {
std::array<std::uint8_t, kVideoBufferBytes> g_color;
std::array<std::uint8_t, kVideoBufferBytes> g_mono;
std::uint8_t g_mode = 3;
bool g_mono_card = false;  // a monochrome VGA: answers BL=07h, only mode 7
struct PageCursor {
  std::uint8_t col = 0, row = 0;
};
std::array<PageCursor, 8> g_cursor;

void ClearBuffer(std::uint8_t* b) {
  for (int i = 0; i < kVideoBufferBytes; i += 2) {
    b[i] = 0x20;
    b[i + 1] = 0x07;
  }
}
}  // namespace

std::uint8_t* ColorTextBuffer() { return g_color.data(); }
std::uint8_t* MonoTextBuffer() { return g_mono.data(); }
std::uint8_t* ActiveTextBuffer() { return g_mode == 7 ? g_mono.data() : g_color.data(); }

std::uint8_t VideoMode() { return g_mode; }

void SetVideoMode(std::uint8_t mode) {
  g_mode = mode;
  ClearBuffer(ActiveTextBuffer());
  g_cursor.fill({});
  Bios().crt_port = mode == 7 ? 0x3B4 : 0x3D4;
  Bios().cursor_shape = mode == 7 ? 0x0B0C : 0x0607;
  Bios().rows = 24;
}

int CursorColumn() { return g_cursor[0].col; }
int CursorRow() { return g_cursor[0].row; }
void SetCursorPosition(int col0, int row0) {
  g_cursor[0].col = static_cast<std::uint8_t>(col0);
  g_cursor[0].row = static_cast<std::uint8_t>(row0);
}

void Int10h(Registers& r) {
  NoteActivity();
  switch (r.ah()) {
    case 0x00:
      SetVideoMode(static_cast<std::uint8_t>(r.al() & 0x7F));
      break;
    case 0x01:
      Bios().cursor_shape = r.cx;
      break;
    case 0x02:
      g_cursor[r.bh() & 7] = {static_cast<std::uint8_t>(r.dx & 0xFF),
                              static_cast<std::uint8_t>(r.dx >> 8)};
      break;
    case 0x03: {
      const PageCursor& c = g_cursor[r.bh() & 7];
      r.cx = Bios().cursor_shape;
      r.dx = static_cast<std::uint16_t>(c.row << 8 | c.col);
      break;
    }
    case 0x0F:
      r.ax = static_cast<std::uint16_t>(kColumns << 8 | g_mode);
      r.bx = static_cast<std::uint16_t>(r.bx & 0x00FF);  // active page 0 in BH
      break;
    case 0x12:
      if (r.bl() == 0x10) {  // EGA information: present, 256 KiB
        r.bx = static_cast<std::uint16_t>((g_mono_card ? 0x0100 : 0x0000) | 0x03);
        r.cx = 0x0009;  // feature bits and switch settings of an EGA-class BIOS
      }
      break;
    case 0x1A:
      if (r.al() == 0x00) {  // display combination
        r.ax = 0x001A;
        r.bx = g_mono_card ? 0x0007 : 0x0008;
      }
      break;
    case 0xFE:  // multitasker video buffer query: no multitasker, ES:DI unchanged
    case 0xFF:  // shadow buffer refresh: nothing to do
      break;
    default:
      break;
  }
}

std::uint8_t InPort(std::uint16_t port) {
  // Bit 3 (vertical retrace) always set, bit 0 (display enable) set: a writer that
  // paces itself to the retrace never waits.
  if (port == 0x3DA || port == 0x3BA) return 0x09;
  return 0xFF;
}

void VideoPowerOn(bool monochrome) {
  g_mono_card = monochrome;
  ClearBuffer(g_color.data());
  ClearBuffer(g_mono.data());
  SetVideoMode(monochrome ? 7 : 3);
  Bios().cursor_shape = 0x0607;
}

}  // namespace rezor::pc
