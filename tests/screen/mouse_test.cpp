// The mouse layer on the scripted host: region hits read like keys, button masks,
// double clicks on the virtual clock, stacked region lists, the pointer guard, and
// the keyboard-only behaviour without a driver.
#include "rezor/screen/mouse.h"

#include <functional>
#include <string>
#include <vector>

#include "rezor/errors/errors.h"
#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/platform/pc/keys.h"
#include "rezor/platform/pc/mouse_driver.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/core/keyboard.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/screen/core/video.h"
#include "rezor/toolkit/startup.h"
#include "tests/screen/layer_setup.h"
#include "tests/support/machine_test.h"

namespace {

using rezor::InputEvent;

// Scripts mouse reports and keys on the virtual host, lets the mouse layer turn them into
// InputEvents, and checks the events together with the layer's global state. A region counts only
// after it is added and the list is activated, so tests add, activate, queue input and then drain
// it. Deactivating an active list frees it and hides the pointer, which lets table-driven tests
// start each case empty. Heap budgets, a foreign handler and a machine without a driver cover the
// failure paths.
class MouseTest : public testing_support::StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    testing_support::StartMouseLayer();
  }

  // Every event WaitInput delivers until the script runs out.
  static std::vector<InputEvent> Drain() {
    std::vector<InputEvent> events;
    try {
      // The loop has no end test of its own: WaitInput throws InputExhausted once the script is
      // used up, and that ends the drain.
      for (;;) {
        // A new event for each read, because a key leaves the mouse fields untouched and a reused
        // one would carry over an earlier hit.
        InputEvent e;
        rezor::WaitInput(e);
        events.push_back(e);
      }
    } catch (const rezor::pc::InputExhausted&) {
    }
    return events;
  }

  // Polls until the host's queue is empty (the last report reaches the driver).
  void DeliverAll() {
    while (host.InputPending()) rezor::InputReady();
  }
};

// Arguments of one AddMouseRegion call. Columns and rows count from 1, and the mask holds the
// button events the region accepts.
struct Region {
  std::uint8_t left, top, right;
  std::int16_t bottom, code;
  std::uint8_t mask;
};

// The order of the vector matters: where regions overlap, the one added last takes the hit.
void AddRegions(const std::vector<Region>& regions) {
  for (const Region& r : regions)
    rezor::AddMouseRegion(r.left, r.top, r.right, r.bottom, r.code, r.mask);
}

TEST_F(MouseTest, StartupFindsTheDriverAndKeepsThePointerOnTheTextRows) {
  EXPECT_TRUE(rezor::MousePresent);
  // The counter follows the driver's convention: 0 means shown, anything below means hidden.
  EXPECT_EQ(rezor::MouseShowCounter, -1);
  EXPECT_FALSE(rezor::MouseVisible);
  EXPECT_EQ(rezor::pc::MousePointerCounter(), -1);
  EXPECT_NE(rezor::PointerGuard.before, nullptr);
  EXPECT_NE(rezor::PointerGuard.hide_one_level, nullptr);
  // Row 40 lies below the screen. With 25 rows the limit is y = 24 x 8 = 192, which reads back as
  // 192 / 8 + 1 = 25.
  rezor::SetMousePos(80, 40);
  std::uint8_t col = 0, row = 0;
  rezor::GetMousePos(col, row);
  EXPECT_EQ(col, 80);
  EXPECT_EQ(row, 25);  // y limited to (ScreenRows - 1) x 8
  rezor::SetMousePos(12, 7);
  rezor::GetMousePos(col, row);
  EXPECT_EQ(col, 12);
  EXPECT_EQ(row, 7);
}

TEST_F(MouseTest, ShowAndHideFollowTheDriverCounterNeverAboveZero) {
  rezor::ShowMouse();
  rezor::ShowMouse();  // already shown: stays at 0
  EXPECT_EQ(rezor::MouseShowCounter, 0);
  EXPECT_TRUE(rezor::MouseVisible);
  rezor::HideMouse();
  EXPECT_EQ(rezor::MouseShowCounter, -1);
  EXPECT_EQ(rezor::pc::MousePointerCounter(), -1);
  EXPECT_FALSE(rezor::MouseVisible);
  // A second hide while already hidden takes the counter to -2, so the single show after it only
  // reaches -1 and the pointer stays hidden.
  rezor::HideMouse();
  rezor::ShowMouse();
  EXPECT_EQ(rezor::MouseShowCounter, -1);
  EXPECT_EQ(rezor::pc::MousePointerCounter(), -1);
  EXPECT_FALSE(rezor::MouseVisible);
}

// What a case expects from one event: the button bit that matched and the code of the region that
// took it.
struct Hit {
  std::uint8_t mask;
  std::int16_t code;
};

