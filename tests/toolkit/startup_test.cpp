// The toolkit's start-up composition and the exit steps it leaves on the chain.
#include "toolkit/startup.h"

#include "platform/bios.h"
#include "platform/exit_chain.h"
#include "screen/core/video.h"
#include "tests/support/machine_test.h"

namespace {

using testing_support::MachineTest;

TEST_F(MachineTest, StartupRestoresTheStartupCursorAtTheEnd) {
  pc::Bios().cursor_shape = 0x0B0C;
  rezor::StartToolkit();
  EXPECT_EQ(rezor::StartupCursor, 0x0B0C);
  rezor::HideCursor();
  EXPECT_EQ(RunToEnd([] { pc::Halt(0); }), 0);
  EXPECT_EQ(host.CursorShape(), 0x0B0C);
}

// Three layers have an exit step (mouse layer, forms, table engine); each layer's
// start-up registers its own, so the composition must not add any a second time.
TEST_F(MachineTest, StartupLeavesOneExitStepPerLayerThatHasOne) {
  ASSERT_EQ(pc::RegisteredExitSteps(), 0);
  rezor::StartToolkit();
  EXPECT_EQ(pc::RegisteredExitSteps(), 3);
}

}  // namespace
