// A scripted machine with the layers a message box stands on started, and a host
// that keeps a copy of every frame it is shown (tests/support/shown_frames.h), so
// a test can look at a box while it waited for the answer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rezor/errors/country.h"
#include "rezor/errors/errors.h"
#include "rezor/msgbox/message_box.h"
#include "rezor/platform/hosts/scripted_host.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/platform/pc/video_card.h"
#include "rezor/screen/colors.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"
#include "rezor/screen/windows.h"
#include "rezor/toolkit/startup.h"
#include "tests/support/shown_frames.h"

namespace msgbox_test {

using testing_support::Snapshot;
using testing_support::SnapshotHost;

// Ticks of the virtual clock (the machine's count starts at 0: midnight), by the
// PC timer's period: 65536 / 1193180 Hz = 54925.439 microseconds.
inline std::uint32_t TicksAt(std::int64_t micros) {
  return static_cast<std::uint32_t>(static_cast<double>(micros) / 54925.439);
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rezor::pc::SetHost(&host);
    rezor::pc::PowerOn();
    StartLayers();
  }

  // The program's layers in their start-up order; the message box is order 7.
  static void StartLayers() {
    rezor::StartToolkit();
    rezor::MessageBoxStartup();
  }

  static void Backdrop() { testing_support::Backdrop(); }
  static std::vector<std::uint8_t> Screen() { return testing_support::ScreenMemory(); }

  // The last frame shown before the answer was read.
  const Snapshot& Shown() const {
    EXPECT_FALSE(host.shots.empty());
    return host.shots.back();
  }

  SnapshotHost host;
};

}  // namespace msgbox_test
