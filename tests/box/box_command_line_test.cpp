// quintaro-box's command line: which box, texts and settings each argument list
// gives, and the lists it refuses before touching the terminal.
#include "box/box_command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quintaro::BoxCommand;
using quintaro::BoxKind;
using quintaro::FieldType;
using quintaro::ParseBoxCommandLine;

BoxCommand Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "quintaro-box");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseBoxCommandLine(static_cast<int>(argv.size()), argv.data());
}

struct Accepted {
  std::vector<std::string> args;
  BoxKind kind;
  std::string message;
  std::vector<std::string> labels;
  int default_button = 1;
  std::string title = "";
  int height = 0, width = 0;
  std::string init = "";
  int timeout = -1;
  int output_fd = 2;
};

TEST(BoxCommandLine, BoxesTheirTextsAndSettings) {
  const Accepted cases[] = {
      {{"Continue?", "YES", "NO"}, BoxKind::Native, "Continue?", {"YES", "NO"}},
      // One argument is one button, blanks and all.
      {{"Save?", "Don't save", " Save "}, BoxKind::Native, "Save?", {"Don't save", " Save "}},
      {{"Done."}, BoxKind::Native, "Done.", {"OK"}},
      // The grammar's words are text; only a real line end breaks a native line.
      {{"Set timeout=3; centertext\nnext \\n"}, BoxKind::Native, "Set timeout=3; centertext\nnext \\n", {"OK"}},
      {{"-t", "5", "10 files?"}, BoxKind::Native, "10 files?", {"OK"}, 1, "", 0, 0, "", 5},
      {{"--timeout=32767", "Go"}, BoxKind::Native, "Go", {"OK"}, 1, "", 0, 0, "", 32767},
      {{"-d", "2", "Go?", "YES", "NO"}, BoxKind::Native, "Go?", {"YES", "NO"}, 2},
      {{"--title", "Pr\u00FCfung", "K\u00E4se?", "K\u00E4se"}, BoxKind::Native, "K\u00E4se?", {"K\u00E4se"}, 1,
       "Pr\u00FCfung"},
      {{"--", "-5 degrees", "OK"}, BoxKind::Native, "-5 degrees", {"OK"}},
      // Sixteen buttons fit, as --help says.
      {{"Go", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P"}, BoxKind::Native,
       "Go", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P"}},
      // dialog's spellings; its "\n" is a line end there.
      {{"--yesno", "Proceed?\\nSure", "0", "0"}, BoxKind::YesNo, "Proceed?\nSure", {"Yes", "No"}},
      {{"--defaultno", "--yesno", "Go?", "8", "40"}, BoxKind::YesNo, "Go?", {"Yes", "No"}, 2, "", 8, 40},
      {{"--yesno", "Go?", "0", "0", "--default-button", "no"}, BoxKind::YesNo, "Go?", {"Yes", "No"}, 2},
      {{"--yes-label", "Do it", "--no-button", "Leave it", "--yesno", "Go?", "0", "0"}, BoxKind::YesNo, "Go?",
       {"Do it", "Leave it"}},
      {{"--title", "T", "--backtitle", "B", "--clear", "--keep-tite", "--msgbox", "Hi", "-1", "-1"},
       BoxKind::MsgBox, "Hi", {"OK"}, 1, "T", -1, -1},
      {{"--ok-button", "Fine", "--msgbox", "Hi", "0", "0"}, BoxKind::MsgBox, "Hi", {"Fine"}},
      {{"--infobox", "Working", "3", "20"}, BoxKind::InfoBox, "Working", {}, 1, "", 3, 20},
      {{"--inputbox", "Name?", "0", "0", "Anna"}, BoxKind::InputBox, "Name?", {"OK", "Cancel"}, 1, "", 0, 0,
       "Anna"},
      {{"--inputbox", "Name?", "0", "0", "--stdout"}, BoxKind::InputBox, "Name?", {"OK", "Cancel"}, 1, "", 0, 0,
       "", -1, 1},
      {{"--output-fd", "3", "--cancel-label", "Back", "--passwordbox", "Key?", "0", "0"}, BoxKind::PasswordBox,
       "Key?", {"OK", "Back"}, 1, "", 0, 0, "", -1, 3},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    BoxCommand got = Parse(c.args);
    ASSERT_TRUE(got.run) << got.err;
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.message, c.message);
    EXPECT_EQ(got.labels, c.labels);
    EXPECT_EQ(got.default_button, c.default_button);
    EXPECT_EQ(got.title, c.title);
    EXPECT_EQ(got.height, c.height);
    EXPECT_EQ(got.width, c.width);
    EXPECT_EQ(got.init, c.init);
    EXPECT_EQ(got.timeout, c.timeout);
    EXPECT_EQ(got.output_fd, c.output_fd);
  }
}

TEST(BoxCommandLine, ExitCodesOfBothForms) {
  EXPECT_EQ(quintaro::ButtonExitCode(BoxKind::Native, 1), 1);
  EXPECT_EQ(quintaro::ButtonExitCode(BoxKind::Native, 3), 3);
  EXPECT_EQ(quintaro::ButtonExitCode(BoxKind::YesNo, 1), 0);
  EXPECT_EQ(quintaro::ButtonExitCode(BoxKind::YesNo, 2), 1);
  EXPECT_EQ(quintaro::ButtonExitCode(BoxKind::InputBox, 2), 1);
}

TEST(BoxCommandLine, FormFields) {
  BoxCommand got = Parse({"--form", "Booking", "0", "0",
                          "--field", "guest", "Guest name", "text", "--width", "30", "--required",
                          "--field", "nights", "Nights", "number", "--range", "1", "14", "--value", "2",
                          "--field", "price", "Price", "number", "--width", "8", "--decimals", "2", "--range", "-2.5", "10",
                          "--field", "arrive", "Arrival", "date",
                          "--field", "at", "Time", "time", "--width=8",
                          "--field", "smoker", "Smoker", "logical", "--value", "yes",
                          "--field", "phone", "Phone", "text", "--picture", "999-9999"});
  ASSERT_TRUE(got.run) << got.err;
  EXPECT_EQ(got.kind, BoxKind::Form);
  ASSERT_EQ(got.fields.size(), 7u);
  const auto& f = got.fields;
  EXPECT_EQ(f[0].name, "guest");
  EXPECT_EQ(f[0].label, "Guest name");
  EXPECT_EQ(f[0].width, 30);
  EXPECT_TRUE(f[0].required);
  EXPECT_EQ(f[1].type, FieldType::Number);
  EXPECT_TRUE(f[1].has_range);
  EXPECT_EQ(f[1].low, "1");
  EXPECT_EQ(f[1].high, "14");
  EXPECT_EQ(f[1].value, "2");
  EXPECT_FALSE(f[1].required);
  EXPECT_EQ(f[2].decimals, 2);
  EXPECT_EQ(f[2].low, "-2.5");
  EXPECT_EQ(f[3].type, FieldType::Date);
  EXPECT_EQ(f[4].width, 8);
  EXPECT_EQ(f[5].value, "Y");
  EXPECT_EQ(f[6].picture, "999-9999");
}

TEST(BoxCommandLine, HelpAndVersion) {
  BoxCommand help = Parse({"--help"});
  EXPECT_FALSE(help.run);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: quintaro-box"), std::string::npos);
  BoxCommand version = Parse({"--version"});
  EXPECT_FALSE(version.run);
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "quintaro-box 1.0.0\n");
}

