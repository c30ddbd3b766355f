// The warning bell's rhythm: each tone and each pause between two tones lasts
// SGBellLength; nothing comes before the first tone or after the last.
#include "rezor/forms/beep.h"

#include <cstdint>
#include <vector>

#include "rezor/forms/settings.h"
#include "rezor/platform/pc/host.h"
#include "tests/forms/forms_fixture.h"

namespace {

using forms_testing::FormsTest;

// A scripted host that notes when each tone starts.
class BellTimes : public rezor::pc::ScriptedHost {
 public:
  void Bell() override {
    at_ms.push_back(micros() / 1000);
    ScriptedHost::Bell();
  }
  std::vector<std::int64_t> at_ms;
};

TEST_F(FormsTest, TheBellPausesOnlyBetweenItsTones) {
  struct Case {
    std::uint8_t count;
    std::uint16_t length;
    std::vector<std::int64_t> tones_at_ms;
    std::int64_t ends_at_ms;
  } cases[] = {
      {0, 100, {}, 0},
      {1, 100, {0}, 100},
      {2, 30, {0, 60}, 90},
      {3, 50, {0, 100, 200}, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.count));
    rezor::SGBellCount = c.count;
    rezor::SGBellLength = c.length;
    BellTimes timed;
    rezor::pc::SetHost(&timed);
    rezor::Beep();
    rezor::pc::SetHost(&host);
    EXPECT_EQ(timed.at_ms, c.tones_at_ms);
    EXPECT_EQ(timed.micros(), c.ends_at_ms * 1000);
  }
  rezor::SGBellCount = 0;
}

}  // namespace
