// Message and options texts of MessageBox, with its settings, answered by
// scripted keys, mouse clicks and pauses; up to four boxes in a row, so that
// boxes left open by the no-wait modes are closed by the next one.
//
// Input:
//   settings: MessageTop, MessageFrame, ButtonPadding, flags (bit 0 KeepMessages,
//     bit 1 RaisedButtons, bit 2 a monochrome machine, bit 3 50 rows, bit 4 43
//     rows), four colour bytes (frame,
//     text, button, selected button: low nibble foreground, high background), a
//     title (length byte and text)
//   then per box: message (length byte, text), options (length byte, text),
//     script length byte and that many script bytes:
//       00-7F  the key of that character        80-9F  a named key (kNamed)
//       A0-BF  a mouse event at the next two bytes (column, row); bits 0-1 the
//              buttons held, bit 2: pressed then released
//       C0-DF  a pause of (n & 1F) x 250 ms      E0-FF  nothing
//
// Invariants: while a box waits, nothing outside its saved area changes; after a
// box that waited, the screen is the one it opened over, and the colour state,
// the cursor (position and shape), the text window and the depth of the colour,
// window and mouse stacks are back; a no-wait box leaves one window pushed and
// nothing drawn outside its saved area; a box with buttons answers one of their
// hot keys or 27; no-wait modes answer 0.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "rezor/msgbox/grammar.h"
#include "rezor/msgbox/message_box.h"
#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/keys.h"
#include "rezor/platform/pc/mouse_driver.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/platform/pc/video_card.h"
#include "rezor/screen/core/text.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"
#include "rezor/screen/windows.h"

namespace {

constexpr std::uint16_t kNamed[] = {
    rezor::pc::Enter, rezor::pc::Esc, rezor::pc::Tab, rezor::pc::ShiftTab, rezor::pc::Left, rezor::pc::Right, rezor::pc::Space, rezor::pc::Up,
    rezor::pc::Down,  rezor::pc::Home, rezor::pc::End, rezor::pc::F1, rezor::pc::Del, rezor::pc::Backspace, rezor::pc::CtrlC, 0x1C0A,
    0x0300,    0x2200, 0xE100, 0x0081, 0x00E1, 0x1F73, 0x0F00, 0x4B34,
};

using Screen = std::vector<std::uint8_t>;

Screen Visible() {
  const std::uint8_t* b = rezor::pc::ActiveTextBuffer();
  return Screen(b, b + rezor::ScreenRows() * rezor::pc::kBytesPerRow);
}

struct Rect {
  int left, top, right, bottom;
};

// The first cell outside r where the screen differs from base; nullopt: none.
// The mouse pointer, which the driver draws over the screen while it is shown
// (the cell's attribute XOR 77h), is not the box's: one such cell is allowed.
// (Asking the driver where the pointer is would count as program activity and
// change how the machine waits.)
std::optional<std::pair<int, int>> ChangedOutside(const Screen& base, const Rect& r) {
  const std::uint8_t* b = rezor::pc::ActiveTextBuffer();
  bool pointer_allowed = rezor::pc::MousePointerCounter() == 0;
  for (int row = 1; row <= rezor::ScreenRows(); ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (col >= r.left && col <= r.right && row >= r.top && row <= r.bottom) continue;
      const std::size_t at = static_cast<std::size_t>((row - 1) * rezor::pc::kBytesPerRow + (col - 1) * 2);
      if (b[at] == base[at] && b[at + 1] == base[at + 1]) continue;
      if (pointer_allowed && b[at] == base[at] && b[at + 1] == (base[at + 1] ^ 0x77)) {
        pointer_allowed = false;
        continue;
      }
      return std::make_pair(col, row);
    }
  }
  return std::nullopt;
}

void CheckOutsideTopWindow(const Screen& base, const char* when) {
  const rezor::SavedWindow* w = rezor::WindowStack;
  FUZZ_CHECK(w != nullptr, when);
  FUZZ_CHECK(w->left >= 1 && w->right <= 80 && w->top >= 1 && w->bottom <= rezor::ScreenRows() &&
                 w->left <= w->right && w->top <= w->bottom,
             std::string(when) + " saved area " + std::to_string(w->left) + "," +
                 std::to_string(w->top) + "-" + std::to_string(w->right) + "," +
                 std::to_string(w->bottom));
  if (auto cell = ChangedOutside(base, {w->left, w->top, w->right, w->bottom}))
    fuzzing::Fail("screen changed outside the box", std::string(when) + " at " +
                                                        std::to_string(cell->first) + "," +
                                                        std::to_string(cell->second));
}

