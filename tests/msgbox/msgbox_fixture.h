// A scripted machine with the layers a message box stands on started, and a host
// that keeps a copy of every frame it is shown, so a test can look at a box while
// it waited for the answer (frames are shown only when the program waits).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "errors/country.h"
#include "errors/errors.h"
#include "msgbox/message_box.h"
#include "platform/machine.h"
#include "platform/scripted_host.h"
#include "platform/video_card.h"
#include "screen/colors.h"
#include "screen/core/video.h"
#include "screen/mouse.h"
#include "screen/windows.h"
#include "toolkit/startup.h"

namespace msgbox_test {

// One shown frame: the cells (character, attribute), the cursor and the time.
struct Snapshot {
  std::vector<std::uint8_t> cells;
  std::uint16_t cursor_shape = 0;
  std::int64_t micros = 0;

  std::uint8_t Char(int col, int row) const { return cells[Offset(col, row)]; }
  std::uint8_t Attr(int col, int row) const { return cells[Offset(col, row) + 1]; }
  std::string Text(int col, int row, int count) const {
    std::string s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>(Char(col + i, row)));
    return s;
  }
  static std::size_t Offset(int col, int row) {
    return static_cast<std::size_t>((row - 1) * pc::kBytesPerRow + (col - 1) * 2);
  }
};

class SnapshotHost : public pc::ScriptedHost {
 public:
  void Present(const pc::Frame& frame) override {
    ScriptedHost::Present(frame);
    Snapshot s;
    s.cells.assign(frame.cells, frame.cells + frame.rows * pc::kBytesPerRow);
    s.cursor_shape = frame.cursor_shape;
    s.micros = micros();
    shots.push_back(std::move(s));
  }
  std::vector<Snapshot> shots;
};

// Ticks of the virtual clock (the machine's count starts at 0: midnight).
inline std::uint32_t TicksAt(std::int64_t micros) {
  return static_cast<std::uint32_t>(micros * 1193180 / (65536LL * 1000000));
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::SetHost(&host);
    pc::PowerOn();
    StartLayers();
  }

  // The program's layers in their start-up order; the message box is order 7.
  static void StartLayers() {
    rezor::StartToolkit();
    rezor::MessageBoxStartup();
  }

  // A screen where every cell differs from its neighbours, so that a cell left
  // changed or put back in the wrong place shows.
  static void Backdrop() {
    for (int row = 1; row <= rezor::ScreenRows(); ++row) {
      std::string text;
      for (int col = 1; col <= 80; ++col) text.push_back(static_cast<char>('!' + (col * 7 + row * 3) % 90));
      rezor::PutText(text, row, 1, static_cast<std::uint8_t>(0x10 + (row * 5) % 0x60));
    }
  }

  static std::vector<std::uint8_t> Screen() {
    const std::uint8_t* p = pc::ActiveTextBuffer();
    return {p, p + rezor::ScreenRows() * pc::kBytesPerRow};
  }

  // The last frame shown before the answer was read.
  const Snapshot& Shown() const {
    EXPECT_FALSE(host.shots.empty());
    return host.shots.back();
  }

  SnapshotHost host;
};

// The program's exit question, with the colours and title the program sets.
class ExitQuestionTest : public MessageBoxTest {
 protected:
  void SetUp() override {
    MessageBoxTest::SetUp();
    rezor::SetColors(15, 4, 15, 4);
    rezor::SetButtonColors(15, 4, 14, 2);
    rezor::SetMessageColors(15, 4, 15, 4);
    rezor::SetMessageTitle(17, 130, "\xB5 IMPORTANT! \xC6");
  }
  static std::uint8_t Ask() {
    return rezor::MessageBox(";Are you sure you want to exit?CENTERTEXT", "BUTTONS=YES NO");
  }
};

}  // namespace msgbox_test