TEST_F(MouseTest, ButtonEventsBecomeRegionHits) {
  constexpr std::int16_t kGet = -1, kScreen = rezor::kWholeAreaCode;
  // 0x06 accepts the left press (0x02) and the left release (0x04).
  const Region get_field{10, 5, 20, 5, kGet, 0x06};
  // Covers the whole screen but accepts only the right release (0x10), so left clicks pass it by
  // although it was added last.
  const Region read_screen{1, 1, 80, 25, kScreen, 0x10};
  struct Case {
    const char* name;
    std::vector<Region> regions;
    std::function<void(rezor::pc::ScriptedHost&)> script;
    std::vector<Hit> hits;
  } cases[] = {
      {"left click in a GET region: press, then release (one host read, two events)",
       {get_field, read_screen},
       [](rezor::pc::ScriptedHost& h) { h.Click(15, 5); },
       {{0x02, kGet}, {0x04, kGet}}},
      {"right click: the press matches nothing, the release the whole screen",
       {get_field, read_screen},
       [](rezor::pc::ScriptedHost& h) { h.RightClick(15, 5); },
       {{0x10, kScreen}}},
      {"movement with no button held gives nothing",
       {get_field, read_screen},
       [](rezor::pc::ScriptedHost& h) {
         // The fourth argument, the buttons held, is left out here, so these reports are plain
         // movement.
         h.MouseAt(12, 5);
         h.MouseAt(13, 5);
         h.MouseAt(40, 9);
       },
       {}},
      {"a drag with the left button held gives 02h for every move",
       {get_field},
       [](rezor::pc::ScriptedHost& h) {
         // The last argument is the set of buttons held: 1 is left, 4 is middle, and 3 is two
         // buttons at once.
         h.MouseAt(12, 5, 1);
         h.MouseAt(13, 5, 1);
         h.MouseAt(14, 5, 1);
         h.MouseAt(14, 5, 0);
       },
       {{0x02, kGet}, {0x02, kGet}, {0x02, kGet}, {0x04, kGet}}},
      {"a release outside every region still updates the previous buttons",
       {get_field},
       [](rezor::pc::ScriptedHost& h) {
         // Three reports, one hit: the press matches, the release falls outside, and the return
         // finds no button change. If the miss were not recorded, the third report would look like
         // a release over the field.
         h.MouseAt(15, 5, 1);
         h.MouseAt(30, 5, 0);  // released here: no region
         h.MouseAt(15, 5, 0);  // back over the field: nothing is released any more
       },
       {{0x02, kGet}}},
      {"overlapping regions: the one added last wins",
       {{1, 1, 80, 25, 1, 0x06}, {10, 5, 20, 5, 2, 0x06}},
       [](rezor::pc::ScriptedHost& h) {
         // Column 15 lies in both regions and goes to code 2; column 30 lies only in the
         // full-screen one and goes to code 1.
         h.Click(15, 5);
         h.Click(30, 5);
       },
       {{0x02, 2}, {0x04, 2}, {0x02, 1}, {0x04, 1}}},
      {"bounds are inclusive on all four sides",
       {{10, 5, 20, 7, 3, 0x06}},
       [](rezor::pc::ScriptedHost& h) {
         // The first two clicks are on opposite corners and hit. The other four are each one cell
         // past the left, right, top and bottom edge and give nothing.
         h.Click(10, 5);
         h.Click(20, 7);
         h.Click(9, 6);
         h.Click(21, 6);
         h.Click(15, 4);
         h.Click(15, 8);
       },
       {{0x02, 3}, {0x04, 3}, {0x02, 3}, {0x04, 3}}},
      {"every bit of the mask must be accepted: two buttons held is no left press",
       {get_field},
       [](rezor::pc::ScriptedHost& h) {
         // Two buttons produce a mask with a bit outside 0x06. Matching just one of the bits is
         // not enough, so neither the press nor the joint release is a hit.
         h.MouseAt(15, 5, 3);
         h.MouseAt(15, 5, 0);
       },
       {}},
      {"the middle button",
       {{10, 5, 20, 5, 4, 0x60}},
       [](rezor::pc::ScriptedHost& h) {
         h.MouseAt(15, 5, 4);
         h.MouseAt(15, 5, 0);
       },
       {{0x20, 4}, {0x40, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddRegions(c.regions);
    // Has to come after the regions are added: activating an empty list does nothing.
    rezor::ActivateMouseRegions();
    c.script(host);
    std::vector<InputEvent> events = Drain();
    // Fatal on a mismatch, since the loop below indexes both vectors with the same counter.
    ASSERT_EQ(events.size(), c.hits.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].source, rezor::kMouseEvent) << i;
      EXPECT_EQ(events[i].button_mask, c.hits[i].mask) << i;
      EXPECT_EQ(events[i].region_code, c.hits[i].code) << i;
    }
    // Empties the region list as well, so the regions of this case cannot catch the clicks of the
    // next.
    rezor::DeactivateMouseRegions();
  }
}

TEST_F(MouseTest, AHitCarriesPositionsWindowPositionAndShiftState) {
  AddRegions({{10, 5, 20, 5, 9, 0x06}});
  rezor::ActivateMouseRegions();
  // Window positions count from the window's corner: column 17 - 5 + 1 = 13 and row 5 - 3 + 1 = 3,
  // while column() and row() stay relative to the screen.
  rezor::pc::SetWindow(5, 3, 60, 20);
  rezor::pc::Bios().keyboard_flags = 0x40;                 // Caps Lock on
  // In the terminal's mouse report 20 is 16 for Ctrl plus 4 for Shift, with 0 for the left button.
  // With Caps Lock the state becomes 0x40 + 0x04 + 0x02 = 0x46.
  host.TerminalInput("\x1b[<20;17;5M");             // left press with Shift and Ctrl
  InputEvent e;
  rezor::WaitInput(e);
  EXPECT_EQ(e.shift_state, 0x46);
  EXPECT_EQ(e.source, rezor::kMouseEvent);
  EXPECT_EQ(e.column(), 17);
  EXPECT_EQ(e.row(), 5);
  EXPECT_EQ(e.window_column, 13);
  EXPECT_EQ(e.window_row, 3);
  EXPECT_EQ(e.button_mask, 0x02);
  EXPECT_EQ(e.region_code, 9);
  EXPECT_EQ(e.double_click, 0);
  // Read once: nothing is pending any more.
  EXPECT_EQ(rezor::PendingEvent.region_code, 0);
}

// The shift state of a key is the Shift, Ctrl and Alt the terminal reported with
// that key, also for keys that waited behind others (more than the BIOS buffer
// holds arrive in one burst here); the lock bits stay as they are.
TEST_F(MouseTest, KeysCarryTheShiftStateTheTerminalReportedWithThem) {
  // An extended key has its scan code in code and 0 in character; an ordinary key has it the other
  // way round. The modifier number in a sequence is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl,
  // so 6 means Ctrl and Shift, expected as 0x04 + 0x02 = 0x06.
  struct Case {
    const char* bytes;
    std::uint8_t code, character, shift;
  } cases[] = {
      {"\x1b[1;2P", 0x54, 0, 0x02},    // Shift-F1
      {"\x1bOP", 0x3B, 0, 0x00},       // F1: Shift is up again
      {"\x1b[1;5D", 0x73, 0, 0x04},    // Ctrl-Left
      {"a", 0, 'a', 0x00},
      {"\x1bx", 0x2D, 0, 0x08},        // Alt-X
      {"A", 0, 'A', 0x02},              // a capital is typed with Shift
      {"\x01", 0, 0x01, 0x04},         // Ctrl-A as its control character
      {"\x1b[Z", 0x0F, 0, 0x02},       // Shift-Tab
      {"\x1b[1;6C", 0x74, 0, 0x06},    // Ctrl-Shift-Right: Ctrl's code, both held
      {"\x1b[1;3A", 0x98, 0, 0x08},    // Alt-Up
      {"\x1b[97;5u", 0, 0x01, 0x04},   // Ctrl-A in kitty's form
      {"\x1b[27;2;13~", 0, 13, 0x02},  // Shift-Enter, modifyOtherKeys
      {"\r", 0, 13, 0x00},
      {"!", 0, '!', 0x02},
      {"1", 0, '1', 0x00},
      {"\x1b[15;5~", 0x62, 0, 0x04},   // Ctrl-F5
      {"\x1b[1;4B", 0xA0, 0, 0x0A},    // Alt-Shift-Down: Alt's code
      {"\x7f", 0, 8, 0x00},            // Backspace
  };
  // A lock bit that must survive every key: Ctrl-Shift-Right, for one, has to read 0x20 | 0x06 =
  // 0x26.
  rezor::pc::Bios().keyboard_flags = 0x20;  // Num Lock on
  std::string burst;
  for (const Case& c : cases) burst += c.bytes;
  // Sent as one piece, so later keys have already arrived when the first is read. A single current
  // shift state would give the early keys the modifiers of later ones.
  host.TerminalInput(burst);
  std::vector<InputEvent> events = Drain();
  // One event per key, also for extended keys, whose two bytes are joined.
  ASSERT_EQ(events.size(), std::size(cases));
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].source, rezor::kKeyboardEvent);
    EXPECT_EQ(events[i].code, cases[i].code);
    EXPECT_EQ(events[i].character, cases[i].character);
    EXPECT_EQ(events[i].shift_state, 0x20 | cases[i].shift);
  }
}

