// The window stack: saved rectangles come back cell for cell, last saved first;
// the pointer's mark never ends up in saved cells; the memory and empty-stack
// errors leave stack and screen as they were.
#include "rezor/screen/windows.h"

#include <cstring>
#include <functional>
#include <vector>

#include "rezor/errors/errors.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/platform/pc/video_card.h"
#include "rezor/platform/pc/view_hints.h"
#include "rezor/screen/boxes.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"
#include "tests/screen/layer_setup.h"
#include "tests/support/machine_test.h"

namespace {

class WindowsTest : public testing_support::StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    testing_support::StartMouseLayer();
    // Every cell different from its neighbours, so a shifted copy shows.
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) {
        std::string ch(1, static_cast<char>('!' + (row * 7 + col) % 90));
        rezor::PutText(ch, row, col, static_cast<std::uint8_t>((row * 80 + col) % 251));
      }
  }

  static std::vector<std::uint8_t> Screen() {
    const std::uint8_t* p = rezor::pc::ActiveTextBuffer();
    return {p, p + 25 * rezor::pc::kBytesPerRow};
  }

  static int Depth() {
    int n = 0;
    for (rezor::SavedWindow* w = rezor::WindowStack; w; w = w->link) ++n;
    return n;
  }

  static void Scribble(int left, int top, int right, int bottom) {
    rezor::NormalColor = 0x4E;
    rezor::OpenBox(static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(top),
                   static_cast<std::uint8_t>(right), static_cast<std::uint8_t>(bottom), 0x82,
                   "scribble");
  }
};

TEST_F(WindowsTest, PopRestoresEveryCellOfThePushedRectangle) {
  const std::size_t heap = rezor::pc::HeapInUse();  // what the started layers hold
  struct Rect {
    int left, top, right, bottom;
  } rects[] = {{3, 10, 78, 15}, {1, 1, 80, 25}, {80, 25, 80, 25}, {1, 7, 1, 9}, {5, 3, 40, 3}};
  for (const Rect& r : rects) {
    SCOPED_TRACE(::testing::Message() << r.left << "," << r.top << "," << r.right << ","
                                      << r.bottom);
    std::vector<std::uint8_t> before = Screen();
    rezor::PushWindow(static_cast<std::uint8_t>(r.left), static_cast<std::uint8_t>(r.top),
                      static_cast<std::uint8_t>(r.right), static_cast<std::uint8_t>(r.bottom));
    ASSERT_EQ(Depth(), 1);
    EXPECT_EQ(rezor::WindowStack->size, (r.right - r.left + 1) * 2 * (r.bottom - r.top + 1));
    // Wipe the rectangle completely.
    for (int row = r.top; row <= r.bottom; ++row)
      rezor::PutText(std::string(static_cast<std::size_t>(r.right - r.left + 1), '#'), row,
                     r.left, 0x5A);
    rezor::PopWindow();
    EXPECT_EQ(Depth(), 0);
    EXPECT_TRUE(Screen() == before);
  }
  EXPECT_EQ(rezor::pc::HeapInUse(), heap);
}

TEST_F(WindowsTest, NestedPushesArePoppedInReverseOrder) {
  std::vector<std::uint8_t> original = Screen();
  rezor::PushWindow(1, 1, 42, 13);
  Scribble(1, 1, 40, 12);
  std::vector<std::uint8_t> first_box = Screen();
  rezor::PushWindow(20, 5, 62, 21);
  Scribble(20, 5, 60, 20);
  EXPECT_EQ(Depth(), 2);
  rezor::PopWindow();
  EXPECT_TRUE(Screen() == first_box);
  rezor::PopWindow();
  EXPECT_TRUE(Screen() == original);
}

// The top window is the active box a smaller terminal keeps in view (0-based);
// a focus point set over one window does not outlive a push or a pop.
TEST_F(WindowsTest, TheTopWindowIsTheActiveBox) {
  EXPECT_TRUE(rezor::pc::CurrentViewHints().active_box.empty());
  rezor::PushWindow(1, 1, 42, 13);
  EXPECT_EQ(rezor::pc::CurrentViewHints().active_box, (rezor::pc::ScreenRect{0, 0, 41, 12}));
  rezor::pc::SetFocusPoint(5, 5);
  rezor::PushWindow(20, 5, 62, 21);
  EXPECT_EQ(rezor::pc::CurrentViewHints().active_box, (rezor::pc::ScreenRect{19, 4, 61, 20}));
  EXPECT_EQ(rezor::pc::CurrentViewHints().focus_col, -1);
  rezor::pc::SetFocusPoint(30, 10);
  rezor::PopWindow();
  EXPECT_EQ(rezor::pc::CurrentViewHints().active_box, (rezor::pc::ScreenRect{0, 0, 41, 12}));
  EXPECT_EQ(rezor::pc::CurrentViewHints().focus_col, -1);
  rezor::PopWindow();
  EXPECT_TRUE(rezor::pc::CurrentViewHints().active_box.empty());
}

TEST_F(WindowsTest, A255CornerSavesTheCurrentWindow) {
  for (int which = 0; which < 4; ++which) {
    SCOPED_TRACE(which);
    std::uint8_t corners[4] = {2, 2, 3, 3};
    corners[which] = rezor::kCurrentWindow;
    rezor::pc::SetWindow(5, 6, 20, 10);
    rezor::PushWindow(corners[0], corners[1], corners[2], corners[3]);
    ASSERT_EQ(Depth(), 1);
    const rezor::SavedWindow& w = *rezor::WindowStack;
    EXPECT_EQ(w.left, 5);
    EXPECT_EQ(w.top, 6);
    EXPECT_EQ(w.right, 20);
    EXPECT_EQ(w.bottom, 10);
    EXPECT_EQ(w.size, 16 * 2 * 5);
    // Row 2 of the saved cells is screen row 7 from column 5.
    EXPECT_EQ(w.cells[16 * 2], host.Char(5, 7));
    EXPECT_EQ(w.cells[16 * 2 + 1], host.Attr(5, 7));
    rezor::PopWindow();
  }
}

