
namespace {

std::vector<std::string> Describe(const std::deque<pc::InputItem>& items) {
  std::vector<std::string> out;
  for (const pc::InputItem& i : items) {
    out.push_back(std::to_string(static_cast<int>(i.kind)) + ":" + std::to_string(i.key) + ":" +
                  std::to_string(i.shift) + ":" + std::to_string(i.buttons) + ":" +
                  std::to_string(i.x) + ":" + std::to_string(i.y));
  }
  return out;
}

// Random input made of the pieces sequences are made of: read in one piece or cut
// anywhere (all within the quiet time), it decodes to the same items.
TEST(TerminalKeys, RandomInputDecodesTheSameHoweverItIsSplit) {
  const std::string pieces[] = {"\x1b", "[", "O", "<", "?", "1", "5", ";", ":", "~", "u", "M",
                                "m", "A", "P", "2", "0", "\xC3", "\xA4", "\xE2", "\x95", "x",
                                "\r", "\x7f", "\x03", "\x1c", "\x1b[200~", "\x1b[201~", "9"};
  std::mt19937 rng(2024);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    int n = 1 + static_cast<int>(rng() % 30);
    for (int i = 0; i < n; ++i) bytes += pieces[rng() % std::size(pieces)];
    pc::TerminalKeyDecoder whole;
    std::deque<pc::InputItem> a;
    whole.Feed(bytes, 0, a);
    whole.Expire(1000000, a);
    pc::TerminalKeyDecoder split;
    std::deque<pc::InputItem> b;
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t len = 1 + rng() % 5;
      split.Feed(bytes.substr(at, len), 0, b);
      at += len;
    }
    split.Expire(1000000, b);
    ASSERT_EQ(Describe(a), Describe(b)) << testing::PrintToString(bytes);
    EXPECT_EQ(whole.Deadline(), -1);
  }
}

TEST(TerminalKeys, EndlessSequenceIsDroppedNotHeld) {
  pc::TerminalKeyDecoder d;
  std::deque<pc::InputItem> out;
  d.Feed("\x1b[" + std::string(1000, '1'), 0, out);
  d.Feed("x", 1000, out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back().key, 0x2D78);  // the key after the noise still arrives
}

}  // namespace
