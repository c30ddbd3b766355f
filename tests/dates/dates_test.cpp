// The start-up step that puts the BIOS tick count in step with the DOS time.
#include "rezor/dates/dates.h"

#include "rezor/platform/pc/bios.h"
#include "tests/support/machine_test.h"

namespace {

using testing_support::MachineTest;

TEST(TicksForTime, TimesOfDay) {
  struct Case {
    int h, m, s, hs;
    std::uint32_t ticks;
  } cases[] = {{0, 0, 0, 0, 0}, {0, 0, 1, 0, 18}, {1, 0, 0, 0, 65543},
               {10, 0, 0, 0, 655433}, {23, 59, 59, 99, 1573039}};
  for (const Case& c : cases)
    EXPECT_EQ(rezor::TicksForTime(c.h, c.m, c.s, c.hs), c.ticks) << c.h << ":" << c.m;
}

TEST_F(MachineTest, StartupRewritesACountThatDrifted) {
  rezor::pc::SetTimerTicks(5);
  rezor::DatesStartup();
  EXPECT_EQ(rezor::pc::TimerTicks(), rezor::TicksForTime(10, 0, 0, 0));
}

}  // namespace