TEST_F(WindowsTest, FailuresRaiseTheirErrorsAndChangeNothing) {
  struct Case {
    const char* name;
    std::size_t heap;  // budget before the call
    std::function<void()> action;
    std::uint16_t number;
    const char* where;
  } cases[] = {
      {"pop from an empty stack", rezor::pc::kDefaultHeapBytes, [] { rezor::PopWindow(); }, 218,
       "Empty Window Stack [PopWindow]"},
      {"no memory for the entry", 0, [] { rezor::PushWindow(1, 1, 80, 25); }, 217,
       "Insufficient Memory [PushWindow]"},
      // Room for the entry but not for its 4000 bytes of cells.
      {"no memory for the cells", 64, [] { rezor::PushWindow(1, 1, 80, 25); }, 217,
       "Insufficient Memory  [PushWindow/FillWindow]"},
  };
  rezor::HaltOnError = false;
  std::vector<std::uint8_t> before = Screen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rezor::pc::SetHeapBudget(c.heap);
    rezor::ErrorNumber = 0;
    c.action();
    EXPECT_EQ(rezor::ErrorNumber, c.number);
    EXPECT_EQ(rezor::ErrorWhere, c.where);
    EXPECT_EQ(Depth(), 0);
    EXPECT_EQ(rezor::pc::HeapInUse(), 0u);  // a half-made entry went back
    EXPECT_TRUE(Screen() == before);
    EXPECT_TRUE(rezor::pc::CurrentViewHints().active_box.empty());  // no window became active
  }
}

TEST_F(WindowsTest, ErrorsHaltWithTheirNumbers) {
  EXPECT_EQ(RunToEnd([] { rezor::PopWindow(); }), 218);
  rezor::pc::SetHeapBudget(64);
  EXPECT_EQ(RunToEnd([] { rezor::PushWindow(1, 1, 80, 25); }), 217);
  // The halt screen names the place on its fourth row (and empties ErrorWhere).
  EXPECT_EQ(host.RowText(4).substr(0, 44), "Insufficient Memory  [PushWindow/FillWindow]");
}

TEST_F(WindowsTest, TheStackDepthIsLimitedOnlyByMemory) {
  const std::size_t heap = rezor::pc::HeapInUse();  // what the started layers hold
  for (int i = 0; i < 100; ++i) rezor::PushWindow(1, 1, 80, 25);
  EXPECT_EQ(Depth(), 100);
  for (int i = 0; i < 100; ++i) rezor::PopWindow();
  EXPECT_EQ(rezor::pc::HeapInUse(), heap);
}

// A rectangle reaching past the screen keeps the copy on the screen: the cells
// that exist come back, nothing around screen memory is touched.
TEST_F(WindowsTest, CellsOffTheScreenAreNeitherSavedNorWritten) {
  std::vector<std::uint8_t> before = Screen();
  std::uint8_t* past_end = rezor::pc::ActiveTextBuffer() + 25 * rezor::pc::kBytesPerRow;
  std::memset(past_end, 0xEE, 4 * rezor::pc::kBytesPerRow);
  rezor::PushWindow(70, 20, 90, 30);
  rezor::PushWindow(0, 0, 3, 3);
  for (int row = 20; row <= 25; ++row) rezor::PutText(std::string(11, '*'), row, 70, 0x11);
  for (int row = 1; row <= 3; ++row) rezor::PutText("***", row, 1, 0x11);
  rezor::PopWindow();
  rezor::PopWindow();
  EXPECT_TRUE(Screen() == before);
  for (int i = 0; i < 4 * rezor::pc::kBytesPerRow; ++i) ASSERT_EQ(past_end[i], 0xEE) << i;
}

TEST_F(WindowsTest, ThePointerIsNeverInTheSavedCells) {
  rezor::AddMouseRegion(1, 1, 80, 25, 1, 0x10);
  rezor::ActivateMouseRegions();
  host.MouseAt(5, 5);
  while (host.InputPending()) rezor::InputReady();
  const std::uint8_t under = host.Attr(5, 5) ^ 0x77;  // the pointer is drawn there
  ASSERT_EQ(rezor::pc::MousePointerCounter(), 0);

  rezor::PushWindow(1, 1, 10, 10);
  const rezor::SavedWindow& w = *rezor::WindowStack;
  int at = ((5 - 1) * 10 + (5 - 1)) * 2 + 1;
  EXPECT_EQ(w.cells[at], under);
  EXPECT_EQ(host.Attr(5, 5), under ^ 0x77);  // shown again afterwards
  EXPECT_EQ(rezor::MouseShowCounter, 0);

  rezor::NormalColor = 0x1F;
  rezor::OpenBox(1, 1, 8, 8, 1, "");
  EXPECT_EQ(host.Attr(5, 5), 0x1F ^ 0x77);
  rezor::PopWindow();
  EXPECT_EQ(host.Attr(5, 5), under ^ 0x77);
  EXPECT_EQ(rezor::pc::MousePointerCounter(), 0);

  rezor::DeactivateMouseRegions();
  EXPECT_EQ(host.Attr(5, 5), under);
}

}  // namespace
