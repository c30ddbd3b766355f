// The toolkit's start-up composition and the exit steps it leaves on the chain.
#include "rezor/toolkit/startup.h"

#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/screen/core/video.h"
#include "tests/support/machine_test.h"

namespace {

using testing_support::MachineTest;

TEST_F(MachineTest, StartupRestoresTheStartupCursorAtTheEnd) {
  rezor::pc::Bios().cursor_shape = 0x0B0C;
  rezor::StartToolkit();
  EXPECT_EQ(rezor::StartupCursor, 0x0B0C);
  rezor::HideCursor();
  EXPECT_EQ(RunToEnd([] { rezor::pc::Halt(0); }), 0);
  EXPECT_EQ(host.CursorShape(), 0x0B0C);
}

// Three layers have an exit step (mouse layer, forms, table engine); each layer's
// start-up registers its own, so the composition must not add any a second time.
TEST_F(MachineTest, StartupLeavesOneExitStepPerLayerThatHasOne) {
  ASSERT_EQ(rezor::pc::RegisteredExitSteps(), 0);
  rezor::StartToolkit();
  EXPECT_EQ(rezor::pc::RegisteredExitSteps(), 3);
}

}  // namespace
