// Keys as the toolkit reads them: one byte per read, extended keys in two.
#include "rezor/screen/core/keyboard.h"

#include <algorithm>
#include <optional>

#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/bios_keyboard.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/machine.h"
#include "tests/support/machine_test.h"

namespace {

using testing_support::MachineTest;
using testing_support::StartedTest;

TEST_F(MachineTest, ExtendedKeyIsTwoReadsWithKeyReadyBetween) {
  host.Press(rezor::pc::F1);
  EXPECT_EQ(rezor::WaitKey(), 0);
  EXPECT_EQ(rezor::pc::BiosKeyCount(), 0);
  EXPECT_TRUE(rezor::KeyReady());
  EXPECT_EQ(rezor::WaitKey(), 0x3B);
  EXPECT_FALSE(rezor::ExtendedPending);
}

TEST_F(MachineTest, OrdinaryKeysAreOneByte) {
  struct Case {
    std::uint16_t key;
    std::uint8_t byte;
  } cases[] = {{rezor::pc::Enter, 13}, {rezor::pc::Esc, 27}, {rezor::pc::Tab, 9}, {rezor::pc::KeyForChar('a'), 'a'},
               {rezor::pc::CtrlC, 3}, {0x0000, 3}};
  for (const Case& c : cases) {
    host.Press(c.key);
    EXPECT_EQ(rezor::WaitKey(), c.byte) << std::hex << c.key;
    EXPECT_FALSE(rezor::ExtendedPending);
  }
}

TEST_F(MachineTest, KeyReadyOnEmptyBufferIsFalseAndRemovesNothing) {
  EXPECT_FALSE(rezor::KeyReady());
  host.Type("x");
  EXPECT_TRUE(rezor::KeyReady());
  EXPECT_TRUE(rezor::KeyReady());
  EXPECT_EQ(rezor::WaitKey(), 'x');
}

TEST_F(MachineTest, TypeAheadBeyondTheBiosBufferIsKept) {
  std::string text(40, 'k');
  text += "end";
  host.Type(text);
  std::string got;
  for (std::size_t i = 0; i < text.size(); ++i) got.push_back(static_cast<char>(rezor::WaitKey()));
  EXPECT_EQ(got, text);
}

TEST_F(MachineTest, WaitingWithNothingQueuedIsReported) {
  EXPECT_THROW(rezor::WaitKey(), rezor::pc::InputExhausted);
}

std::string g_trace;
void StepA() { g_trace += "A"; }
void StepB() { g_trace += "B"; }

TEST_F(StartedTest, CtrlBreakAtAKeyWaitEndsWith255AfterTheExitSteps) {
  g_trace.clear();
  rezor::pc::RegisterExitStep(StepA);
  rezor::pc::RegisterExitStep(StepB);
  host.Type("ab");
  host.CtrlBreak();
  int code = RunToEnd([] {
    for (;;) rezor::WaitKey();
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(g_trace, "BA");
  EXPECT_EQ(rezor::pc::BiosKeyCount(), 0);
  // "^C" and a line end echoed at the cursor (top left at start).
  EXPECT_EQ(host.Text(1, 1, 2), "^C");
  EXPECT_EQ(host.CursorRow(), 2);
  EXPECT_EQ(host.CursorCol(), 1);
}

// A Ctrl-Break is noted when it arrives, however many keys wait before it: like
// the PC's keyboard interrupt it drops what was typed ahead, so the next read
// ends the program. Keys read before it arrived were read.
TEST_F(StartedTest, CtrlBreakIsNotedWhenItArrivesWhateverWaitsBeforeIt) {
  struct Case {
    const char* what;
    int keys_read_first;  // typed and read before the burst arrives
    int waiting;          // typed after those, in the BIOS buffer unread
    int before, after;    // keys of the burst before and after the Break
  } cases[] = {
      {"behind 40 keys", 0, 0, 40, 0},
      {"behind exactly a full buffer", 0, 0, 16, 0},
      {"in the middle of a burst", 0, 0, 20, 20},
      {"after two keys were read", 2, 0, 40, 0},
      {"behind keys already in the BIOS buffer", 1, 5, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PowerOnAgain(false);
    host.Type(std::string(static_cast<std::size_t>(c.keys_read_first), 'r'));
    host.Type(std::string(static_cast<std::size_t>(c.waiting), 'w'));
    host.After(100);
    host.Type(std::string(static_cast<std::size_t>(c.before), 'b'));
    host.CtrlBreak();
    host.Type(std::string(static_cast<std::size_t>(c.after), 'a'));
    // Before the next read: the burst has arrived; of what came before the
    // Break only its 0000h is left, in front of the keys typed after it, with
    // Ctrl held in the flags.
    for (int i = 0; i < c.keys_read_first; ++i) EXPECT_EQ(rezor::WaitKey(), 'r');
    rezor::pc::PumpInput();
    EXPECT_EQ(rezor::pc::BiosKeyCount(), c.waiting);
    host.Advance(100000);
    rezor::pc::PumpInput();
    EXPECT_EQ(rezor::pc::BiosKeyCount(), 1 + std::min(c.after, rezor::pc::kBiosKeyBufferSize - 1));
    EXPECT_EQ(rezor::pc::BiosKeyAvailable(), std::optional<std::uint16_t>(0x0000));
    EXPECT_TRUE(rezor::pc::CtrlBreakNoted());
    EXPECT_EQ(rezor::pc::Bios().keyboard_flags & rezor::pc::kShiftKeyBits, rezor::pc::kCtrlKey);
    int read = c.keys_read_first;
    int code = RunToEnd([&] {
      for (;;) {
        rezor::WaitKey();
        ++read;
      }
    });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(read, c.keys_read_first);
    EXPECT_EQ(rezor::pc::BiosKeyCount(), 0);
  }
}

}  // namespace
