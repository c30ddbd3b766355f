// The colour stack: attributes from colour pairs, reading them back, and saving and
// restoring the four colour bytes through the heap budget.
#include "rezor/screen/colors.h"

#include "rezor/errors/errors.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/screen/core/video.h"
#include "tests/support/machine_test.h"

namespace {

using testing_support::StartedTest;

// Drives the colour calls from known bytes and compares the four colour globals with the expected
// attributes. Set writes the globals and Current reads them back as one value, so a push, a change
// and a pop can be checked with a single comparison. Each test starts from a fresh error reporter
// and colour layer. A failure is seen in one of two ways: through ErrorNumber and ErrorWhere when
// HaltOnError is off, or through the exit code and the screen rows when RunToEnd lets the program
// halt.
struct ColorState {
  std::uint8_t normal, enhanced, edit, text;
  friend bool operator==(const ColorState&, const ColorState&) = default;
};
ColorState Current() {
  return {rezor::NormalColor, rezor::EnhancedColor, rezor::EditColor, rezor::TextAttribute};
}
void Set(const ColorState& s) {
  rezor::NormalColor = s.normal;
  rezor::EnhancedColor = s.enhanced;
  rezor::EditColor = s.edit;
  rezor::TextAttribute = s.text;
}
// The casts to int matter: a uint8_t would be streamed as a character. 0x1F, 0x70, 0x03, 0x2A
// prints as 1f/70/3/2a.
std::ostream& operator<<(std::ostream& os, const ColorState& s) {
  return os << std::hex << int(s.normal) << "/" << int(s.enhanced) << "/" << int(s.edit) << "/"
            << int(s.text);
}

class ColorsTest : public StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    rezor::ErrorsStartup();
    rezor::ColorsStartup();
  }
};

TEST_F(ColorsTest, SetColorsFromColourPairs) {
  struct Case {
    std::uint16_t nf, nb, ef, eb;
    std::uint8_t normal, enhanced;
  } cases[] = {
      {15, 1, 15, 1, 0x1F, 0x1F},   // white on blue
      {4, 15, 4, 15, 0x74, 0x74},   // a background of 15 counts as 7
      {20, 0, 0, 7, 0x84, 0x70},    // 16 + 4: red blinking
      {7, 0, 0, 7, 0x07, 0x70},
      {31, 8, 16, 9, 0x8F, 0x90},   // 16 + 15 blinking; backgrounds lose bit 3
      {15, 4, 14, 2, 0x4F, 0x2E},
      {256, 0, 0, 0, 0x80, 0x00},   // every foreground from 16 on blinks
  };
  for (const Case& c : cases) {
    // A marker value: SetColors must leave EditColor alone while it sets the other three bytes.
    rezor::EditColor = 0x5A;
    rezor::SetColors(c.nf, c.nb, c.ef, c.eb);
    SCOPED_TRACE(::testing::Message() << c.nf << "," << c.nb << "," << c.ef << "," << c.eb);
    EXPECT_EQ(rezor::NormalColor, c.normal);
    EXPECT_EQ(rezor::EnhancedColor, c.enhanced);
    EXPECT_EQ(rezor::TextAttribute, c.normal);
    EXPECT_EQ(rezor::EditColor, 0x5A);
  }
}

TEST_F(ColorsTest, GetColorsReadsTheAttributesBack) {
  std::uint8_t nf, nb, ef, eb;
  rezor::SetColors(7, 0, 0, 7);
  rezor::GetColors(nf, nb, ef, eb);
  EXPECT_EQ((std::array<int, 4>{nf, nb, ef, eb}), (std::array<int, 4>{7, 0, 0, 7}));
  // A blinking attribute gives a background of 8 to 15.
  rezor::SetColors(20, 0, 30, 5);
  // Reading back is not the exact inverse of setting. 20 on 0 is stored as 0x84 and splits into 4
  // and 8; 30 on 5 is stored as 0xDE and splits into 14 and 13.
  rezor::GetColors(nf, nb, ef, eb);
  EXPECT_EQ((std::array<int, 4>{nf, nb, ef, eb}), (std::array<int, 4>{4, 8, 14, 13}));
}

