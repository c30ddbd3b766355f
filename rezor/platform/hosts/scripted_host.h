// The scripted host for tests: input is a queue of keys and mouse events, time is
// a virtual clock that moves only when the program sleeps or waits with nothing
// queued, the screen is read cell by cell, and the end of the process is an
// exception (ProgramEnded) thrown after the exit chain has run.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rezor/platform/hosts/terminal_keys.h"
#include "rezor/platform/pc/host.h"
#include "rezor/platform/pc/keys.h"

namespace rezor::pc {

struct ProgramEnded {
  int code;
};

// Thrown when the program waits for input without limit and nothing is queued.
struct InputExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedHost : public Host {
 public:
  ScriptedHost();

  // --- script ---
  // Each character as the key a US keyboard gives for it (bytes are code page 437).
  void Type(std::string_view text);
  void Press(std::uint16_t bios_key);
  void Press(std::initializer_list<std::uint16_t> keys);
  void CtrlBreak();
  // Bytes as a terminal sends them, decoded as the terminal host decodes them
  // (with their Shift, Ctrl and Alt); what waits for a quiet time (a lone ESC)
  // is settled at the end. Mouse reports count from the screen's top-left cell.
  void TerminalInput(std::string_view bytes);
  // Mouse, in screen cells (1-based). buttons: bit 0 left, 1 right, 2 middle.
  void MouseAt(int col, int row, std::uint8_t buttons = 0);
  void Click(int col, int row);  // left press and release, two events
  void RightClick(int col, int row);
  // Items queued after this arrive only when the virtual clock has moved on ms.
  void After(unsigned ms);
  bool InputPending() const { return !queue_.empty(); }
  std::size_t Pending() const { return queue_.size(); }

  // --- virtual clock ---
  std::int64_t micros() const { return now_us_; }
  void Advance(std::int64_t micros) { now_us_ += micros; }
  void SetClock(const LocalTime& t);  // local time at micros() == 0

  // --- screen (reads current screen memory) ---
  std::uint8_t Char(int col, int row) const;
  std::uint8_t Attr(int col, int row) const;
  std::string RowText(int row) const;  // 80 characters, code page 437
  std::string Text(int col, int row, int count) const;
  int CursorCol() const;  // 1-based
  int CursorRow() const;
  std::uint16_t CursorShape() const;

  // --- what the program did ---
  int bells() const { return bells_; }
  int frames() const { return frames_; }
  const Frame& last_frame() const { return last_frame_; }
  // The screen as the last frame showed it (a copy: the program may have drawn on).
  std::uint8_t FrameChar(int col, int row) const;
  std::uint8_t FrameAttr(int col, int row) const;
  std::string FrameText(int col, int row, int count) const;
  const std::vector<std::string>& kept_lines() const { return kept_; }
  bool mouse_reporting() const { return mouse_on_; }
  bool mouse_motion() const { return mouse_motion_; }
  void set_mouse_available(bool on) { mouse_available_ = on; }

  // --- Host ---
  std::int64_t MonotonicMicros() override { return now_us_; }
  LocalTime Now() override;
  bool WaitForInput(std::int64_t timeout_us, std::deque<InputItem>& out) override;
  void Present(const Frame& frame) override;
  void Sleep(std::int64_t micros) override { now_us_ += micros; }
  void Bell() override { ++bells_; }
  void SetMouseReporting(bool on, bool motion) override {
    mouse_on_ = on;
    mouse_motion_ = motion;
  }
  bool MouseAvailable() override { return mouse_available_; }
  void KeepAfterEnd(const std::vector<std::string>& lines) override { kept_ = lines; }
  [[noreturn]] void End(int code) override { throw ProgramEnded{code}; }

 private:
  struct Scripted {
    std::int64_t at_us;
    InputItem item;
  };
  void Queue(const InputItem& item);

  std::deque<Scripted> queue_;
  TerminalKeyDecoder decoder_;
  std::int64_t decoder_us_ = 0;  // the decoder's own clock: each call is quiet long after the last
  std::int64_t now_us_ = 0;
  std::int64_t script_time_us_ = 0;  // arrival time for the next queued item
  LocalTime base_{};
  int bells_ = 0;
  int frames_ = 0;
  Frame last_frame_{};
  std::vector<std::uint8_t> frame_cells_;
  std::vector<std::string> kept_;
  bool mouse_on_ = false, mouse_motion_ = false, mouse_available_ = true;
};

}  // namespace rezor::pc