// Thrown when an input has used up its virtual time: a box waiting out a long
// time-out tick by tick would make the search slow, and the deadline arithmetic
// of long time-outs has tests of its own.
struct TimeUsedUp {};
constexpr std::int64_t kVirtualTimeLimitMicros = 400LL * 1000000;

// Checks every new frame shown while a box waits.
class BoxHost : public rezor::pc::ScriptedHost {
 public:
  void Present(const rezor::pc::Frame& frame) override {
    ScriptedHost::Present(frame);
    if (micros() > kVirtualTimeLimitMicros) throw TimeUsedUp{};
    if (!base || rezor::WindowStack == below) return;
    const std::size_t bytes = static_cast<std::size_t>(frame.rows) * rezor::pc::kBytesPerRow;
    if (last.size() == bytes && std::memcmp(last.data(), frame.cells, bytes) == 0) return;
    last.assign(frame.cells, frame.cells + bytes);
    CheckOutsideTopWindow(*base, "while waiting");
  }
  const Screen* base = nullptr;
  const rezor::SavedWindow* below = nullptr;  // the window stack before the box
  Screen last;                                // the frame checked last
};

struct State {
  fuzzing::StackDepths depths;
  std::uint8_t normal, enhanced, text_attr;
  int cursor_x, cursor_y;
  std::uint16_t shape;
  rezor::pc::TextWindow window;
  int show_counter;
};

State Capture() {
  return {fuzzing::Depths(), rezor::NormalColor, rezor::EnhancedColor, rezor::pc::TextAttr,
          rezor::pc::CursorColumn(), rezor::pc::CursorRow(), rezor::pc::Bios().cursor_shape, rezor::pc::CurrentWindow(),
          rezor::pc::MousePointerCounter()};
}

void Script(BoxHost& host, fuzzing::Bytes& in) {
  std::size_t n = in.Byte();
  while (n-- > 0 && !in.empty()) {
    const std::uint8_t op = in.Byte();
    if (op < 0x80) {
      host.Press(rezor::pc::KeyForChar(op));
    } else if (op < 0xA0) {
      host.Press(kNamed[(op - 0x80) % std::size(kNamed)]);
    } else if (op < 0xC0) {
      const int col = 1 + in.Byte() % 80, row = 1 + in.Byte() % rezor::ScreenRows();
      host.MouseAt(col, row, op & 3);
      if (op & 4) host.MouseAt(col, row, 0);
    } else if (op < 0xE0) {
      host.After((op & 0x1F) * 250u);
    }
  }
}

