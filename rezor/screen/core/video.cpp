// Direct screen access. Output goes straight into screen memory, one cell per
// character; retrace pacing is done per cell only where the display needs it, and
// otherwise whole runs are copied at once.
#include "rezor/screen/core/video.h"

#include <algorithm>
#include <cstring>

#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/video_card.h"

namespace rezor {

std::uint8_t NormalColor = 0x07;
std::uint8_t EnhancedColor = 0x70;
std::uint8_t EditColor = 0;
std::uint8_t* ScreenBase = nullptr;
bool SnowCheck = false;
bool ShadowBuffer = false;
std::uint16_t NormalCursor = 0x0607;
std::uint16_t InsertCursor = 0x0407;
std::uint16_t StartupCursor = 0x0607;
bool InsertMode = false;
std::uint8_t* CopyBase = nullptr;
bool CopySnowCheck = false;
PointerGuardHooks PointerGuard;

namespace {
constexpr std::uint8_t kRetrace = 0x08, kDisplayDisabled = 0x01;

// Before the start-ups have set a base, both contexts fall back to the platform's active text
// buffer.
std::uint8_t* TextBase() { return ScreenBase ? ScreenBase : pc::ActiveTextBuffer(); }
std::uint8_t* AreaBase() { return CopyBase ? CopyBase : pc::ActiveTextBuffer(); }

// Cells from `cell` that still lie on the screen.
int Clip(int cell, int count) {
  // With 25 rows there are 2000 cells, so 20 cells from cell 1990 are cut to 10. A run that starts
  // off the screen is dropped whole, even if its tail would reach the screen.
  int last = ScreenRows() * 80;
  if (cell < 0 || cell >= last || count <= 0) return 0;
  return std::min(count, last - cell);
}

// Waits for a moment when the CGA can be written without snow.
void WaitRetrace() {
  // Vertical retrace is long enough to write at once. Otherwise the loops let a blanking interval
  // already under way end and wait for the next to begin, so that the write does not start in the
  // last moments of one.
  if (pc::InPort(0x3DA) & kRetrace) return;
  while (pc::InPort(0x3DA) & kDisplayDisabled)
    if (pc::InPort(0x3DA) & kRetrace) return;
  while (!(pc::InPort(0x3DA) & kDisplayDisabled)) {
  }
}

void GuardBefore() {
  if (PointerGuard.before) PointerGuard.before();
}
void GuardAfter() {
  if (PointerGuard.after) PointerGuard.after();
}

// Copies cells between two places, paced per cell when snow must be avoided.
void MoveCells(const std::uint8_t* from, std::uint8_t* to, int count, bool snow) {
  if (count <= 0) return;
  if (!snow) {
    // A cell is two bytes, and memmove allows the two ranges to overlap.
    std::memmove(to, from, static_cast<std::size_t>(count) * 2);
    return;
  }
  for (int i = 0; i < count * 2; i += 2) {
    WaitRetrace();
    to[i] = from[i];
    to[i + 1] = from[i + 1];
  }
}

// Asks a multitasker for its shadow buffer. The base goes in through ES:DI and comes back
// unchanged when nobody answers, so callers detect a shadow by comparing the two addresses.
std::uint8_t* DetectShadow(std::uint8_t* base) {
  pc::Registers r;
  r.ax = 0xFE00;
  r.es_di = base;
  pc::Int10h(r);
  return r.es_di;
}
}  // namespace

void PutText(std::string_view text, int row, int column, std::uint8_t attribute) {
  int cell = CellIndex(column, row);
  int n = Clip(cell, static_cast<int>(text.size()));
  // The return comes before GuardBefore, so an empty or off-screen run never touches the pointer
  // and the two guard calls stay paired.
  if (n == 0) return;
  GuardBefore();
  std::uint8_t* p = TextBase() + cell * 2;
  for (int i = 0; i < n; ++i) {
    std::uint8_t ch = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
    if (SnowCheck) WaitRetrace();
    p[i * 2] = ch;
    p[i * 2 + 1] = attribute;
  }
  GuardAfter();
}

void PutAttr(int count, int row, int column, std::uint8_t attribute) {
  int cell = CellIndex(column, row);
  int n = Clip(cell, count);
  if (n == 0) return;
  GuardBefore();
  // Starting one byte in and stepping by two changes the attributes and leaves the characters as
  // they are.
  std::uint8_t* p = TextBase() + cell * 2 + 1;
  for (int i = 0; i < n; ++i) {
    if (SnowCheck) WaitRetrace();
    p[i * 2] = attribute;
  }
  GuardAfter();
}

void ReadCells(int cell, std::uint8_t* destination, int count) {
  int n = Clip(cell, count);
  if (n == 0) return;
  GuardBefore();
  // The destination needs two bytes for each cell read. When the run is clipped, the rest of it
  // keeps its old contents.
  MoveCells(TextBase() + cell * 2, destination, n, SnowCheck);
  GuardAfter();
}

void WriteCells(const std::uint8_t* source, int cell, int count) {
  int n = Clip(cell, count);
  if (n == 0) return;
  GuardBefore();
  MoveCells(source, TextBase() + cell * 2, n, SnowCheck);
  GuardAfter();
}

// Neither this nor CopyCells clips to the screen, unlike ReadCells and WriteCells; the caller must
// keep the whole run inside it.
std::uint8_t* CopyAddress(int cell) { return AreaBase() + cell * 2; }

void CopyCells(const std::uint8_t* source, std::uint8_t* destination, int count) {
  if (count <= 0) return;
  GuardBefore();
  MoveCells(source, destination, count, CopySnowCheck);
  GuardAfter();
}

void SetCursorShape(std::uint16_t shape) {
  pc::Registers r;
  r.ax = 0x0100;
  r.cx = shape;
  pc::Int10h(r);
}

// Bit 5 of the start byte switches the cursor off. IsCursorVisible then reads a start line of 32,
// beyond either of its limits.
void HideCursor() { SetCursorShape(0x2020); }
void ShowCursor() { SetCursorShape(InsertMode ? InsertCursor : NormalCursor); }

std::uint16_t GetCursorShape() {
  std::uint16_t shape = pc::Bios().cursor_shape;
  // Some BIOSes leave the colour shape in the data area on a monochrome screen.
  if (ScreenBase == pc::MonoTextBuffer() && shape == 0x0607) return 0x0C0D;
  return shape;
}

bool IsCursorVisible() {
  pc::Registers r;
  r.ax = 0x0F00;
  pc::Int10h(r);
  std::uint8_t mode = r.al(), page = r.bh();
  r = {};
  r.ax = 0x0300;
  // The cursor query works per display page, so the active page from the mode query is passed on
  // in BH.
  r.bx = static_cast<std::uint16_t>(page << 8);
  pc::Int10h(r);
  int start = (r.cx >> 8) & 0xFF;
  int col = r.dx & 0xFF, row = r.dx >> 8;
  // A cursor can also be hidden by parking it off the screen. The BIOS byte holds the last row's
  // index, so 24 gives a limit of 26 and 49 gives 51.
  int row_limit = pc::Bios().rows >= 26 ? pc::Bios().rows + 2 : 26;
  return start < (mode == 7 ? 14 : 8) && col < 81 && row < row_limit;
}

// A BIOS that leaves the row byte at 0 still gets 25 rows.
int ScreenRows() { return std::max(25, pc::Bios().rows + 1); }

std::uint16_t AdapterType() {
  pc::Registers r;
  r.ax = 0x1A00;
  pc::Int10h(r);
  // AL comes back as 1Ah only if the BIOS knows this display query; otherwise the older tests
  // below decide.
  if (r.al() == 0x1A) {
    switch (r.bl()) {
      case 0x0C: return 0x0600;
      case 0x0B: return 0x0601;
      case 0x07: return 0x0501;
      default: return 0x0500;
    }
  }
  r = {};
  r.ax = 0x1200;
  r.bx = 0x0010;
  pc::Int10h(r);
  // BL still at 10h means that no EGA BIOS answered. Bit 3 of the information byte marks an EGA
  // that is not the active display.
  if (r.bl() != 0x10 && !(pc::Bios().ega_info & 0x08))
    return static_cast<std::uint16_t>(0x0400 | (r.bh() != 0 ? 1 : 0));
  // The colour CRT controller port 3D4h has bit 40h set, the monochrome port 3B4h does not.
  if (pc::Bios().crt_port & 0x40) return 0x0300;
  std::uint8_t first = pc::InPort(0x3BA) & 0x80;
  bool changed = false;
  // On a Hercules card bit 7 of this port toggles with vertical sync; on an MDA it stays put. The
  // bounded count keeps the test from hanging there.
  for (int i = 0; i < 16384 && !changed; ++i) changed = (pc::InPort(0x3BA) & 0x80) != first;
  if (!changed) return 0x0100;
  return static_cast<std::uint16_t>(0x0200 | ((pc::InPort(0x3BA) & 0x30) == 0x10 ? 1 : 0));
}

bool IsColorDisplay() {
  if (pc::VideoMode() == 7) return false;
  std::uint16_t a = AdapterType();
  // The low byte must be 0, the colour variant of its class. MDA and Hercules codes never match.
  return a == 0x0300 || a == 0x0400 || a == 0x0500 || a == 0x0600;
}

void RefreshScreen() {
  if (!ShadowBuffer) return;
  pc::Registers r;
  r.ax = 0xFF00;
  r.cx = 4000;
  pc::Int10h(r);
}

void TextOutputStartup() {
  pc::Registers r;
  r.ax = 0x0F00;
  pc::Int10h(r);
  if (r.al() == 7) {
    ScreenBase = pc::MonoTextBuffer();
    NormalCursor = 0x0C0D;
    InsertCursor = 0x070D;
  } else {
    ScreenBase = pc::ColorTextBuffer();
    NormalCursor = 0x0607;
    InsertCursor = 0x0407;
  }
  SnowCheck = false;
  if (ScreenBase == pc::ColorTextBuffer()) {
    r = {};
    r.ax = 0x1200;
    r.bx = 0x0010;
    // CX is preset to a value that an EGA-class BIOS overwrites with its own information.
    r.cx = 0xFFFF;
    pc::Int10h(r);
    SnowCheck = r.cx == 0xFFFF;  // no EGA-class BIOS answered
  }
  ShadowBuffer = false;
  if (std::uint8_t* shadow = DetectShadow(ScreenBase); shadow != ScreenBase) {
    ScreenBase = shadow;
    // The shadow buffer is ordinary memory, so pacing is unnecessary; RefreshScreen has to
    // announce the changes instead. This must follow the snow test, whose result it overrides.
    SnowCheck = false;
    ShadowBuffer = true;
  }
  // Read after the base is chosen, because GetCursorShape compares ScreenBase with the monochrome
  // buffer.
  StartupCursor = GetCursorShape();
}

void AreaCopyStartup() {
  CopyBase = pc::VideoMode() == 7 ? pc::MonoTextBuffer() : pc::ColorTextBuffer();
  // Only adapter class 3, the CGA, needs pacing. This context does its own detection and uses
  // nothing set by TextOutputStartup, so the two start-ups can run in either order.
  CopySnowCheck = (AdapterType() >> 8) == 3;
  if (std::uint8_t* shadow = DetectShadow(CopyBase); shadow != CopyBase) {
    CopyBase = shadow;
    CopySnowCheck = false;
  }
}

void VideoStateReset() {
  NormalColor = 0x07;
  EnhancedColor = 0x70;
  EditColor = 0;
  ScreenBase = nullptr;
  SnowCheck = false;
  ShadowBuffer = false;
  NormalCursor = 0x0607;
  InsertCursor = 0x0407;
  StartupCursor = 0x0607;
  InsertMode = false;
  CopyBase = nullptr;
  CopySnowCheck = false;
  // This unhooks the mouse layer as well: direct output no longer hides the pointer until
  // MouseStartup fills the hooks again.
  PointerGuard = {};
}

}  // namespace rezor
