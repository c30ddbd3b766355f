// docs/toolkit.md shows its programs and its tests as listings; each listing
// must be the file it names, byte for byte, so the guide cannot drift from code
// that compiles and passes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Listing name -> text: a line "<!-- listing: NAME -->", then a fenced block.
std::map<std::string, std::string> Listings(const std::string& guide) {
  static const std::string kMarker = "<!-- listing: ";
  std::map<std::string, std::string> out;
  std::size_t at = 0;
  while ((at = guide.find(kMarker, at)) != std::string::npos) {
    const std::size_t name_end = guide.find(" -->", at);
    const std::string name = guide.substr(at + kMarker.size(), name_end - at - kMarker.size());
    const std::size_t fence = guide.find("```", name_end);
    const std::size_t body = guide.find('\n', fence) + 1;
    const std::size_t close = guide.find("\n```", body - 1);
    out[name] = guide.substr(body, close + 1 - body);
    at = close;
  }
  return out;
}

TEST(GuideListings, EachListingIsTheFileItNames) {
  const std::string guide = ReadFile(QUINTARO_SOURCE_DIR "/docs/toolkit.md");
  ASSERT_FALSE(guide.empty());
  const std::map<std::string, std::string> listings = Listings(guide);
  for (const char* name : {"examples/yes_no.h", "examples/yes_no.cpp", "examples/three_fields.h",
                           "examples/three_fields.cpp", "tests/examples/guide_test.cpp",
                           "examples/cards.h", "examples/cards.cpp",
                           "tests/examples/cards_test.cpp"}) {
    EXPECT_EQ(listings.count(name), 1u) << name << " is not listed";
  }
  for (const auto& [name, text] : listings) {
    EXPECT_EQ(text, ReadFile(std::string(QUINTARO_SOURCE_DIR "/") + name)) << name;
  }
}

}  // namespace