// A mouse event's shift state is what the terminal reported with that report,
// whatever the key before it was held with.
TEST_F(MouseTest, MouseEventsCarryTheShiftStateOfTheirReport) {
  AddRegions({{10, 5, 20, 5, 9, 0x06}});
  rezor::ActivateMouseRegions();
  // code_or_mask is compared with the scan code for a key and with the button mask for a mouse
  // event.
  struct Case {
    const char* bytes;
    std::uint8_t source, code_or_mask, shift;
  } cases[] = {
      {"\x1b[<4;12;5M", rezor::kMouseEvent, 0x02, 0x02},   // Shift-click: press
      {"\x1b[<4;12;5m", rezor::kMouseEvent, 0x04, 0x02},   // and release
      {"\x1b[1;5D", rezor::kKeyboardEvent, 0x73, 0x04},    // Ctrl-Left
      {"\x1b[<0;12;5M", rezor::kMouseEvent, 0x02, 0x00},   // a plain press after it
      {"\x1b[<16;12;5m", rezor::kMouseEvent, 0x04, 0x04},  // released with Ctrl
      {"\x1b[<8;12;5M", rezor::kMouseEvent, 0x02, 0x08},   // pressed with Alt (Meta)
  };
  std::string burst;
  for (const Case& c : cases) burst += c.bytes;
  // The plain press comes right after Ctrl-Left, so a Ctrl state left over from the key would show
  // up in its shift state.
  host.TerminalInput(burst);
  std::vector<InputEvent> events = Drain();
  ASSERT_EQ(events.size(), std::size(cases));
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].source, cases[i].source);
    if (cases[i].source == rezor::kMouseEvent) {
      EXPECT_EQ(events[i].button_mask, cases[i].code_or_mask);
      EXPECT_EQ(events[i].region_code, 9);
    } else {
      EXPECT_EQ(events[i].code, cases[i].code_or_mask);
    }
    EXPECT_EQ(events[i].shift_state, cases[i].shift);
  }
  rezor::DeactivateMouseRegions();
}