TEST_F(ColorsTest, PopRestoresAllFourBytesAsPushed) {
  const std::size_t heap = rezor::pc::HeapInUse();  // what the started layers hold
  // Four different values, so that two bytes swapped by the push or the pop would show.
  const ColorState before{0x1E, 0x3F, 0x5A, 0x42};
  Set(before);
  rezor::PushColors();
  rezor::SetColors(4, 7, 15, 4);
  // SetColors does not touch EditColor, so it is changed by hand; now all four bytes differ from
  // the saved ones.
  rezor::EditColor = 0x11;
  rezor::PopColors();
  EXPECT_EQ(Current(), before);
  EXPECT_EQ(rezor::ColorStackDepth(), 0);
  EXPECT_EQ(rezor::pc::HeapInUse(), heap);  // the entry went back to the heap
}

TEST_F(ColorsTest, PopsComeBackInReverseOrderAndAFourthPopIsUnbalanced) {
  // The third state has a text attribute unlike its normal colour, so a pop that derived one from
  // the other would fail.
  const ColorState states[] = {{0x07, 0x70, 0x00, 0x07}, {0x1F, 0x1F, 0x0E, 0x1F},
                               {0x4F, 0x2E, 0x00, 0x30}};
  const ColorState last{0x74, 0x74, 0x01, 0x74};
  for (const ColorState& s : states) {
    Set(s);
    rezor::PushColors();
  }
  // Differs from the top entry, so even the first pop has to change the globals.
  Set(last);
  EXPECT_EQ(rezor::ColorStackDepth(), 3);
  for (int i = 2; i >= 0; --i) {
    rezor::PopColors();
    EXPECT_EQ(Current(), states[i]) << i;
  }
  EXPECT_EQ(rezor::ErrorNumber, 0);
  // Halting is still on here, so the fourth pop ends the program and the error number becomes the
  // exit code.
  int code = RunToEnd([] { rezor::PopColors(); });
  EXPECT_EQ(code, 228);
  EXPECT_EQ(host.RowText(3).substr(0, 44), "Error # 228 (Unbalanced Push/Pop operation )");
  EXPECT_EQ(host.RowText(4).substr(0, 31), "Empty Colors Stack [PopColors] ");
}

TEST_F(ColorsTest, PopOnAnEmptyStackWithHaltingOffLeavesTheColours) {
  rezor::HaltOnError = false;
  const ColorState s{0x1F, 0x70, 0x03, 0x2A};
  Set(s);
  rezor::PopColors();
  EXPECT_EQ(rezor::ErrorNumber, 228);
  EXPECT_EQ(rezor::ErrorWhere, "Empty Colors Stack [PopColors]");
  EXPECT_EQ(Current(), s);
}

TEST_F(ColorsTest, PushWithoutMemoryPushesNothing) {
  rezor::HaltOnError = false;
  // Leaves one entry on the stack, so that the depth of 1 below shows the failed push neither
  // added an entry nor lost this one.
  rezor::PushColors();  // one entry fits
  ASSERT_EQ(rezor::ErrorNumber, 0);
  rezor::pc::SetHeapBudget(0);
  const ColorState s{0x1F, 0x70, 0x03, 0x2A};
  Set(s);
  rezor::PushColors();
  EXPECT_EQ(rezor::ErrorNumber, 217);
  EXPECT_EQ(rezor::ErrorWhere, "[PushColors]");
  EXPECT_EQ(rezor::ColorStackDepth(), 1);
  EXPECT_EQ(Current(), s);
}

TEST_F(ColorsTest, PushNeedsRoomForAWholeEntry) {
  rezor::HaltOnError = false;
  // One byte too few must fail, and the exact size further down must succeed; together they fix
  // the boundary.
  rezor::pc::SetHeapBudget(sizeof(rezor::ColorEntry) - 1);
  rezor::PushColors();
  EXPECT_EQ(rezor::ErrorNumber, 217);
  EXPECT_EQ(rezor::ColorStackDepth(), 0);
  rezor::pc::SetHeapBudget(sizeof(rezor::ColorEntry));
  // Cleared by hand, so that the 0 expected below can only come from the second push.
  rezor::ErrorNumber = 0;
  rezor::PushColors();
  EXPECT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(rezor::ColorStackDepth(), 1);
}

TEST_F(ColorsTest, PushWithoutMemoryHaltsWith217) {
  rezor::pc::SetHeapBudget(0);
  int code = RunToEnd([] { rezor::PushColors(); });
  EXPECT_EQ(code, 217);
  EXPECT_EQ(host.RowText(3).substr(0, 33), "Error # 217 (Insufficient memory)");
  EXPECT_EQ(host.RowText(4).substr(0, 13), "[PushColors] ");
}

}  // namespace
