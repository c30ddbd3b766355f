// Shared pieces of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/keys.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/platform/pc/video_card.h"
#include "rezor/screen/colors.h"
#include "rezor/screen/mouse.h"
#include "rezor/screen/windows.h"
#include "rezor/toolkit/startup.h"

namespace fuzzing {

// Gives the fuzz targets a simulated PC with a temporary directory as its DOS root, and checks
// that abort the process when a rule is broken. StartMachine installs the host before power-on and
// toolkit start-up; a target can then compare screen memory or stack depths taken before and after
// its work. TerminalBytesHost lays byte reads out on the host's clock; its WaitForInput feeds the
// due ones to the decoder, checks and records the new items, and moves the clock on when none came
// out.
void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "\n*** %s %s\n", what, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

bool Verbose() {
  static const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
  return verbose;
}

namespace {
std::string g_home;

void RemoveHome() {
  std::error_code ec;
  // With the error code the call reports failure without throwing, which matters in a handler run
  // at exit.
  if (!g_home.empty()) std::filesystem::remove_all(g_home, ec);
}
}  // namespace

const std::string& Home() {
  if (g_home.empty()) {
    // mkdtemp replaces the six X in place, so the path must be a writable string; g_home is set
    // only once the directory exists.
    std::string tmpl = (std::filesystem::temp_directory_path() / "quintaro-fuzz-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) Fail("mkdtemp failed");
    g_home = tmpl;
    std::atexit(RemoveHome);
  }
  return g_home;
}

void EmptyHome() {
  std::error_code ec;
  // Only the entries go; the directory stays, so the path returned by Home() remains valid.
  for (const auto& entry : std::filesystem::directory_iterator(Home(), ec)) {
    std::filesystem::remove_all(entry.path(), ec);
  }
}

void StartMachine(rezor::pc::ScriptedHost& host, bool monochrome, int rows) {
  rezor::pc::SetHost(&host);
  rezor::pc::MachineOptions options;
  options.monochrome = monochrome;
  rezor::pc::PowerOn(options);
  // The field holds the last row counted from 0: 25 rows are stored as 24, and SnapshotOffScreen
  // adds the 1 back.
  rezor::pc::Bios().rows = static_cast<std::uint8_t>(rows - 1);
  rezor::pc::DosSetRoot(Home());
  rezor::StartToolkit();
}

bool ValidBiosKey(std::uint16_t key) {
  const auto ch = static_cast<std::uint8_t>(key & 0xFF);
  const auto scan = static_cast<std::uint8_t>(key >> 8);
  if (key == 0) return false;  // 0000h is Ctrl-Break, which travels as its own item
  if (ch == 0) {
    // Extended keys: Alt-Esc 01, Ctrl-@ 03, Alt-Backspace 0E, Shift-Tab 0F, the Alt
    // letters and punctuation 10-35, F1-F10 3B-44, the editing block 47-53 (not
    // the keypad's - and + at 4A and 4E, nor the keypad 5 at 4C), the shifted
    // function keys 54-71, the Ctrl and Alt editing keys 73-A5.
    if (scan == 0x01 || scan == 0x03 || scan == 0x0E || scan == 0x0F) return true;
    // 1D and 2A are the scan codes of Ctrl and left Shift, which produce no key code by
    // themselves.
    if (scan >= 0x10 && scan <= 0x35 && scan != 0x1D && scan != 0x2A) return true;
    if (scan >= 0x3B && scan <= 0x44) return true;
    if (scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4C && scan != 0x4E) return true;
    if (scan >= 0x54 && scan <= 0x71) return true;
    if (scan >= 0x73 && scan <= 0xA5) return true;
    return false;
  }
  if (scan == 0) return ch >= 0x80;  // typed with Alt and the keypad
  if (key == rezor::pc::KeyForChar(ch)) return true;
  // Ctrl with a letter: Ctrl-H, Ctrl-I, Ctrl-M and Ctrl-[ keep their letter's scan
  // code, where Backspace, Tab, Enter and Esc give the same character.
  if (ch >= 1 && ch <= 26 && key == rezor::pc::CtrlKeyFor(static_cast<char>('a' + ch - 1))) return true;
  switch (key) {
    case 0x1C0A:  // Ctrl-Enter
    case 0x0E7F:  // Ctrl-Backspace
    case 0x1A1B:  // Ctrl-[
    case 0x1B1D:  // Ctrl-]
    case 0x071E:  // Ctrl-^
    case 0x0C1F:  // Ctrl-_
      return true;
    default:
      return false;
  }
}

OffScreen SnapshotOffScreen() {
  OffScreen s;
  s.color.assign(rezor::pc::ColorTextBuffer(), rezor::pc::ColorTextBuffer() + rezor::pc::kVideoBufferBytes);
  s.mono.assign(rezor::pc::MonoTextBuffer(), rezor::pc::MonoTextBuffer() + rezor::pc::kVideoBufferBytes);
  // Never less than 25 rows, even when the BIOS field says fewer; a 50-row screen gives 50 *
  // kBytesPerRow.
  s.visible_bytes = std::max(25, rezor::pc::Bios().rows + 1) * rezor::pc::kBytesPerRow;
  s.color_active = rezor::pc::ActiveTextBuffer() == rezor::pc::ColorTextBuffer();
  return s;
}

void CheckOffScreenUnchanged(const OffScreen& before) {
  // The buffers are chosen by the snapshot's flag, not the current mode, so each is compared with
  // its own copy even if the display was switched since.
  const std::uint8_t* active = before.color_active ? rezor::pc::ColorTextBuffer() : rezor::pc::MonoTextBuffer();
  const std::uint8_t* other = before.color_active ? rezor::pc::MonoTextBuffer() : rezor::pc::ColorTextBuffer();
  const std::vector<std::uint8_t>& a = before.color_active ? before.color : before.mono;
  const std::vector<std::uint8_t>& o = before.color_active ? before.mono : before.color;
  const auto n = static_cast<std::size_t>(before.visible_bytes);
  if (std::memcmp(active + n, a.data() + n, a.size() - n) != 0) {
    // memcmp has found a difference at or after n, so the search needs no bound; the offset
    // reported counts from the start of the buffer.
    std::size_t i = n;
    while (active[i] == a[i]) ++i;
    Fail("written outside the visible page", "offset " + std::to_string(i));
  }
  if (std::memcmp(other, o.data(), o.size()) != 0) Fail("written into the buffer not displayed");
}

StackDepths Depths() {
  StackDepths d;
  d.colors = rezor::ColorStackDepth();
  for (const rezor::SavedWindow* w = rezor::WindowStack; w; w = w->link) ++d.windows;
  for (const rezor::MouseStackEntry* m = rezor::MouseStack; m; m = m->below) ++d.mouse;
  return d;
}

// ---- terminal bytes --------------------------------------------------------

void TerminalBytesHost::SetInput(std::string_view data) {
  reads_.clear();
  // Times count from 0 on the clock, not from now: reads set after the clock has passed them are
  // all due at once.
  std::int64_t at = 0;
  std::size_t i = 0;
  while (i < data.size()) {
    const auto header = static_cast<std::uint8_t>(data[i++]);
    // Header 43h: the low bits give 3 + 1 = 4 bytes, the high bits index 2, a gap of 5000
    // microseconds.
    const std::size_t len = (header & 0x1F) + 1u;
    at += kGapsMicros[header >> 5];
    std::string bytes(data.substr(i, std::min(len, data.size() - i)));
    i += bytes.size();
    // A header that ends the data has no bytes and queues no read; a read cut short keeps the
    // bytes there are.
    if (!bytes.empty()) reads_.push_back({at, std::move(bytes)});
  }
}

void TerminalBytesHost::FeedDue(std::deque<rezor::pc::InputItem>& out) {
  while (!reads_.empty() && reads_.front().at_us <= micros()) {
    // The decoder gets the read's own time, not the current one, so it sees the real gaps even
    // when several reads are due together.
    decoder_.Feed(reads_.front().bytes, reads_.front().at_us, out);
    reads_.pop_front();
  }
  // Expiry comes after the feeding, so a read due at the very moment of the deadline still reaches
  // the decoder first.
  decoder_.Expire(micros(), out);
}

void TerminalBytesHost::CheckItems(const std::deque<rezor::pc::InputItem>& out, std::size_t from) const {
  for (std::size_t i = from; i < out.size(); ++i) {
    const rezor::pc::InputItem& item = out[i];
    switch (item.kind) {
      case rezor::pc::InputItem::Kind::Key:
        FUZZ_CHECK(ValidBiosKey(item.key), "key " + std::to_string(item.key));
        FUZZ_CHECK((item.shift & ~0x0E) == 0, "shift " + std::to_string(item.shift));
        break;
      case rezor::pc::InputItem::Kind::Mouse:
        // Positions are in pixels, 8 to a text cell: x runs from 0 to 632, and y to 192 with 25
        // rows.
        FUZZ_CHECK(item.x < 640 && item.x % 8 == 0, "x " + std::to_string(item.x));
        FUZZ_CHECK(item.y < rows * 8 && item.y % 8 == 0, "y " + std::to_string(item.y));
        FUZZ_CHECK((item.buttons & ~7) == 0);
        break;
      case rezor::pc::InputItem::Kind::Break:
        break;
    }
  }
}

void TerminalBytesHost::Record(const std::deque<rezor::pc::InputItem>& out, std::size_t from) {
  // saw_break_ stays set between calls, so keys of later waits are left out too.
  for (std::size_t i = from; i < out.size() && !saw_break_; ++i) {
    if (out[i].kind == rezor::pc::InputItem::Kind::Break) saw_break_ = true;
    else if (out[i].kind == rezor::pc::InputItem::Kind::Key) keys_.push_back(out[i].key);
  }
}

bool TerminalBytesHost::WaitForInput(std::int64_t timeout_us, std::deque<rezor::pc::InputItem>& out) {
  const std::size_t before = out.size();
  const std::int64_t start = micros();
  for (;;) {
    const std::size_t checked = out.size();
    FeedDue(out);
    CheckItems(out, checked);
    Record(out, checked);
    decoded_ += static_cast<int>(out.size() - checked);
    // A timeout of 0 only polls: what is due now is delivered and the clock stays put.
    if (out.size() > before || timeout_us == 0) return out.size() > before;
    // Nothing yet: the clock moves to the next read or to the decoder's quiet
    // time, whichever comes first, within the wait's limit.
    std::int64_t next = -1;
    if (!reads_.empty()) next = reads_.front().at_us;
    // A negative deadline means the decoder waits for nothing. With a read at 30000 and a deadline
    // at 25000, next becomes 25000.
    if (std::int64_t d = decoder_.Deadline(); d >= 0) next = next < 0 ? d : std::min(next, d);
    if (next < 0) {
      if (timeout_us < 0) throw rezor::pc::InputExhausted("terminal input used up");
      Advance(start + timeout_us - micros());
      return false;
    }
    // An event already overdue counts as now, so the clock is never moved backwards.
    next = std::max(next, micros());
    // An event exactly on the limit is still delivered: from 1000 with a timeout of 5000, one at
    // 6000 is handled, while one at 6001 leaves the clock at 6000 and returns false.
    if (timeout_us >= 0 && next > start + timeout_us) {
      Advance(start + timeout_us - micros());
      return false;
    }
    Advance(next - micros());
  }
}

// ---- input reader ------------------------------------------------------------

std::string Bytes::Take(std::size_t n) {
  n = std::min(n, left());
  std::string s(reinterpret_cast<const char*>(p_), n);
  p_ += n;
  return s;
}

std::string Bytes::TakeUntil(std::uint8_t terminator, std::size_t max) {
  std::string s;
  while (p_ != end_ && s.size() < max) {
    const std::uint8_t b = *p_++;
    // The terminator is consumed but not returned. Stopping at max leaves it unread: "ab;c" with
    // max 2 gives "ab", and the next call meets the ";" and returns an empty string.
    if (b == terminator) break;
    s.push_back(static_cast<char>(b));
  }
  return s;
}

}  // namespace fuzzing