// What ends any box when the script did not: Esc (buttons, any key), and the
// first character of the options (a key list).
void Enders(BoxHost& host, const std::string& options) {
  host.Press(rezor::pc::Esc);
  for (std::size_t i = 0; i < options.size() && i < 4; ++i)
    host.Press(rezor::pc::KeyForChar(static_cast<std::uint8_t>(options[i])));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Bytes in(data, size);
  const std::uint8_t top = in.Byte(255), frame = in.Byte(1), padding = in.Byte(), flags = in.Byte();
  const std::uint8_t colors[4] = {in.Byte(0x70), in.Byte(0x70), in.Byte(0x70), in.Byte(0x0F)};
  const std::string title = in.Take(in.Byte());

  static BoxHost* host = nullptr;
  delete host;
  host = new BoxHost;
  const int rows = (flags & 8) ? 50 : (flags & 16) ? 43 : 25;
  fuzzing::StartMachine(*host, flags & 4, rows);
  rezor::SetMessageTitle(top, frame, title);
  rezor::SetMessageColors(colors[0] & 15, colors[0] >> 4, colors[1] & 15, colors[1] >> 4);
  rezor::SetButtonColors(colors[2] & 15, colors[2] >> 4, colors[3] & 15, colors[3] >> 4);
  rezor::ButtonPadding = padding;
  rezor::KeepMessages = flags & 1;
  rezor::RaisedButtons = flags & 2;

  // Something to cover, so that a restored screen is not trivially blank.
  for (int row = 1; row <= rows; ++row)
    for (int col = 1; col <= 80; ++col) {
      const std::size_t at = static_cast<std::size_t>((row - 1) * rezor::pc::kBytesPerRow + (col - 1) * 2);
      rezor::pc::ActiveTextBuffer()[at] = static_cast<std::uint8_t>('A' + (row * 7 + col) % 26);
      rezor::pc::ActiveTextBuffer()[at + 1] = static_cast<std::uint8_t>(row * 16 + col);
    }
  const fuzzing::OffScreen off = fuzzing::SnapshotOffScreen();

  // Screens that no-wait boxes opened over, oldest first.
  std::vector<Screen> under_open;
  try {
    for (int box = 0; box < 4 && !in.empty(); ++box) {
      const std::string message = in.Take(in.Byte());
      const std::string options = in.Take(in.Byte());
      Script(*host, in);
      Enders(*host, options);

      Screen base = Visible();
      State before = Capture();
      if (!rezor::KeepMessages && !under_open.empty()) {
        // The box first closes the one left open last.
        base = under_open.back();
        under_open.pop_back();
        --before.depths.windows;
      }
      const std::int16_t open_before = rezor::OpenMessages;
      host->base = &base;
      host->last.clear();
      host->below = rezor::WindowStack;
      if (!rezor::KeepMessages && open_before > 0) host->below = rezor::WindowStack->link;

      const std::uint8_t answer = rezor::MessageBox(message, options);
      if (fuzzing::Verbose())
        std::fprintf(stderr, "box %d: message %zu bytes, options \"%s\", answer %d, shape %04X -> %04X\n",
                     box, message.size(), options.c_str(), answer, before.shape,
                     rezor::pc::Bios().cursor_shape);
      host->base = nullptr;

      const rezor::Options opts = rezor::ParseOptions(options);
      const bool no_wait = opts.kind == rezor::OptionsKind::NoWait ||
                           opts.kind == rezor::OptionsKind::NoWaitNoCursor;
      const bool drawn = !rezor::ParseMessage(message).text.empty();
      State after = Capture();
      // In mode 7 the colour adapter's shape 0607h is remembered (and put back) as
      // the monochrome 0C0Dh.
      if (drawn && rezor::pc::VideoMode() == 7 && before.shape == 0x0607) before.shape = 0x0C0D;
      if (no_wait && drawn) {
        FUZZ_CHECK(answer == 0);
        FUZZ_CHECK(rezor::OpenMessages == (rezor::KeepMessages ? open_before : std::max(0, open_before - 1)) + 1);
        CheckOutsideTopWindow(base, "after a no-wait box");
        under_open.push_back(base);
        ++before.depths.windows;
        // The cursor is left hidden by the mode that says so.
        if (opts.kind == rezor::OptionsKind::NoWaitNoCursor) after.shape = before.shape;
      } else {
        if (auto cell = ChangedOutside(base, {0, 0, -1, -1}))
          fuzzing::Fail("screen not restored", std::to_string(cell->first) + "," +
                                                    std::to_string(cell->second));
        if (drawn && opts.kind == rezor::OptionsKind::Buttons) {
          const rezor::ButtonRow row =
              rezor::BuildButtonRow(opts.button_list, rezor::ButtonPadding, rezor::RaisedButtons);
          if (row.count > 0)
            FUZZ_CHECK(answer == 27 || row.hot_keys.view().find(static_cast<char>(answer)) !=
                                           std::string_view::npos,
                       std::to_string(answer));
        }
      }
      FUZZ_CHECK(after.depths == before.depths,
                 "colours " + std::to_string(after.depths.colors) + "/" +
                     std::to_string(before.depths.colors) + " windows " +
                     std::to_string(after.depths.windows) + "/" +
                     std::to_string(before.depths.windows) + " mouse " +
                     std::to_string(after.depths.mouse) + "/" + std::to_string(before.depths.mouse));
      FUZZ_CHECK(after.normal == before.normal && after.enhanced == before.enhanced &&
                 after.text_attr == before.text_attr);
      FUZZ_CHECK(after.cursor_x == before.cursor_x && after.cursor_y == before.cursor_y);
      FUZZ_CHECK(after.shape == before.shape, std::to_string(after.shape) + " was " + std::to_string(before.shape));
      FUZZ_CHECK(after.window.left == before.window.left && after.window.top == before.window.top &&
                 after.window.right == before.window.right &&
                 after.window.bottom == before.window.bottom);
      FUZZ_CHECK(after.show_counter == before.show_counter);
      FUZZ_CHECK(rezor::ColorCodeDepth == 0);
      fuzzing::CheckOffScreenUnchanged(off);
    }
  } catch (const rezor::pc::InputExhausted&) {
    // A box whose answer the script never gave: nothing more to check.
  } catch (const TimeUsedUp&) {
  }
  host->base = nullptr;
  return 0;
}
