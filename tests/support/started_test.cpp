// StartedTest's start-up, apart from the machine fixture so that the platform's
// tests link the platform alone and every other layer's tests the toolkit.
#include "rezor/toolkit/startup.h"
#include "tests/support/machine_test.h"

namespace testing_support {

void StartedTest::SetUp() {
  MachineTest::SetUp();
  rezor::StartToolkit();
}

}  // namespace testing_support