// Every option the command line takes is in --help and in the manual page.
TEST(BoxCommandLine, HelpAndManualNameEveryOption) {
  std::ifstream man(QUINTARO_SOURCE_DIR "/man/quintaro-box.1");
  ASSERT_TRUE(man) << "man/quintaro-box.1";
  std::stringstream page;
  page << man.rdbuf();
  const std::string text = page.str();
  // The page spells --name as "Fl \-name" (Fl adds the first dash), alone or in
  // a list after one Fl: "\-name" followed by no more of a name.
  auto in_page = [&](std::string_view option) {
    const std::string spelt = "\\-" + std::string(option.substr(2));
    for (std::size_t at = text.find(spelt); at != std::string::npos; at = text.find(spelt, at + 1)) {
      const char next = at + spelt.size() < text.size() ? text[at + spelt.size()] : ' ';
      if (!(std::isalnum(static_cast<unsigned char>(next)) || next == '-')) return true;
    }
    return false;
  };
  const std::string help = Parse({"--help"}).out;
  for (const char* option :
       {"--yesno", "--msgbox", "--infobox", "--inputbox", "--passwordbox", "--form", "--title", "--backtitle",
        "--yes-label", "--yes-button", "--no-label", "--no-button", "--ok-label", "--ok-button",
        "--cancel-label", "--cancel-button", "--defaultno", "--default-button", "--default", "--timeout",
        "--stdout", "--stderr", "--output-fd", "--clear", "--keep-tite", "--directives", "--field", "--width",
        "--decimals", "--range", "--picture", "--required", "--value", "--help", "--version"}) {
    SCOPED_TRACE(option);
    EXPECT_NE(help.find(option), std::string::npos) << "--help";
    EXPECT_TRUE(in_page(option)) << "quintaro-box(1)";
    // And the command line knows it: it is not refused as unknown.
    EXPECT_EQ(Parse({option}).err.find("unknown option"), std::string::npos);
  }
}