TEST_F(MouseTest, DoubleClicksCountReleasesWithinTheInterval) {
  // A timer tick lasts about 55 ms, so 5 ticks span about 275 ms and 10 ticks about 549 ms. That
  // puts 250 ms inside the short interval, 330 ms outside it, and 500 ms inside the long one only.
  struct Case {
    const char* name;
    std::uint16_t ticks;
    std::vector<unsigned> gaps_ms;  // between consecutive clicks
    // One entry more than there are gaps, because the first click has no gap before it.
    std::vector<std::uint8_t> doubles;  // per release
  } cases[] = {
      {"two clicks 100 ms apart", 5, {100}, {0, 1}},
      {"250 ms is still within 5 ticks", 5, {250}, {0, 1}},
      {"330 ms is past 5 ticks", 5, {330}, {0, 0}},
      {"half a second apart", 5, {500}, {0, 0}},
      {"a third release soon after is a double click again", 5, {100, 100}, {0, 1, 1}},
      {"a longer interval set by the program", 10, {500}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rezor::DoubleClickTicks = c.ticks;
    AddRegions({{10, 5, 20, 5, 1, 0x06}});
    rezor::ActivateMouseRegions();
    // One second is about 18 ticks, more than the longest interval used here.
    host.After(1000);  // far from the previous case's clicks
    host.Click(15, 5);
    for (unsigned gap : c.gaps_ms) {
      host.After(gap);
      host.Click(15, 5);
    }
    std::vector<InputEvent> events = Drain();
    // Each click gives a press at an even index and its release at the next odd one.
    ASSERT_EQ(events.size(), c.doubles.size() * 2);
    for (std::size_t i = 0; i < c.doubles.size(); ++i) {
      EXPECT_EQ(events[2 * i].button_mask, 0x02);
      EXPECT_EQ(events[2 * i].double_click, 0) << "presses never count";
      EXPECT_EQ(events[2 * i + 1].button_mask, 0x04);
      EXPECT_EQ(events[2 * i + 1].double_click, c.doubles[i]) << "release " << i;
    }
    rezor::DeactivateMouseRegions();
  }
}

TEST_F(MouseTest, ADoubleClickAtExactlyTheIntervalCounts) {
  struct Case {
    unsigned gap_ms;
    std::uint8_t second;
  } cases[] = {
      {270, 1},  // 4 ticks apart
      {276, 1},  // exactly 5 ticks: the interval itself
      {330, 0},  // 6 ticks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap_ms);
    AddRegions({{10, 5, 20, 5, 1, 0x06}});
    rezor::ActivateMouseRegions();
    host.After(1000);
    // Advance counts microseconds, so this is the same second that After has just queued. With
    // that delay used up, the click can follow directly on the tick edge found by the loop.
    host.Advance(1000 * 1000);
    // Start just after a tick begins, so that each gap spans a known number of ticks.
    const std::uint32_t before = rezor::pc::TimerTicks();
    while (rezor::pc::TimerTicks() == before) host.Advance(100);
    host.Click(15, 5);
    host.After(c.gap_ms);
    host.Click(15, 5);
    std::vector<InputEvent> events = Drain();
    ASSERT_EQ(events.size(), 4u);
    // Indexes 1 and 3 are the two releases; the presses lie between them.
    EXPECT_EQ(events[1].double_click, 0);
    EXPECT_EQ(events[3].double_click, c.second);
    rezor::DeactivateMouseRegions();
  }
}

// The second release comes well inside the interval, but over another region, so it starts a count
// of its own.
TEST_F(MouseTest, DoubleClicksAreCountedPerRegion) {
  AddRegions({{10, 5, 20, 5, 1, 0x06}, {30, 5, 40, 5, 2, 0x06}});
  rezor::ActivateMouseRegions();
  host.Click(15, 5);
  host.After(100);
  host.Click(35, 5);
  std::vector<InputEvent> events = Drain();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3].region_code, 2);
  EXPECT_EQ(events[3].double_click, 0);
}

