// For the tests that look at a box while it waited for its answer: a scripted
// host that keeps a copy of every frame it is shown (frames are shown only when
// the program waits), a screen where every cell differs from its neighbours, and
// the screen memory as it stands. Header only; a test that uses it links the
// toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rezor/platform/hosts/scripted_host.h"
#include "rezor/platform/pc/video_card.h"
#include "rezor/screen/core/video.h"

namespace testing_support {

// One shown frame: the cells (character, attribute), the cursor and the time.
struct Snapshot {
  std::vector<std::uint8_t> cells;
  std::uint16_t cursor_shape = 0;
  std::int64_t micros = 0;
  rezor::pc::ViewHints hints;  // the active box and the focus point, 0-based

  std::uint8_t Char(int col, int row) const { return cells[Offset(col, row)]; }
  std::uint8_t Attr(int col, int row) const { return cells[Offset(col, row) + 1]; }
  std::string Text(int col, int row, int count) const {
    std::string s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>(Char(col + i, row)));
    return s;
  }
  static std::size_t Offset(int col, int row) {
    return static_cast<std::size_t>((row - 1) * rezor::pc::kBytesPerRow + (col - 1) * 2);
  }
};

class SnapshotHost : public rezor::pc::ScriptedHost {
 public:
  void Present(const rezor::pc::Frame& frame) override {
    ScriptedHost::Present(frame);
    Snapshot s;
    s.cells.assign(frame.cells, frame.cells + frame.rows * rezor::pc::kBytesPerRow);
    s.cursor_shape = frame.cursor_shape;
    s.hints = frame.hints;
    s.micros = micros();
    shots.push_back(std::move(s));
  }
  std::vector<Snapshot> shots;
};

// A screen where every cell differs from its neighbours, so that a cell left
// changed or put back in the wrong place shows.
inline void Backdrop() {
  for (int row = 1; row <= rezor::ScreenRows(); ++row) {
    std::string text;
    for (int col = 1; col <= 80; ++col) text.push_back(static_cast<char>('!' + (col * 7 + row * 3) % 90));
    rezor::PutText(text, row, 1, static_cast<std::uint8_t>(0x10 + (row * 5) % 0x60));
  }
}

// The active screen memory, every row the screen has.
inline std::vector<std::uint8_t> ScreenMemory() {
  const std::uint8_t* p = rezor::pc::ActiveTextBuffer();
  return {p, p + rezor::ScreenRows() * rezor::pc::kBytesPerRow};
}

}  // namespace testing_support
