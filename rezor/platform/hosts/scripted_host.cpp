// The scripted host. Queued items carry the virtual time they arrive at; waiting
// with nothing due moves the clock to the next arrival (or to the end of a bounded
// wait), so tests of time-outs run in no real time at all.
#include "rezor/platform/hosts/scripted_host.h"

#include <algorithm>

#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/video_card.h"

namespace rezor::pc {

ScriptedHost::ScriptedHost() {
  base_.year = 2025;
  base_.month = 3;
  base_.day = 14;
  base_.hour = 10;
  // 14 March 2025 is a Friday, so weekdays count from Sunday as 0. Nothing derives this field from
  // the date, so the two must be kept in step by hand.
  base_.weekday = 5;
}

// Stamps an item no earlier than the present. While the clock only moves forward, arrival times
// never decrease along the queue, which lets WaitForInput look at the front alone.
void ScriptedHost::Queue(const InputItem& item) {
  queue_.push_back({std::max(script_time_us_, now_us_), item});
}

void ScriptedHost::Type(std::string_view text) {
  // The cast keeps bytes from 128 up positive where char is signed.
  for (char c : text) Press(KeyForChar(static_cast<std::uint8_t>(c)));
}

void ScriptedHost::Press(std::uint16_t bios_key) {
  InputItem item;
  item.kind = InputItem::Kind::Key;
  item.key = bios_key;
  Queue(item);
}

void ScriptedHost::Press(std::initializer_list<std::uint16_t> keys) {
  for (std::uint16_t k : keys) Press(k);
}

void ScriptedHost::CtrlBreak() {
  InputItem item;
  item.kind = InputItem::Kind::Break;
  Queue(item);
}

// The decoder runs on a clock of its own, moved a second before and after the bytes, so Expire can
// settle a lone ESC while the program's virtual time stands still.
void ScriptedHost::TerminalInput(std::string_view bytes) {
  std::deque<InputItem> items;
  decoder_us_ += 1000000;
  decoder_.Feed(bytes, decoder_us_, items);
  decoder_us_ += 1000000;
  decoder_.Expire(decoder_us_, items);
  for (const InputItem& item : items) Queue(item);
}

void ScriptedHost::MouseAt(int col, int row, std::uint8_t buttons) {
  InputItem item;
  item.kind = InputItem::Kind::Mouse;
  item.buttons = buttons;
  item.x = static_cast<std::uint16_t>((col - 1) * 8);
  item.y = static_cast<std::uint16_t>((row - 1) * 8);
  Queue(item);
}

void ScriptedHost::Click(int col, int row) {
  MouseAt(col, row, 1);
  MouseAt(col, row, 0);
}

void ScriptedHost::RightClick(int col, int row) {
  MouseAt(col, row, 2);
  MouseAt(col, row, 0);
}

// Delays add up without moving the clock: at time 0, After(100) twice makes the next item due at
// 200 ms.
void ScriptedHost::After(unsigned ms) {
  script_time_us_ = std::max(script_time_us_, now_us_) + static_cast<std::int64_t>(ms) * 1000;
}

void ScriptedHost::SetClock(const LocalTime& t) { base_ = t; }

LocalTime ScriptedHost::Now() {
  // Local time moves with the virtual clock; the date is kept (tests stay short).
  LocalTime t = base_;
  // Worked in hundredths: 10:00:00.00 is 3600000, and 1500000 µs add 150, giving 10:00:01.50.
  std::int64_t cs = (((t.hour * 60LL + t.minute) * 60 + t.second) * 100 + t.hundredths) +
                    now_us_ / 10000;
  // Past midnight the time wraps to 0:00 and the day stays.
  cs %= 24LL * 3600 * 100;
  t.hundredths = static_cast<int>(cs % 100);
  t.second = static_cast<int>(cs / 100 % 60);
  t.minute = static_cast<int>(cs / 6000 % 60);
  t.hour = static_cast<int>(cs / 360000);
  return t;
}

// A zero timeout only polls, a negative one waits without limit. Items the caller left in out also
// make the first return true.
bool ScriptedHost::WaitForInput(std::int64_t timeout_us, std::deque<InputItem>& out) {
  auto deliver_due = [&] {
    bool any = false;
    while (!queue_.empty() && queue_.front().at_us <= now_us_) {
      out.push_back(queue_.front().item);
      queue_.pop_front();
      any = true;
    }
    return any;
  };
  if (deliver_due() || timeout_us == 0) return !out.empty();
  if (queue_.empty()) {
    if (timeout_us < 0) throw InputExhausted("waiting for input, none queued");
    now_us_ += timeout_us;
    return false;
  }
  std::int64_t next = queue_.front().at_us;
  // An item due exactly at the limit is still delivered. With one due at 500 ms, a 200 ms wait
  // from 0 returns false with the clock at 200 ms.
  if (timeout_us >= 0 && next > now_us_ + timeout_us) {
    now_us_ += timeout_us;
    return false;
  }
  now_us_ = next;
  return deliver_due();
}

void ScriptedHost::Present(const Frame& frame) {
  ++frames_;
  last_frame_ = frame;
  frame_cells_.assign(frame.cells, frame.cells + frame.rows * kBytesPerRow);
  // The copied struct still points at the caller's cells, so it is redirected to the host's own
  // copy.
  last_frame_.cells = frame_cells_.data();
}

// Cells are character and attribute pairs: column 3 of row 2 is at kBytesPerRow + 4. Before the
// first Present the copy is empty and at() throws.
std::uint8_t ScriptedHost::FrameChar(int col, int row) const {
  return frame_cells_.at(static_cast<std::size_t>((row - 1) * kBytesPerRow + (col - 1) * 2));
}

std::uint8_t ScriptedHost::FrameAttr(int col, int row) const {
  return frame_cells_.at(static_cast<std::size_t>((row - 1) * kBytesPerRow + (col - 1) * 2 + 1));
}

std::string ScriptedHost::FrameText(int col, int row, int count) const {
  std::string s;
  for (int i = 0; i < count; ++i)
    s.push_back(static_cast<char>(frame_cells_.at(
        static_cast<std::size_t>((row - 1) * kBytesPerRow + (col - 1 + i) * 2))));
  return s;
}

// Reads live screen memory, so it also shows drawing not yet presented.
std::uint8_t ScriptedHost::Char(int col, int row) const {
  return ActiveTextBuffer()[(row - 1) * kBytesPerRow + (col - 1) * 2];
}

std::uint8_t ScriptedHost::Attr(int col, int row) const {
  return ActiveTextBuffer()[(row - 1) * kBytesPerRow + (col - 1) * 2 + 1];
}

std::string ScriptedHost::Text(int col, int row, int count) const {
  std::string s;
  for (int i = 0; i < count; ++i) {
    int offset = (row - 1) * kBytesPerRow + (col - 1 + i) * 2;
    s.push_back(static_cast<char>(ActiveTextBuffer()[offset]));
  }
  return s;
}

std::string ScriptedHost::RowText(int row) const { return Text(1, row, kColumns); }

int ScriptedHost::CursorCol() const { return CursorColumn() + 1; }
// Without pc:: the name would find this member and recurse.
int ScriptedHost::CursorRow() const { return pc::CursorRow() + 1; }
std::uint16_t ScriptedHost::CursorShape() const { return Bios().cursor_shape; }

}  // namespace rezor::pc