TEST_F(MouseTest, OnlyTheLastCaptureBetweenTwoPollsIsProcessed) {
  AddRegions({{10, 5, 20, 5, 1, 0x06}});
  rezor::ActivateMouseRegions();
  // The driver calls the handler twice before the program polls: press, release.
  rezor::MouseEventHandler(rezor::pc::kLeftDown, 1, 14 * 8, 4 * 8);
  // Replaces the capture of the press before anyone has polled. The handler takes pixels: column
  // 15 is 14 x 8 and row 5 is 4 x 8.
  rezor::MouseEventHandler(rezor::pc::kLeftUp, 0, 14 * 8, 4 * 8);
  host.Type("z");
  EXPECT_TRUE(rezor::InputReady());  // for the key: the release alone is no hit
  EXPECT_EQ(rezor::PendingEvent.region_code, 0);
  // The lost press never reached the previous-button state, which is why the release counts as no
  // change and gives no hit.
  EXPECT_FALSE(rezor::PreviousLeft);
  InputEvent key;
  rezor::WaitInput(key);
  EXPECT_EQ(key.source, rezor::kKeyboardEvent);
  // The next capture alone is a hit.
  rezor::MouseEventHandler(rezor::pc::kLeftDown, 1, 14 * 8, 4 * 8);
  EXPECT_TRUE(rezor::InputReady());
  EXPECT_EQ(rezor::PendingEvent.button_mask, 0x02);
}

TEST_F(MouseTest, ActivationInstallsTheHandlerAndDeactivationPutsThePreviousOneBack) {
  // Static, so that the lambda can reach it without a capture and still convert to a plain handler
  // pointer.
  static int other_calls = 0;
  // The initialiser above runs only once per process, so a repeated run needs this reset.
  other_calls = 0;
  rezor::pc::MouseHandler other = [](std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) {
    ++other_calls;
  };
  std::uint16_t other_mask = rezor::pc::kLeftDown;
  rezor::pc::MouseSwapHandler(other, other_mask);  // a handler of someone else's

  AddRegions({{10, 5, 20, 5, 1, 0x06}});
  rezor::ActivateMouseRegions();
  EXPECT_TRUE(rezor::MouseRegionsActive);
  EXPECT_FALSE(rezor::NothingSaved);
  EXPECT_TRUE(rezor::MouseVisible);
  EXPECT_TRUE(host.mouse_reporting());
  // Over an active region the click belongs to the layer alone, and the foreign handler stays
  // silent.
  host.Click(15, 5);
  EXPECT_EQ(Drain().size(), 2u);
  EXPECT_EQ(other_calls, 0);

  rezor::DeactivateMouseRegions();
  EXPECT_FALSE(rezor::MouseRegionsActive);
  EXPECT_EQ(rezor::MouseRegions, nullptr);
  EXPECT_FALSE(rezor::MouseVisible);
  // The exchange works in both directions: once the foreign handler is back in the driver, the
  // saved slot holds the layer's own handler and mask.
  EXPECT_EQ(rezor::SavedHandler, &rezor::MouseEventHandler);
  EXPECT_EQ(rezor::SavedMask, rezor::kAllMouseEvents);
  // The same click again, now producing no events but reaching the foreign handler.
  host.Click(15, 5);
  EXPECT_EQ(Drain().size(), 0u);
  EXPECT_EQ(other_calls, 1);  // its mask selects the press only
}

