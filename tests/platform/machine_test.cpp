// The emulated PC's own services: heap budget, exit chain, timer, idle rule,
// console output, BIOS answers, mouse driver.
#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/bios_keyboard.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/platform/pc/mouse_driver.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/platform/pc/video_card.h"
#include "tests/support/machine_test.h"

namespace {

using testing_support::MachineTest;

// A request is charged at its rounded size: 10 bytes take 16 of the 64, which leaves 48. The
// budget goes down with each block and comes back as blocks are freed.
TEST_F(MachineTest, HeapBudgetCountsBlocksInGranules) {
  rezor::pc::SetHeapBudget(64);
  EXPECT_EQ(rezor::pc::MaxAvail(), 64u);
  void* a = rezor::pc::GetMem(10);  // 16 bytes
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(rezor::pc::MaxAvail(), 48u);
  // One byte more than the 48 left gives null and must take nothing, or the request for exactly 48
  // below would fail too.
  EXPECT_EQ(rezor::pc::GetMem(49), nullptr);
  void* b = rezor::pc::GetMem(48);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(rezor::pc::MaxAvail(), 0u);
  // The size given back is the size asked for, 10, yet 16 bytes return, so freeing has to round
  // the same way as GetMem.
  rezor::pc::FreeMem(a, 10);
  EXPECT_EQ(rezor::pc::MaxAvail(), 16u);
  rezor::pc::FreeMem(b, 48);
  EXPECT_EQ(rezor::pc::MemAvail(), 64u);
}

TEST_F(MachineTest, HeapNewRefusesWhatDoesNotFit) {
  struct Big {
    char bytes[100];
  };
  // Big has 100 bytes, which round up to 104: a budget of 96 is refused and 104 is just enough.
  rezor::pc::SetHeapBudget(96);
  EXPECT_EQ(rezor::pc::New<Big>(), nullptr);
  rezor::pc::SetHeapBudget(104);
  Big* b = rezor::pc::New<Big>();
  ASSERT_NE(b, nullptr);
  rezor::pc::Delete(b);
  EXPECT_EQ(rezor::pc::HeapInUse(), 0u);
}

std::string g_trace;
void One() { g_trace += "1"; }
void Two() { g_trace += "2"; }
// The trace is written before Halt because control does not come back from it.
void HaltsWith7() {
  g_trace += "H";
  rezor::pc::Halt(7);
}

TEST_F(MachineTest, ExitStepsRunNewestFirst) {
  g_trace.clear();
  rezor::pc::RegisterExitStep(One);
  rezor::pc::RegisterExitStep(Two);
  // The exit code keeps only the low byte, so 0x1234 ends as 0x34.
  EXPECT_EQ(RunToEnd([] { rezor::pc::Halt(0x1234); }), 0x34);
  EXPECT_EQ(g_trace, "21");
  EXPECT_EQ(rezor::pc::RegisteredExitSteps(), 0);
}

TEST_F(MachineTest, HaltInsideAnExitStepRunsOnlyTheRestAndItsCodeWins) {
  g_trace.clear();
  rezor::pc::RegisterExitStep(One);
  rezor::pc::RegisterExitStep(HaltsWith7);
  rezor::pc::RegisterExitStep(Two);
  // Two runs first, then HaltsWith7 replaces code 0 with 7. The chain goes on with One and does
  // not run the halting step again.
  EXPECT_EQ(RunToEnd([] { rezor::pc::Halt(0); }), 7);
  EXPECT_EQ(g_trace, "2H1");
}

TEST_F(MachineTest, TimerTicksFollowTheClock) {
  // 10:00:00 local: 36000 s x 18.2065 ticks = 655433.35, so 655433.
  std::uint32_t start = rezor::pc::TimerTicks();
  EXPECT_EQ(start, 655433u);
  host.Advance(1000000);  // one second: 18 or 19 ticks
  std::uint32_t later = rezor::pc::TimerTicks();
  EXPECT_GE(later - start, 18u);
  EXPECT_LE(later - start, 19u);
  rezor::pc::SetTimerTicks(100);
  EXPECT_EQ(rezor::pc::TimerTicks(), 100u);
  // A tick lasts about 54.9 ms, so 55 ms moves the count that was just set by one.
  host.Advance(55000);
  EXPECT_EQ(rezor::pc::TimerTicks(), 101u);
}

TEST_F(MachineTest, TimerWrapsAtMidnight) {
  // This is the last tick of the day. 60 ms is more than one tick and less than two, so the count
  // lands exactly on 0.
  rezor::pc::SetTimerTicks(rezor::pc::kTicksPerDay - 1);
  host.Advance(60000);
  EXPECT_EQ(rezor::pc::TimerTicks(), 0u);
}

TEST_F(MachineTest, RepeatedEmptyPollWaitsOnlyToTheNextTickWhenTimed) {
  // A timing loop: read the clock, poll. It must see the clock move and end.
  std::uint32_t start = rezor::pc::TimerTicks();
  int polls = 0;
  while (rezor::pc::TimerTicks() < start + 3) {
    EXPECT_FALSE(rezor::pc::KeyPressed());
    // The cap makes a clock that never moves fail the test instead of hanging it.
    ASSERT_LT(++polls, 100);
  }
  EXPECT_LE(polls, 5);  // one wake-up per tick, not a busy loop
}

TEST_F(MachineTest, RepeatedUntimedEmptyPollWaitsForInput) {
  EXPECT_FALSE(rezor::pc::KeyPressed());  // the first empty poll only looks
  // No clock read came between the two polls, so the second one waits for a key. With nothing
  // queued, the host ends that wait by throwing.
  EXPECT_THROW(rezor::pc::KeyPressed(), rezor::pc::InputExhausted);
}

TEST_F(MachineTest, DiscardingKeysDoesNotWait) {
  host.Type("ab");
  while (rezor::pc::KeyPressed()) rezor::pc::ReadKey();  // ends on the first empty poll
  EXPECT_FALSE(host.InputPending());
}

TEST_F(MachineTest, KeysQueuedLaterArriveWhenTheClockGetsThere) {
  host.After(500);
  host.Type("z");
  std::int64_t before = host.micros();
  // The read has to move the clock through the 500 ms delay itself, hence the 500000 microseconds
  // checked below.
  EXPECT_EQ(rezor::pc::ReadKey(), 'z');
  EXPECT_GE(host.micros() - before, 500000);
}

TEST_F(MachineTest, AFrameIsPresentedWhenTheProgramWaits) {
  int before = host.frames();
  host.Type("q");
  // The character goes straight into the text buffer, so the host sees it only once a frame is
  // presented.
  rezor::pc::ColorTextBuffer()[0] = 'W';
  EXPECT_EQ(rezor::pc::ReadKey(), 'q');
  rezor::pc::Delay(10);
  EXPECT_GT(host.frames(), before);
  EXPECT_EQ(host.last_frame().cells[0], 'W');
}

TEST_F(MachineTest, ConsoleOutputWrapsAndScrollsInsideTheWindow) {
  rezor::pc::TextLayerStartup();
  rezor::pc::SetWindow(1, 1, 10, 3);
  rezor::pc::TextAttr = 0x1E;
  // Four lines in a window of three rows scroll it once: line2 becomes the top row and line4 the
  // bottom one.
  rezor::pc::ConsoleWrite("line1\r\nline2\r\nline3\r\nline4");
  EXPECT_EQ(host.Text(1, 1, 5), "line2");
  EXPECT_EQ(host.Text(1, 3, 5), "line4");
  EXPECT_EQ(host.Attr(1, 3), 0x1E);
  EXPECT_EQ(host.Char(1, 4), ' ');  // below the window: untouched
  rezor::pc::ConsoleWrite("\x07");
  EXPECT_EQ(host.bells(), 1);
  // The window is 10 columns wide, so "a" and "b" fill columns 9 and 10 and "c" starts row 2.
  rezor::pc::GotoXY(9, 1);
  rezor::pc::ConsoleWrite("abc");  // wraps at the window's right edge
  EXPECT_EQ(host.Text(9, 1, 2), "ab");
  EXPECT_EQ(host.Char(1, 2), 'c');
}

TEST_F(MachineTest, WindowRulesOfTheTextLayer) {
  // Columns 5 to 20 and rows 5 to 10 make a window of 16 by 6. GotoXY and WhereX count from 1
  // inside it, so (16, 6) is its last cell, while CursorColumn counts from 0 on the screen: 5 + 16
  // - 2 = 19.
  rezor::pc::SetWindow(5, 5, 20, 10);
  rezor::pc::SetWindow(30, 5, 20, 10);  // corners out of order: ignored
  rezor::pc::SetWindow(1, 1, 81, 25);   // off the screen: ignored
  EXPECT_EQ(rezor::pc::CurrentWindow().left, 5);
  rezor::pc::GotoXY(17, 1);  // outside: ignored
  EXPECT_EQ(rezor::pc::WhereX(), 1);
  rezor::pc::GotoXY(16, 6);
  EXPECT_EQ(rezor::pc::WhereX(), 16);
  EXPECT_EQ(rezor::pc::WhereY(), 6);
  EXPECT_EQ(rezor::pc::CursorColumn(), 19);
}

TEST_F(MachineTest, StartupAttributeIsTheCellUnderTheCursorWithoutBlink) {
  // Byte 1 is the attribute of the first cell. Dropping the blink bit, 0x80, turns 0x9F into 0x1F.
  rezor::pc::ColorTextBuffer()[1] = 0x9F;
  rezor::pc::TextLayerStartup();
  EXPECT_EQ(rezor::pc::TextAttr, 0x1F);
}

TEST_F(MachineTest, VideoBiosAnswersAsAColourVga) {
  rezor::pc::Registers r;
  r.ax = 0x1A00;
  rezor::pc::Int10h(r);
  EXPECT_EQ(r.al(), 0x1A);
  EXPECT_EQ(r.bl(), 0x08);
  r = {};
  r.ax = 0x1200;
  r.bx = 0x0010;
  // CX is preset so that a call that leaves it alone can be told from one that answers.
  r.cx = 0xFFFF;
  rezor::pc::Int10h(r);
  EXPECT_EQ(r.bh(), 0);
  EXPECT_EQ(r.bl(), 0x03);
  EXPECT_NE(r.cx, 0xFFFF);
  std::uint8_t buffer[4];
  r = {};
  r.ax = 0xFE00;
  r.es_di = buffer;
  rezor::pc::Int10h(r);
  EXPECT_EQ(r.es_di, buffer);  // no multitasker
  EXPECT_TRUE(rezor::pc::InPort(0x3DA) & 0x08);
}

std::uint16_t g_mask, g_buttons, g_x, g_y;
int g_calls;
// Keeps only the latest report and counts the calls; a test sets g_calls to 0 before it relies on
// the count.
void Handler(std::uint16_t mask, std::uint16_t buttons, std::uint16_t x, std::uint16_t y) {
  g_mask = mask;
  g_buttons = buttons;
  g_x = x;
  g_y = y;
  ++g_calls;
}

TEST_F(MachineTest, MouseDriverCallsTheHandlerOncePerPoll) {
  ASSERT_EQ(rezor::pc::MouseReset(), 0xFFFF);
  rezor::pc::MouseHandler h = Handler;
  std::uint16_t mask = 0x7F;
  // The arguments work both ways: the new handler goes in and the previous one, here none, comes
  // back in h.
  rezor::pc::MouseSwapHandler(h, mask);
  EXPECT_EQ(h, nullptr);
  EXPECT_TRUE(host.mouse_reporting());
  g_calls = 0;
  // A click queues a press and a release, and each PumpInput below delivers one of them.
  host.Click(11, 4);
  rezor::pc::PumpInput();
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_mask, rezor::pc::kLeftDown | rezor::pc::kMouseMoved);
  // The handler gets positions in steps of 8 per cell, from 0: (11 - 1) * 8 = 80 and (4 - 1) * 8 =
  // 24.
  EXPECT_EQ(g_x, 80);
  EXPECT_EQ(g_y, 24);
  rezor::pc::PumpInput();
  EXPECT_EQ(g_calls, 2);
  EXPECT_EQ(g_mask, rezor::pc::kLeftUp);
  EXPECT_EQ(g_buttons, 0);
}