TEST(BoxCommandLine, UsageErrors) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "no message"},
      {{"-t", "5"}, "no message"},
      {{"--frobnicate", "Go"}, "unknown option --frobnicate"},
      {{"--scrolltext", "--yesno", "Go", "0", "0"}, "unknown option --scrolltext"},
      {{"--checklist=x", "Go"}, "unknown option --checklist"},
      {{"Go", "--timeout"}, "--timeout needs a value"},
      {{"-t", "32768", "Go"}, "-t: the time-out"},
      {{"--timeout=-1", "Go"}, "--timeout: the time-out"},
      {{"-t", "5s", "Go"}, "time-out"},
      {{"-d", "0", "Go"}, "-d: the default button"},
      {{"-d", "3", "Go", "YES", "NO"}, "default button is not in the row"},
      {{"Go", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q"},
       "more than 16"},
      {{"Go", std::string(70, 'A'), "B"}, "do not fit"},  // wider than 76 columns
      {{"Go", "A\tB"}, "control character"},
      {{"Go", "A\x7F"}, "control character"},  // DEL
      {{"--title", "T\x7F", "Go"}, "title holds a control character"},
      {{"--title", "T\x1B[2J", "Go"}, "title holds a control character"},
      {{"Go", ""}, "empty"},
      {{"--yesno", "Go", "0"}, "--yesno takes TEXT HEIGHT WIDTH"},
      {{"--yesno", "Go", "x", "0"}, "HEIGHT and WIDTH"},
      {{"--yesno", "Go", "0", "0", "extra"}, "unexpected argument extra"},
      {{"--yesno", "Go", "0", "0", "--msgbox", "Hi", "0", "0"}, "one box at a time"},
      {{"--default-button", "maybe", "--yesno", "Go", "0", "0"}, "--default-button takes"},
      {{"--output-fd", "x", "--inputbox", "Go", "0", "0"}, "--output-fd: a descriptor number, not x"},
      {{"--directives", "--yesno", "Go", "0", "0"}, "native form"},
      // The toolkit's box: its grammar, its one-word buttons and keys.
      {{"--directives", "centertext"}, "empty"},
      {{"--directives", std::string(256, 'x')}, "at most 255"},
      {{"--directives", "Go", "YES", "YET"}, "start with different letters"},
      {{"--directives", "Go", "Don't save"}, "one word"},
      {{"--directives", "Esc?", "\u2190Back", "No"}, "cannot start with"},
      // Forms.
      {{"--form", "F", "0", "0"}, "needs a --field"},
      {{"--form", "F", "0", "0", "1", "Name:", "1", "1"}, "dialog's --form layout is not taken"},
      {{"--field", "a", "A", "text", "Go"}, "--field belongs to a --form"},
      {{"--form", "F", "0", "0", "--width", "3"}, "--width follows a --field"},
      {{"--form", "F", "0", "0", "--field", "1a", "A", "text"}, "shell variable name: 1a"},
      {{"--form", "F", "0", "0", "--field", "a-b", "A", "text"}, "shell variable name: a-b"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "text", "--field", "a", "B", "text"}, "two fields named a"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "colour"}, "text, number, date, time or logical"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "text", "--range", "1", "2"}, "--range belongs to a number"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "number", "--range", "5", "2"}, "the lower first"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "number", "--range", "10", "9.5"}, "the lower first"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "number", "--range", "1e3", "2"}, "two numbers"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "number", "--decimals", "9"}, "--decimals"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "time", "--width", "6"}, "5 (hh:mm) or 8"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "date", "--width", "6"}, "does not apply to a date"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "logical", "--value", "maybe"}, "y or n"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "logical", "--required"}, "always has a value"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "text", "--width", "3", "--value", "abcd"}, "longer"},
      {{"--form", "F", "0", "0", "--field", "a", "A", "number", "--picture", "99"}, "belongs to a text"},
      {{"--form", "F", "0", "0", "--field", "a", std::string(30, 'L'), "text", "--width", "60"}, "do not fit"},
      {{"--help", "Go"}, "stands alone"},
  };
  for (const auto& [args, says] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    BoxCommand got = Parse(args);
    EXPECT_FALSE(got.run);
    EXPECT_EQ(got.exit_code, 64);
    EXPECT_NE(got.err.find(says), std::string::npos) << got.err;
    EXPECT_NE(got.err.find("usage: quintaro-box"), std::string::npos);
    EXPECT_EQ(got.out, "");
  }
}

}  // namespace