TEST_F(MouseTest, DeactivatingInactiveRegionsDoesNothing) {
  AddRegions({{10, 5, 20, 5, 1, 0x06}});
  rezor::MouseRegion* list = rezor::MouseRegions;
  rezor::DeactivateMouseRegions();
  // An inactive list is kept, not freed, so it can still be activated further down.
  EXPECT_EQ(rezor::MouseRegions, list);
  EXPECT_EQ(rezor::MouseShowCounter, -1);
  EXPECT_EQ(rezor::pc::MousePointerCounter(), -1);
  EXPECT_TRUE(rezor::NothingSaved);
  rezor::ActivateMouseRegions();
  // Showing is tied to the change from inactive to active. The repeated call changes nothing, and
  // one deactivation is enough to hide the pointer.
  rezor::ActivateMouseRegions();  // already active: shown once only
  EXPECT_EQ(rezor::pc::MousePointerCounter(), 0);
  rezor::DeactivateMouseRegions();
  EXPECT_EQ(rezor::pc::MousePointerCounter(), -1);
}

TEST_F(MouseTest, ActivatingAnEmptyListDoesNothing) {
  rezor::ActivateMouseRegions();
  EXPECT_FALSE(rezor::MouseRegionsActive);
  EXPECT_FALSE(rezor::MouseVisible);
  EXPECT_TRUE(rezor::NothingSaved);
}

TEST_F(MouseTest, RegionsAddedWhileActiveAreSeenByTheNextEvent) {
  AddRegions({{1, 1, 80, 25, 1, 0x06}});
  rezor::ActivateMouseRegions();
  // Added without a second activation: the list is searched when an event comes in, not copied on
  // activation.
  AddRegions({{10, 5, 20, 5, 2, 0x06}});
  host.Click(15, 5);
  std::vector<InputEvent> events = Drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].region_code, 2);
}

TEST_F(MouseTest, PopMouseBringsBackTheActiveRegionsOfThePush) {
  // Measured before the regions are added, so the comparison at the end covers the regions of both
  // levels and the stack entry.
  std::size_t heap_before = rezor::pc::HeapInUse();
  AddRegions({{10, 5, 20, 5, 1, 0x06}});
  rezor::ActivateMouseRegions();
  // Kept to show that the pop brings back this very list and not a rebuilt one.
  rezor::MouseRegion* form_regions = rezor::MouseRegions;

  rezor::PushMouse();
  EXPECT_EQ(rezor::MouseRegions, nullptr);
  EXPECT_FALSE(rezor::MouseRegionsActive);
  EXPECT_FALSE(rezor::MouseVisible);
  EXPECT_EQ(rezor::pc::MousePointerCounter(), -1);
  EXPECT_FALSE(host.mouse_reporting());  // handler removed, pointer hidden
  // After the push nothing is active, so a click where the form's region was gives no event.
  host.Click(15, 5);
  EXPECT_EQ(Drain().size(), 0u);

  // A box over the form with regions of its own.
  AddRegions({{30, 8, 40, 8, 7, 0x06}});
  rezor::ActivateMouseRegions();
  host.Click(35, 8);
  // Falls on the form's region, which is set aside while the box is active; hence two events and
  // not four.
  host.Click(15, 5);
  std::vector<InputEvent> box_events = Drain();
  ASSERT_EQ(box_events.size(), 2u);
  EXPECT_EQ(box_events[0].region_code, 7);

  rezor::PopMouse();
  EXPECT_EQ(rezor::MouseStack, nullptr);
  EXPECT_EQ(rezor::MouseRegions, form_regions);
  EXPECT_TRUE(rezor::MouseRegionsActive);
  EXPECT_TRUE(rezor::MouseVisible);
  EXPECT_EQ(rezor::pc::MousePointerCounter(), 0);
  EXPECT_TRUE(host.mouse_reporting());
  // The mirror image: the box's region is gone, and only the click on the form counts.
  host.Click(35, 8);
  host.Click(15, 5);
  std::vector<InputEvent> form_events = Drain();
  ASSERT_EQ(form_events.size(), 2u);
  EXPECT_EQ(form_events[0].region_code, 1);

  rezor::DeactivateMouseRegions();
  EXPECT_EQ(rezor::pc::HeapInUse(), heap_before);  // the box's regions and the entry went back
}

// The push records whether the regions were active. Here they were not, so the pop restores the
// list without showing the pointer.
TEST_F(MouseTest, PopMouseOfAnInactivePushLeavesTheRegionsInactive) {
  AddRegions({{10, 5, 20, 5, 1, 0x06}});
  rezor::MouseRegion* list = rezor::MouseRegions;
  rezor::PushMouse();
  rezor::PopMouse();
  EXPECT_EQ(rezor::MouseRegions, list);
  EXPECT_FALSE(rezor::MouseRegionsActive);
  EXPECT_EQ(rezor::pc::MousePointerCounter(), -1);
}