TEST_F(MachineTest, MousePointerFlipsTheAttributeWhileShown) {
  ASSERT_EQ(rezor::pc::MouseReset(), 0xFFFF);
  rezor::pc::MouseShowPointer();
  EXPECT_EQ(rezor::pc::MousePointerCounter(), 0);
  EXPECT_EQ(host.Attr(41, 13), 0x07);  // nothing drawn before the first report
  host.MouseAt(3, 2);
  rezor::pc::PumpInput();
  // The pointer is drawn by flipping attribute bits: 0x07 ^ 0x77 = 0x70. Hiding it must bring 0x07
  // back.
  EXPECT_EQ(host.Attr(3, 2), 0x07 ^ 0x77);
  rezor::pc::MouseHidePointer();
  EXPECT_EQ(host.Attr(3, 2), 0x07);
  EXPECT_FALSE(host.mouse_reporting());
}

}  // namespace

namespace {

TEST_F(MachineTest, InputKeepsItsOrderAcrossKeysAndMouseReports) {
  ASSERT_EQ(rezor::pc::MouseReset(), 0xFFFF);
  rezor::pc::MouseHandler h = Handler;
  std::uint16_t mask = 0x7F;
  rezor::pc::MouseSwapHandler(h, mask);
  g_calls = 0;
  host.Type("a");
  host.Click(5, 5);
  host.Type("b");
  // The queue holds "a", the press, the release and "b", in that order.
  rezor::pc::PumpInput();
  EXPECT_EQ(g_calls, 0);  // the press waits behind the key typed before it
  EXPECT_EQ(rezor::pc::ReadKey(), 'a');
  EXPECT_EQ(g_calls, 1);  // reading the key let the press through
  EXPECT_EQ(rezor::pc::BiosKeyCount(), 0);  // and "b" waits behind the release
  rezor::pc::PumpInput();
  EXPECT_EQ(g_calls, 2);
  EXPECT_EQ(g_mask, rezor::pc::kLeftUp);
  EXPECT_EQ(rezor::pc::ReadKey(), 'b');
}

}  // namespace

