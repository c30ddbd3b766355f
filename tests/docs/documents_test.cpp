// The documents against the tree: every test, test file and fuzz target the
// reliability notes cite as showing a promise exists, so a renamed or removed
// test cannot leave a promise shown by nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
const fs::path kTop = QUINTARO_SOURCE_DIR;

std::string ReadText(const fs::path& path) { return testing_support::ReadBytes(path.string()); }

// Every TEST, TEST_F and TEST_P under tests/: "Suite.Name", and the suite and the
// name alone (the notes cite either).
std::set<std::string> TestNames() {
  std::set<std::string> names;
  const std::regex test(R"(\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\))");
  for (const auto& entry : fs::recursive_directory_iterator(kTop / "tests")) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string text = ReadText(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), test), end; m != end; ++m) {
      names.insert((*m)[1].str() + "." + (*m)[2].str());
      names.insert((*m)[1].str());
      names.insert((*m)[2].str());
    }
  }
  return names;
}

TEST(Documents, EveryTestTheReliabilityNotesCiteExists) {
  const std::string notes = ReadText(kTop / "docs/reliability.md");
  ASSERT_FALSE(notes.empty());
  const std::set<std::string> tests = TestNames();
  ASSERT_TRUE(tests.count("Documents.EveryTestTheReliabilityNotesCiteExists")) << "the sources were not read";
  const std::regex quoted("`([^`]+)`");
  const std::regex test_name(R"(([A-Z]\w*\.)?[A-Z]\w*[a-z]\w*)");
  const std::regex test_file(R"(tests/[\w/]+(\.cpp|/))");
  const std::regex fuzz_target(R"(fuzz_\w+)");
  int cited = 0;
  for (std::sregex_iterator m(notes.begin(), notes.end(), quoted), end; m != end; ++m) {
    const std::string token = (*m)[1].str();
    if (std::regex_match(token, test_name)) {
      ++cited;
      EXPECT_TRUE(tests.count(token)) << "no test named " << token;
    } else if (std::regex_match(token, test_file)) {
      EXPECT_TRUE(fs::exists(kTop / token)) << "no test file " << token;
    } else if (std::regex_match(token, fuzz_target)) {
      EXPECT_TRUE(fs::exists(kTop / "fuzz" / (token + ".cpp"))) << "no fuzz target " << token;
    }
  }
  EXPECT_GT(cited, 0) << "the notes cite no test at all";
}

}  // namespace