TEST_F(MouseTest, FailuresRaiseTheirErrorsAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void()> action;
    std::uint16_t number;
    const char* where;
  } cases[] = {
      {"pop with nothing pushed", [] { rezor::PopMouse(); }, 218,
       "Empty mouse stack [PopMouse]"},
      {"push without memory for the entry",
       [] {
         // The budget stays at 0 afterwards, so this case has to be the last in the table.
         rezor::pc::SetHeapBudget(0);
         rezor::PushMouse();
       },
       217, "Insufficient memory[PushMouse]"},
  };
  rezor::HaltOnError = false;
  AddRegions({{10, 5, 20, 5, 1, 0x06}});
  // Active regions and a visible pointer are the state to protect: a push that hid or detached
  // them before finding no memory would fail the checks below.
  rezor::ActivateMouseRegions();
  rezor::MouseRegion* list = rezor::MouseRegions;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that an error left by the one before cannot pass for this one's.
    rezor::ErrorNumber = 0;
    c.action();
    EXPECT_EQ(rezor::ErrorNumber, c.number);
    EXPECT_EQ(rezor::ErrorWhere, c.where);
    EXPECT_EQ(rezor::MouseStack, nullptr);
    EXPECT_EQ(rezor::MouseRegions, list);
    EXPECT_TRUE(rezor::MouseRegionsActive);
    EXPECT_EQ(rezor::pc::MousePointerCounter(), 0);
  }
}

TEST_F(MouseTest, PopMouseOnAnEmptyStackHaltsWith218) {
  EXPECT_EQ(RunToEnd([] { rezor::PopMouse(); }), 218);
}

// Unlike a failed PushMouse, a region that finds no memory raises no error; the list simply stays
// without it.
TEST_F(MouseTest, ARegionWithoutMemoryIsLeftOut) {
  rezor::pc::SetHeapBudget(0);
  rezor::AddMouseRegion(1, 1, 80, 25, 1, 0x06);
  EXPECT_EQ(rezor::MouseRegions, nullptr);
  EXPECT_EQ(rezor::ErrorNumber, 0);
}

TEST_F(MouseTest, ExitStepRemovesTheHandler) {
  AddRegions({{10, 5, 20, 5, 1, 0x06}});
  rezor::ActivateMouseRegions();
  // Called directly while regions are active, so the cleanup is checked without ending the
  // program.
  rezor::MouseExit();
  EXPECT_FALSE(rezor::MouseRegionsActive);
  EXPECT_FALSE(host.mouse_reporting());
  EXPECT_EQ(rezor::pc::MousePointerCounter(), -1);
}

TEST_F(MouseTest, KeysArriveThroughWaitInputAsOneEvent) {
  struct Case {
    std::uint16_t key;
    std::uint8_t code, character;
  } cases[] = {
      {rezor::pc::F1, 0x3B, 0}, {rezor::pc::Del, 0x53, 0},  {rezor::pc::Enter, 0, 13},
      {rezor::pc::Esc, 0, 27},  {rezor::pc::KeyForChar('a'), 0, 'a'},
  };
  rezor::pc::Bios().keyboard_flags = 0x20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    host.Press(c.key);
    InputEvent e;
    // The mouse fields are filled with values no key would produce, so that any write to them by
    // the key path shows.
    e.window_column = 9;
    e.window_row = 8;
    e.button_mask = 0x04;
    e.region_code = 5;
    e.double_click = 1;
    rezor::WaitInput(e);
    EXPECT_EQ(e.source, rezor::kKeyboardEvent);
    EXPECT_EQ(e.shift_state, 0x20);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.character, c.character);
    EXPECT_FALSE(rezor::ExtendedPending);  // both bytes of an extended key taken
    // A key leaves the mouse fields as they were.
    EXPECT_EQ(e.window_column, 9);
    EXPECT_EQ(e.window_row, 8);
    EXPECT_EQ(e.button_mask, 0x04);
    EXPECT_EQ(e.region_code, 5);
    EXPECT_EQ(e.double_click, 1);
  }
}

TEST_F(MouseTest, KeysAndHitsKeepTheirOrder) {
  AddRegions({{10, 5, 20, 5, 1, 0x06}});
  rezor::ActivateMouseRegions();
  // A press, a key and a release, all queued before the first read. Polling the mouse ahead of the
  // keyboard, or the other way round, would change this order.
  host.MouseAt(15, 5, 1);
  host.Type("x");
  host.MouseAt(15, 5, 0);
  std::vector<InputEvent> events = Drain();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].button_mask, 0x02);
  EXPECT_EQ(events[1].source, rezor::kKeyboardEvent);
  EXPECT_EQ(events[1].character, 'x');
  EXPECT_EQ(events[2].button_mask, 0x04);
}

