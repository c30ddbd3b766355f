// The guide's address-card editor end to end: cards in a pseudo-terminal on a
// start directory of the test's, a card saved with F2 and found in CARDS.DBF
// after the program was killed, PgUp and PgDn between cards, Esc's question.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"

namespace {

using e2e::PtySession;

struct Home {
  Home() {
    path = (std::filesystem::temp_directory_path() / ("cards-e2e-" + std::to_string(::getpid())))
               .string();
    std::filesystem::create_directories(path);
  }
  ~Home() { std::filesystem::remove_all(path); }
  std::string path;
};

e2e::SessionOptions Cards(const Home& home) {
  e2e::SessionOptions o;
  o.program = CARDS_BINARY;
  o.home = home.path;
  return o;
}

std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CardsE2E, ACardSavedWithF2IsInTheTableEvenAfterAKill) {
  Home home;
  PtySession s(Cards(home));
  ASSERT_TRUE(s.WaitForText("New card")) << s.Screen();
  s.Type("grace hopper");
  s.Type(e2e::key::F(2));
  ASSERT_TRUE(s.WaitForText("Card 1 of 1")) << s.Screen();
  EXPECT_EQ(s.PcText(25, 8, 12), "GRACE HOPPER");
  s.Signal(SIGKILL);
  EXPECT_EQ(s.WaitExit(), 128 + SIGKILL);

  // The header counts the card and the record is in place: the header, five
  // descriptors and the terminator, then the deletion flag and the name.
  const std::vector<unsigned char> b = FileBytes(home.path + "/CARDS.DBF");
  constexpr std::size_t kFirstRecord = 32 + 5 * 32 + 1;
  ASSERT_GE(b.size(), kFirstRecord + 1 + 30);
  EXPECT_EQ(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24, 1);
  EXPECT_EQ(std::string(b.begin() + kFirstRecord, b.begin() + kFirstRecord + 13), " GRACE HOPPER");
}

TEST(CardsE2E, PagesBetweenCardsAndAsksBeforeLeaving) {
  Home home;
  PtySession s(Cards(home));
  ASSERT_TRUE(s.WaitForText("New card")) << s.Screen();
  s.Type("first");
  s.Type(e2e::key::PgDn);
  ASSERT_TRUE(s.WaitForText("New card")) << s.Screen();
  EXPECT_EQ(s.PcText(25, 8, 5), "     ");  // a blank card
  s.Type(e2e::key::PgUp);
  ASSERT_TRUE(s.WaitForText("Card 1 of 1")) << s.Screen();
  EXPECT_EQ(s.PcText(25, 8, 5), "FIRST");
  s.Type(e2e::key::Esc);
  ASSERT_TRUE(s.WaitForText("Save and leave?")) << s.Screen();
  s.Type("n");
  EXPECT_EQ(s.WaitExit(), 0) << s.Screen();
  EXPECT_EQ(s.RestoreProblems(), "");
}

}  // namespace