namespace {

// Foreground 20 is 16 + 4: colour 4 plus the blink bit, so 0x17 becomes 0x94, and a later plain 4
// clears blink again. A background keeps only its low three bits, so 15 gives 7, and it leaves
// blink as it was: 0x8E with 1 becomes 0x9E.
TEST(TextColours, SetForegroundAndBackground) {
  struct Case {
    std::uint8_t before;
    int fg, bg;  // -1: not set
    std::uint8_t after;
  } cases[] = {{0x07, 4, -1, 0x04}, {0x17, 20, -1, 0x94}, {0x94, 4, -1, 0x14},
               {0x07, -1, 15, 0x77}, {0x8E, -1, 1, 0x9E}, {0x70, 14, 15, 0x7E}};
  for (const Case& c : cases) {
    rezor::pc::TextAttr = c.before;
    if (c.fg >= 0) rezor::pc::TextColor(static_cast<unsigned>(c.fg));
    if (c.bg >= 0) rezor::pc::TextBackground(static_cast<unsigned>(c.bg));
    // The cast prints the attribute as a number; a std::uint8_t would be streamed as a character.
    EXPECT_EQ(rezor::pc::TextAttr, c.after) << int(c.before) << " " << c.fg << " " << c.bg;
  }
}

}  // namespace