// The guard keeps the driver's pointer out of direct writes: the pointer is drawn
// over what was written, and the cell is right once it moves on.
TEST_F(MouseTest, PointerGuardKeepsDirectWritesIntactUnderThePointer) {
  // Activation needs at least one region to show the pointer. This one accepts only a right
  // release, so the moves below cause no hits.
  AddRegions({{1, 1, 80, 25, 1, 0x10}});
  rezor::ActivateMouseRegions();
  host.MouseAt(5, 5);
  DeliverAll();
  // The pointer is drawn by flipping attribute bits with 77h: 0x07 on the screen becomes 0x70
  // under it.
  EXPECT_EQ(host.Attr(5, 5), 0x07 ^ 0x77);

  rezor::NormalColor = 0x1F;
  // Starts at column 4, so the Y lands under the pointer in column 5, where 0x1F shows as 0x68.
  rezor::WriteAt(4, 5, "XYZ");
  EXPECT_EQ(host.Char(5, 5), 'Y');
  EXPECT_EQ(host.Attr(5, 5), 0x1F ^ 0x77);
  EXPECT_EQ(rezor::MouseShowCounter, 0);
  // The guard's hide and show balance, so a write leaves the counter where it was.
  EXPECT_EQ(rezor::pc::MousePointerCounter(), 0);

  rezor::TextAttribute = 0x2E;
  // Columns 3 to 8 and rows 4 to 6 include the pointer's cell, so the clear has to pass through
  // the guard as well.
  rezor::pc::SetWindow(3, 4, 8, 6);
  rezor::ClearWindow();
  EXPECT_EQ(host.Attr(5, 5), 0x2E ^ 0x77);
  EXPECT_EQ(rezor::pc::MousePointerCounter(), 0);

  // Moving away uncovers the cell. Had the write gone in under a visible pointer, the driver would
  // now put back the contents it saved earlier.
  host.MouseAt(40, 20);
  DeliverAll();
  EXPECT_EQ(host.Attr(5, 5), 0x2E);
  EXPECT_EQ(host.Attr(40, 20), 0x07 ^ 0x77);
}

// Built on MachineTest because the driver has to be absent before the toolkit starts, and
// StartedTest has already started it.
class NoMouseTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    host.set_mouse_available(false);
    // The machine is powered on again after the mouse is switched off, and the toolkit and the
    // mouse layer start only then, so they find no driver.
    PowerOnAgain(false);
    rezor::StartToolkit();
    testing_support::StartMouseLayer();
  }
};

TEST_F(NoMouseTest, WithoutADriverOnlyKeysArriveAndNothingFails) {
  EXPECT_FALSE(rezor::MousePresent);
  // Values other than 0, so that the zeros below prove both outputs were written.
  std::uint8_t col = 7, row = 7;
  rezor::GetMousePos(col, row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  rezor::AddMouseRegion(1, 1, 80, 25, 1, 0x06);
  EXPECT_EQ(rezor::MouseRegions, nullptr);
  rezor::ActivateMouseRegions();
  rezor::PushMouse();
  rezor::PopMouse();  // no driver: no mouse stack, no error
  EXPECT_EQ(rezor::ErrorNumber, 0);
  rezor::ShowMouse();
  EXPECT_EQ(rezor::MouseShowCounter, -1);

  // With no driver the click is dropped and does not hold up the keys: the first event delivered
  // is F2.
  host.Click(15, 5);
  host.Press(rezor::pc::F2);
  host.Type("q");
  InputEvent e;
  rezor::WaitInput(e);
  EXPECT_EQ(e.source, rezor::kKeyboardEvent);
  EXPECT_EQ(e.code, 0x3C);
  EXPECT_EQ(e.character, 0);
  rezor::WaitInput(e);
  EXPECT_EQ(e.source, rezor::kKeyboardEvent);
  EXPECT_EQ(e.character, 'q');
}

TEST_F(MouseTest, MouseDisabledAtStartupLeavesTheDriverAlone) {
  rezor::MouseEnabled = false;
  // The fixture has already started the layer with a driver, so this second start has to clear
  // MousePresent itself.
  rezor::MouseStartup();
  EXPECT_FALSE(rezor::MousePresent);
  host.Click(15, 5);
  host.Type("k");
  InputEvent e;
  rezor::WaitInput(e);
  EXPECT_EQ(e.source, rezor::kKeyboardEvent);
  EXPECT_EQ(e.character, 'k');
  // A global of the application, set back for whatever else runs in this process.
  rezor::MouseEnabled = true;
}

TEST_F(MouseTest, SwitchingMouseUseOffMakesTheCallsNoOps) {
  // Here the driver was found at startup and only the switch changes afterwards, so each call has
  // to test it anew.
  rezor::MouseEnabled = false;
  rezor::ShowMouse();
  rezor::AddMouseRegion(1, 1, 80, 25, 1, 0x06);
  rezor::PushMouse();
  // Still -1: ShowMouse returned without reaching the driver.
  EXPECT_EQ(rezor::pc::MousePointerCounter(), -1);
  EXPECT_EQ(rezor::MouseRegions, nullptr);
  EXPECT_EQ(rezor::MouseStack, nullptr);
  // With the switch off the position reads as 0, 0, the same answer as without a driver.
  std::uint8_t col = 9, row = 9;
  rezor::GetMousePos(col, row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
}

}  // namespace
