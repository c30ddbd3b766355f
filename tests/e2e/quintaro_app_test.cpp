// The set-up program end to end: the real binary in a pseudo-terminal, each run in
// a home directory of its own, read through libvterm as the operator's terminal
// shows it. What is checked is what the operator and the next program meet: the
// screens (texts, positions, colours, the cursor), the control tables left behind
// (byte for byte against the documented layout), the exit code and the terminal
// put back.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_e2e_support.h"
#include "tests/e2e/quintaro_screens.h"
#include "tests/support/files.h"

namespace {

using e2e::DbfDate;
using e2e::PtySession;
using e2e::SessionOptions;

// The configuration field: row 12, columns 29-73.
constexpr int kFieldCol = 29, kFieldRow = 12, kFieldWidth = 45;
constexpr int kAttrBackdrop = 0x79;   // light blue on light grey
constexpr int kAttrBlueOnGrey = 0x71;
constexpr int kAttrRedOnGrey = 0x74;
constexpr int kAttrWhiteOnRed = 0x4F;
constexpr int kAttrYellowOnGreen = 0x2E;
constexpr int kAttrShadow = 0x08;
constexpr int kAttrHalt = 0x0E;       // yellow on black

const std::string kShade = e2e::Utf8Of("\xB0");
const std::string kCtrlY = "\x19";  // blanks the field from the cursor to its end
const std::string kDoubleTopLeft = e2e::Utf8Of("\xC9");

std::string Padded(std::string text, std::size_t width = kFieldWidth) {
  text.resize(width, ' ');
  return text;
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A home directory for one run, removed afterwards (rights given back first, for
// the tests that take them away).
// A home of its own per test; the program as a test starts it.
struct Home : e2e::QuintaroHome {
  Home() : QuintaroHome("quintaro-app-e2e") {}
};
using e2e::Quintaro;

// The date a header written during the run may carry: the local date when the run
// started or when it ended (a run may cross midnight).
class DateWindow {
 public:
  DateWindow() : first_(e2e::LocalDate()) {}
  // The table expected, built with whichever of the two dates the file carries.
  std::string Pick(const std::string& actual, const std::function<std::string(DbfDate)>& build) const {
    std::string with_first = build(first_);
    if (actual == with_first) return with_first;
    return build(e2e::LocalDate());
  }

 private:
  DbfDate first_;
};

std::string FieldText(const PtySession& s) { return s.PcText(kFieldCol, kFieldRow, kFieldWidth); }

bool AtFieldStart(const PtySession& s) {
  return s.pc_cursor_col() == kFieldCol && s.pc_cursor_row() == kFieldRow;
}

// Waits until the field shows `text` (padded) with the cursor on its first column:
// the field has been shown afresh, or the operator was sent back to its start.
bool WaitForFieldAtStart(PtySession& s, const std::string& text) {
  return s.WaitUntil([&] { return FieldText(s) == Padded(text) && AtFieldStart(s); });
}

// From the configuration screen, accept with Enter and end the program normally.
void AcceptAndEnd(PtySession& s) {
  ASSERT_TRUE(e2e::EndNormally(s)) << s.Screen();
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

// The configuration screen as it is drawn, with the field holding `path`.
void ExpectConfigurationScreen(const PtySession& s, const std::string& path) {
  EXPECT_EQ(s.PcText(3, 10, 1), kDoubleTopLeft);
  EXPECT_EQ(s.PcAttr(3, 10), kAttrBlueOnGrey);
  EXPECT_EQ(s.PcText(32, 10, 17), e2e::Utf8Of("\xB5 Configuration \xC6"));
  EXPECT_EQ(s.PcText(4, 11, 72), std::string(72, ' ')) << "interior blank";
  EXPECT_EQ(s.PcText(8, 12, 20), "Path to USERLOG.BBS:");
  EXPECT_EQ(s.PcAttr(8, 12), kAttrBlueOnGrey);
  EXPECT_EQ(FieldText(s), Padded(path));
  EXPECT_EQ(s.PcAttr(kFieldCol, kFieldRow), kAttrRedOnGrey);
  EXPECT_EQ(s.PcAttr(kFieldCol + kFieldWidth - 1, kFieldRow), kAttrRedOnGrey);
  EXPECT_EQ(s.PcAttr(kFieldCol + kFieldWidth, kFieldRow), kAttrBlueOnGrey);
  // The shadow: right of the box on rows 11-15, under it from column 5.
  EXPECT_EQ(s.PcAttr(77, 11), kAttrShadow);
  EXPECT_EQ(s.PcAttr(78, 15), kAttrShadow);
  EXPECT_EQ(s.PcAttr(5, 15), kAttrShadow);
  EXPECT_EQ(s.PcAttr(4, 15), kAttrBackdrop);
  EXPECT_EQ(s.PcText(1, 1, 80), Repeat(kShade, 80));
  EXPECT_EQ(s.PcAttr(1, 1), kAttrBackdrop);
  EXPECT_EQ(s.PcText(1, 24, 80), Repeat(kShade, 80));
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_EQ(s.cursor_shape(), 2) << "the normal cursor: overwrite mode";
}

void ExpectTitleLine(const PtySession& s, const std::string& title) {
  EXPECT_EQ(s.PcText(1, 25, 80), Padded(title, 80));
  EXPECT_EQ(s.PcAttr(1, 25), kAttrRedOnGrey);
  EXPECT_EQ(s.PcAttr(static_cast<int>(title.size()), 25), kAttrRedOnGrey);
  EXPECT_EQ(s.PcAttr(80, 25), kAttrBackdrop) << "the rest of the row: a plain grey bar";
}

// The announcement box of the table initialisation, showing `text`.
void ExpectAnnouncement(const PtySession& s, const std::string& text) {
  EXPECT_EQ(s.PcText(10, 17, 1), kDoubleTopLeft);
  EXPECT_EQ(s.PcAttr(10, 17), kAttrWhiteOnRed);
  EXPECT_EQ(s.PcText(34, 17, 14), e2e::Utf8Of("\xB5 INITIALIZE \xC6"));
  EXPECT_EQ(s.PcText(13, 19, 30), Padded(text, 30)) << "only this step's text";
  EXPECT_EQ(s.PcAttr(13, 19), kAttrWhiteOnRed);
  EXPECT_EQ(s.PcAttr(71, 18), kAttrShadow);
  EXPECT_EQ(s.PcText(71, 18, 1), kShade) << "the shadow keeps the characters";
}

const std::string kLoadingRow = "QUINTARO            -- Loading...";
const std::string kTitleV1 = "QUINTARO VER:  1.00 -- by Pelmoran";
const std::string kTitleNoVersion = "QUINTARO            -- by Pelmoran";

// ---------------------------------------------------------------------------
// Start-up and the control tables
// ---------------------------------------------------------------------------

TEST(QuintaroAppE2E, FirstRunAnnouncesEachStepThenASecondRunWritesNothing) {
  Home home;
  DateWindow dates;
  {
    PtySession s(Quintaro(home));
    ASSERT_TRUE(s.WaitForText("Creating CTL directory...")) << s.Screen();
    std::int64_t shown_dir = NowMs();
    ExpectAnnouncement(s, "Creating CTL directory...");
    // The title line without a version, its credit covered by the loading message.
    ExpectTitleLine(s, kLoadingRow);
    EXPECT_EQ(s.PcAttr(57, 25), kAttrRedOnGrey) << "the loading text runs to column 57";
    EXPECT_EQ(s.PcAttr(58, 25), kAttrBackdrop);
    EXPECT_EQ(s.PcText(1, 1, 80), Repeat(kShade, 80));

    ASSERT_TRUE(s.WaitForText("Creating _VER.DBF...")) << s.Screen();
    std::int64_t shown_ver = NowMs();
    ExpectAnnouncement(s, "Creating _VER.DBF...");
    EXPECT_TRUE(e2e::IsDirectory(home.Path("CTL")));
    ExpectTitleLine(s, kLoadingRow);

    ASSERT_TRUE(s.WaitForText("Creating _GSET.DBF...")) << s.Screen();
    std::int64_t shown_gset = NowMs();
    ExpectAnnouncement(s, "Creating _GSET.DBF...");

    ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
    std::int64_t shown_config = NowMs();
    // Each announcement stands for its 600 ms pause (with room for the time the
    // test takes to notice a screen).
    EXPECT_GE(shown_ver - shown_dir, 450);
    EXPECT_GE(shown_gset - shown_ver, 450);
    EXPECT_GE(shown_config - shown_gset, 450);

    // The backdrop drawn again over the boxes, and the title with the new version.
    ExpectTitleLine(s, kTitleV1);
    EXPECT_EQ(s.PcText(13, 19, 30), Repeat(kShade, 30)) << "no box left";
    ExpectConfigurationScreen(s, "C:\\TBBS\\");
    EXPECT_TRUE(AtFieldStart(s));

    std::string ver = e2e::ReadBytes(home.Ver()), gset = e2e::ReadBytes(home.Gset());
    EXPECT_EQ(ver.size(), 72u);
    EXPECT_EQ(ver, dates.Pick(ver, [](DbfDate d) { return e2e::VersionTable(d); }));
    EXPECT_EQ(ver.substr(65, 6), "  1.00");
    EXPECT_EQ(gset.size(), 65u + 46 + 1);
    EXPECT_EQ(gset, dates.Pick(gset, [](DbfDate d) { return e2e::SettingsTable(d); }));

    s.Type(e2e::key::CtrlBreak);  // leave without accepting, so nothing is rewritten
    EXPECT_EQ(s.WaitExit(), 255);
    EXPECT_EQ(s.RestoreProblems(), "");
  }
  const e2e::FileSnapshot ver = e2e::Snapshot(home.Ver()), gset = e2e::Snapshot(home.Gset());
  ASSERT_TRUE(ver.exists && gset.exists);
  {
    PtySession s(Quintaro(home));
    ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
    ExpectTitleLine(s, kTitleV1);
    ExpectConfigurationScreen(s, "C:\\TBBS\\");
    EXPECT_EQ(s.output().find("INITIALIZE"), std::string::npos) << "no announcement box";
    EXPECT_EQ(s.output().find("Creating"), std::string::npos);
    EXPECT_EQ(e2e::Snapshot(home.Ver()), ver) << "bytes and modification time";
    EXPECT_EQ(e2e::Snapshot(home.Gset()), gset);
    AcceptAndEnd(s);
    EXPECT_EQ(e2e::Snapshot(home.Ver()), ver) << "the version table is only ever read";
    EXPECT_EQ(e2e::ReadBytes(home.Gset()), gset.bytes) << "the same path, stamped the same day";
  }
}

TEST(QuintaroAppE2E, MissingVersionTableIsCreatedAndTheSettingsAreLeftAlone) {
  Home home;
  DateWindow dates;
  home.MakeCtl();
  e2e::WriteBytes(home.Gset(), e2e::SettingsTable(e2e::kOldDate, "D:\\BBS\\"));
  const e2e::FileSnapshot gset = e2e::Snapshot(home.Gset());

  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText("Creating _VER.DBF...")) << s.Screen();
  ExpectAnnouncement(s, "Creating _VER.DBF...");
  ExpectTitleLine(s, kLoadingRow);  // no version known yet
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  ExpectTitleLine(s, kTitleV1);
  ExpectConfigurationScreen(s, "D:\\BBS\\");
  EXPECT_EQ(s.output().find("Creating CTL directory"), std::string::npos);
  EXPECT_EQ(s.output().find("Creating _GSET.DBF"), std::string::npos);
  std::string ver = e2e::ReadBytes(home.Ver());
  EXPECT_EQ(ver, dates.Pick(ver, [](DbfDate d) { return e2e::VersionTable(d); }));
  EXPECT_EQ(e2e::Snapshot(home.Gset()), gset);
  s.Type(e2e::key::CtrlBreak);
  EXPECT_EQ(s.WaitExit(), 255);
  EXPECT_EQ(e2e::Snapshot(home.Gset()), gset);
}

// Tables present: the title shows what the version table holds, no box comes and
// the version table is never written.
TEST(QuintaroAppE2E, TitleLineShowsTheStoredVersionAndNothingIsCreated) {
  struct Case {
    const char* what;
    std::vector<std::string> records;
    std::string title;
  };
  const Case cases[] = {
      {"version 1.00", {" 1.00"}, kTitleV1},
      {"no record", {}, kTitleNoVersion},
      {"version 12.50", {"12.50"}, "QUINTARO VER: 12.50 -- by Pelmoran"},
      // Ties round half away from zero, as the toolkit's number texts do.
      {"version 1.125", {"1.125"}, "QUINTARO VER:  1.13 -- by Pelmoran"},
      {"version 1.625", {"1.625"}, "QUINTARO VER:  1.63 -- by Pelmoran"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Home home;
    home.PrepareTables();
    e2e::WriteBytes(home.Ver(), e2e::VersionTable(e2e::kOldDate, c.records));
    const e2e::FileSnapshot ver = e2e::Snapshot(home.Ver()), gset = e2e::Snapshot(home.Gset());
    PtySession s(Quintaro(home));
    ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
    ExpectTitleLine(s, c.title);
    EXPECT_EQ(s.output().find("INITIALIZE"), std::string::npos);
    EXPECT_EQ(e2e::Snapshot(home.Ver()), ver);
    EXPECT_EQ(e2e::Snapshot(home.Gset()), gset);
    AcceptAndEnd(s);
    EXPECT_EQ(e2e::Snapshot(home.Ver()), ver);
  }
}

// DOS names are found whatever their case on the host: tables another tool wrote in
// lower case are the program's tables, and nothing is created beside them.
TEST(QuintaroAppE2E, LowerCaseNamesAreTheSameTables) {
  Home home;
  ::mkdir(home.Path("ctl").c_str(), 0755);
  e2e::WriteBytes(home.Path("ctl/_ver.dbf"), e2e::VersionTable(e2e::kOldDate, {" 2.00"}));
  e2e::WriteBytes(home.Path("ctl/_gset.dbf"), e2e::SettingsTable(e2e::kOldDate, "L:\\OWER\\"));
  DateWindow dates;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  ExpectTitleLine(s, "QUINTARO VER:  2.00 -- by Pelmoran");
  EXPECT_EQ(FieldText(s), Padded("L:\\OWER\\"));
  AcceptAndEnd(s);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.dir()))
    names.push_back(std::filesystem::relative(entry.path(), home.dir()).string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ctl", "ctl/_gset.dbf", "ctl/_ver.dbf"}));
  std::string gset = e2e::ReadBytes(home.Path("ctl/_gset.dbf"));
  EXPECT_EQ(gset, dates.Pick(gset, [](DbfDate d) { return e2e::SettingsTable(d, "L:\\OWER\\"); }));
}

// The home is drive C:'s root whatever its name on the host: blanks and letters
// beyond ASCII in the host path reach no DOS name.
TEST(QuintaroAppE2E, HomeWithBlanksAndUmlautsInItsPath) {
  Home outer;
  const std::string dir = outer.Path("Set-up f\xC3\xBCr TBBS");
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  SessionOptions o;
  o.program = QUINTARO_BINARY;
  o.home = dir;
  DateWindow dates;
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait, 8000)) << s.Screen();
  s.Type(kCtrlY + "c:\\blank path");
  AcceptAndEnd(s);
  std::string ver = e2e::ReadBytes(dir + "/CTL/_VER.DBF"), gset = e2e::ReadBytes(dir + "/CTL/_GSET.DBF");
  EXPECT_EQ(ver, dates.Pick(ver, [](DbfDate d) { return e2e::VersionTable(d); }));
  EXPECT_EQ(gset, dates.Pick(gset, [](DbfDate d) { return e2e::SettingsTable(d, "C:\\BLANK PATH\\"); }));
}

// The screen edits the first record; a second one stays as it was.
TEST(QuintaroAppE2E, OnlyTheFirstSettingsRecordIsEdited) {
  Home home;
  home.PrepareTables();
  auto two = [](DbfDate d, const std::string& first) {
    return e2e::DbfImage({{"ULOGPATH", 'C', 45, 0}},
                         {" " + Padded(first), "*" + Padded("X:\\SECOND\\")}, d);
  };
  e2e::WriteBytes(home.Gset(), two(e2e::kOldDate, "A:\\FIRST\\"));
  DateWindow dates;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  EXPECT_EQ(FieldText(s), Padded("A:\\FIRST\\"));
  s.Type(kCtrlY + "b:\\new");
  AcceptAndEnd(s);
  std::string gset = e2e::ReadBytes(home.Gset());
  EXPECT_EQ(gset, dates.Pick(gset, [&](DbfDate d) { return two(d, "B:\\NEW\\"); }));
}

// On a monochrome display (NO_COLOR) the program takes the same way through its
// screens; the buttons have no shadow there.
TEST(QuintaroAppE2E, MonochromeDisplayTakesTheSameWay) {
  Home home;
  home.PrepareTables();
  SessionOptions o = Quintaro(home);
  o.env["NO_COLOR"] = "1";
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  EXPECT_EQ(FieldText(s), Padded("C:\\TBBS\\"));
  EXPECT_EQ(s.PcText(1, 25, 34), kTitleV1);
  s.Type(kCtrlY + "m:\\ono");
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  EXPECT_EQ(s.PcText(35, 21, 10), " YES   NO ") << s.Screen();
  EXPECT_EQ(s.PcText(36, 22, 4), "    ") << "no shadow under the selected button";
  s.Type("y");
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_EQ(e2e::ReadBytes(home.Gset()).substr(65, 46), " " + Padded("M:\\ONO\\"));
}

// How a monochrome terminal shows a cell: the only thing that can tell parts apart
// where there is no colour.
std::string Look(const e2e::Cell& c) {
  std::string look;
  if (c.bold) look += "bold ";
  if (c.underline) look += "underline ";
  if (c.blink) look += "blink ";
  if (c.reverse) look += "reverse ";
  return look.empty() ? "plain" : look;
}

std::string RowLooks(const PtySession& s, int row, int from, int to) {
  std::string looks;
  for (int col = from; col <= to; ++col) looks += Look(s.PcCell(col, row)) + "|";
  return looks;
}

// Under NO_COLOR every screen keeps apart what colour keeps apart: the path field
// and its label, the title line and the backdrop, the selected button and the
// other one, the marks and the words of the closing prompt.
TEST(QuintaroAppE2E, MonochromeScreensKeepTheirPartsApart) {
  Home home;
  home.PrepareTables();
  SessionOptions o = Quintaro(home);
  o.env["NO_COLOR"] = "1";
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle();

  const std::string label = Look(s.PcCell(8, 12)), field = Look(s.PcCell(kFieldCol, kFieldRow));
  EXPECT_NE(field, label) << "the path field looks like its label";
  EXPECT_EQ(Look(s.PcCell(kFieldCol + kFieldWidth - 1, kFieldRow)), field) << "one look over the whole field";
  const std::string title = Look(s.PcCell(1, 25)), backdrop = Look(s.PcCell(1, 24));
  EXPECT_NE(title, backdrop) << "the title line looks like the backdrop";
  EXPECT_NE(title, label) << "the title line looks like a box's text";
  EXPECT_EQ(Look(s.PcCell(34, 25)), title) << "the whole title in one look";

  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  s.Settle();
  ASSERT_EQ(s.PcText(35, 21, 10), " YES   NO ");
  const std::string yes_selected = RowLooks(s, 21, 34, 46);
  const std::string text = Look(s.PcCell(26, 19));
  const std::string yes_on = Look(s.PcCell(36, 21)), no_off = Look(s.PcCell(42, 21));
  EXPECT_NE(yes_on, no_off) << "the selected button looks like the other one";
  EXPECT_EQ(no_off, text) << "an unselected button looks like the text round it, as in colour";

  s.Type(e2e::key::Right);
  EXPECT_TRUE(s.WaitUntil([&] { return RowLooks(s, 21, 34, 46) != yes_selected; }))
      << "row 21 the same with YES and with NO selected: " << yes_selected;
  EXPECT_EQ(Look(s.PcCell(42, 21)), yes_on) << "NO now looks as the selected YES did";
  EXPECT_EQ(Look(s.PcCell(36, 21)), no_off);
  EXPECT_EQ(s.PcText(35, 21, 10), " YES   NO ") << "only the look changed";

  s.Type(e2e::key::Left);
  EXPECT_TRUE(s.WaitUntil([&] { return RowLooks(s, 21, 34, 46) == yes_selected; }));
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
  s.Settle();
  EXPECT_NE(Look(s.PcCell(30, 25)), Look(s.PcCell(34, 25))) << "the prompt's marks look like its words";
  EXPECT_NE(Look(s.PcCell(34, 25)), backdrop);
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

// ---------------------------------------------------------------------------
// The configuration field
// ---------------------------------------------------------------------------

// A path typed and accepted with Enter: what the field shows afterwards and what
// the settings table holds.
TEST(QuintaroAppE2E, AcceptedPathIsCompletedAndStored) {
  const std::string a41(41, 'a'), A41(41, 'A');
  struct Case {
    const char* what;
    std::string keys;
    std::string stored;  // without the padding
  };
  const Case cases[] = {
      {"emptied, then c:\\bbs", kCtrlY + "c:\\bbs", "C:\\BBS\\"},
      {"typed over the default", "d:\\x", "D:\\XBBS\\"},
      {"inserted before the default", std::string(e2e::key::Ins) + "d:", "D:C:\\TBBS\\"},
      {"leading blanks", kCtrlY + "  d:\\tbbs", "D:\\TBBS\\"},
      {"already ending in a backslash", kCtrlY + "e:\\data\\", "E:\\DATA\\"},
      {"empty", kCtrlY, ""},
      {"44 characters without a backslash", kCtrlY + "c:\\" + a41, "C:\\" + A41 + "\\"},
      {"45 characters ending in a backslash", kCtrlY + "c:\\" + a41 + "\\", "C:\\" + A41 + "\\"},
      {"pasted", kCtrlY + "\x1b[200~c:\\pasted\x1b[201~", "C:\\PASTED\\"},
      // UTF-8 from the terminal becomes code page 437, upper-cased by the template.
      {"umlaut", kCtrlY + "c:\\m\xC3\xA4rz", "C:\\M\x8ERZ\\"},
      {"a character outside code page 437", kCtrlY + "c:\\a\xE2\x82\xAC" "b", "C:\\AB\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Home home;
    home.PrepareTables();
    DateWindow dates;
    PtySession s(Quintaro(home));
    ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
    s.Type(c.keys);
    s.Type(e2e::key::Enter);
    ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
    EXPECT_EQ(FieldText(s), e2e::Utf8Of(Padded(c.stored))) << "the field as accepted";
    EXPECT_EQ(s.PcAttr(kFieldCol, kFieldRow), kAttrRedOnGrey);
    // Accepting wrote the record back and closed the table.
    std::string gset = e2e::ReadBytes(home.Gset());
    EXPECT_EQ(gset, dates.Pick(gset, [&](DbfDate d) { return e2e::SettingsTable(d, c.stored); }));
    s.Type("y");
    ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
    s.Type("x");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_EQ(e2e::ReadBytes(home.Gset()), gset);
  }
}

TEST(QuintaroAppE2E, InsertModeShowsTheBlockCursor) {
  Home home;
  home.PrepareTables();
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  EXPECT_EQ(s.cursor_shape(), 2);
  s.Type(e2e::key::Ins);
  EXPECT_TRUE(s.WaitUntil([&] { return s.cursor_shape() == 1; }));
  s.Type("x");
  EXPECT_TRUE(s.WaitUntil([&] { return FieldText(s) == Padded("XC:\\TBBS\\"); })) << s.Screen();
  s.Type(e2e::key::Ins);
  EXPECT_TRUE(s.WaitUntil([&] { return s.cursor_shape() == 2; }));
  AcceptAndEnd(s);
}

// 45 characters without a final backslash cannot be completed: the operator is
// kept in the field, Enter included, until the path ends with one.
TEST(QuintaroAppE2E, FullFieldWithoutABackslashIsRefused) {
  Home home;
  home.PrepareTables();
  const e2e::FileSnapshot gset = e2e::Snapshot(home.Gset());
  DateWindow dates;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  const std::string typed = "C:\\" + std::string(42, 'A');
  // The 45th character leaves the field forward; the check sends the operator back
  // to its first column with the text kept.
  s.Type(kCtrlY + "c:\\" + std::string(42, 'a'));
  ASSERT_TRUE(WaitForFieldAtStart(s, typed)) << s.Screen();
  s.Type(e2e::key::Enter);
  s.Type(e2e::key::End);  // shows that Enter was taken and the field kept
  ASSERT_TRUE(s.WaitUntil([&] { return s.pc_cursor_col() == kFieldCol + kFieldWidth - 1; }))
      << s.Screen();
  EXPECT_FALSE(s.Contains(e2e::kExitQuestion));
  EXPECT_EQ(FieldText(s), typed);
  EXPECT_EQ(e2e::Snapshot(home.Gset()), gset) << "nothing stored";
  // A backslash over the last character: now the field may be left.
  const std::string fixed = "C:\\" + std::string(41, 'A') + "\\";
  s.Type("\\");
  ASSERT_TRUE(WaitForFieldAtStart(s, fixed)) << s.Screen();
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  std::string stored = e2e::ReadBytes(home.Gset());
  EXPECT_EQ(stored, dates.Pick(stored, [&](DbfDate d) { return e2e::SettingsTable(d, fixed); }));
  s.Type("y");
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt));
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
}

// Only Enter ends the configuration screen. Esc (and Ctrl-Q, and the right button)
// end the READ without the path check, keeping what was typed; the cursor keys,
// Tab, PgUp, PgDn, Ctrl-C and Ctrl-W run the check first. Either way the same field
// comes back and nothing is written until Enter.
TEST(QuintaroAppE2E, OtherKeysBringTheFieldBack) {
  struct Case {
    const char* what;
    std::string keys;
    bool checked;  // the path check ran: blanks trimmed, backslash appended
  };
  const Case cases[] = {
      {"Esc", std::string(e2e::key::Esc), false},
      {"Ctrl-Q", "\x11", false},
      {"Up", std::string(e2e::key::Up), true},
      {"Down", std::string(e2e::key::Down), true},
      {"Left on the first column", std::string(e2e::key::Home) + std::string(e2e::key::Left), true},
      {"Tab", std::string(e2e::key::Tab), true},
      {"Shift-Tab", std::string(e2e::key::ShiftTab), true},
      {"PgUp", std::string(e2e::key::PgUp), true},
      {"PgDn", std::string(e2e::key::PgDn), true},
      {"Ctrl-C", std::string(e2e::key::CtrlC), true},
      {"Ctrl-W", "\x17", true},
  };
  Home home;
  home.PrepareTables();
  const e2e::FileSnapshot gset = e2e::Snapshot(home.Gset());
  DateWindow dates;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  std::string last;
  char letter = 'a';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string typed = std::string("  e:\\") + letter;  // two leading blanks
    const std::string upper = std::string("  E:\\") + static_cast<char>(letter - 'a' + 'A');
    ++letter;
    s.Type(kCtrlY + typed);
    ASSERT_TRUE(s.WaitUntil([&] {
      return FieldText(s) == Padded(upper) && s.pc_cursor_col() == kFieldCol + 6;
    })) << s.Screen();
    s.Type(c.keys);
    last = c.checked ? upper.substr(2) + "\\" : upper;
    ASSERT_TRUE(WaitForFieldAtStart(s, last)) << s.Screen();
    EXPECT_FALSE(s.Contains(e2e::kExitQuestion));
    EXPECT_EQ(s.PcText(8, 12, 20), "Path to USERLOG.BBS:");
    EXPECT_EQ(e2e::Snapshot(home.Gset()), gset) << "nothing written before Enter";
  }
  // What Esc kept is checked when Enter finally accepts it.
  s.Type(kCtrlY + "  f:\\kept");
  s.Type(e2e::key::Esc);
  ASSERT_TRUE(WaitForFieldAtStart(s, "  F:\\KEPT")) << s.Screen();
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  EXPECT_EQ(FieldText(s), Padded("F:\\KEPT\\"));
  std::string stored = e2e::ReadBytes(home.Gset());
  EXPECT_EQ(stored, dates.Pick(stored, [](DbfDate d) { return e2e::SettingsTable(d, "F:\\KEPT\\"); }));
  s.Type("y");
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt));
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
}

// ---------------------------------------------------------------------------
// The exit question and the closing screen
// ---------------------------------------------------------------------------

void ExpectExitQuestion(const PtySession& s, bool yes_selected) {
  EXPECT_EQ(s.PcText(24, 17, 1), kDoubleTopLeft);
  EXPECT_EQ(s.PcAttr(24, 17), kAttrWhiteOnRed);
  EXPECT_EQ(s.PcText(34, 17, 14), e2e::Utf8Of("\xB5 IMPORTANT! \xC6"));
  EXPECT_EQ(s.PcText(25, 18, 32), std::string(32, ' ')) << "the empty first line";
  EXPECT_EQ(s.PcText(26, 19, 30), "Are you sure you want to exit?");
  EXPECT_EQ(s.PcAttr(26, 19), kAttrWhiteOnRed);
  EXPECT_EQ(s.PcText(34, 21, 5), " YES ");
  EXPECT_EQ(s.PcText(41, 21, 4), " NO ");
  const int selected = yes_selected ? 34 : 41, other = yes_selected ? 41 : 34;
  EXPECT_EQ(s.PcAttr(selected, 21), kAttrYellowOnGreen);
  EXPECT_EQ(s.PcAttr(other, 21), kAttrWhiteOnRed);
  // The raised button's shadow under and beside the selected one only.
  const int width = yes_selected ? 7 : 6;
  EXPECT_EQ(s.PcText(selected + 1, 22, width - 2), Repeat(e2e::Utf8Of("\xDF"), width - 2));
  EXPECT_EQ(s.PcText(selected + width - 2, 21, 1), e2e::Utf8Of("\xDC"));
  EXPECT_EQ(s.PcAttr(selected + 1, 22), 0x40);
  EXPECT_EQ(s.PcText(other + 1, 22, 3), "   ");
  // The box's shadow, and the cursor hidden while the question waits.
  EXPECT_EQ(s.PcAttr(58, 18), kAttrShadow);
  EXPECT_EQ(s.PcAttr(26, 24), kAttrShadow);
  EXPECT_FALSE(s.cursor_visible());
}

// The question gone: the screen under it back, the configuration screen again with
// the path last accepted.
bool WaitForConfigurationAgain(PtySession& s, const std::string& path) {
  return s.WaitUntil([&] {
    return !s.Contains(e2e::kExitQuestion) && s.PcText(26, 19, 30) == Repeat(kShade, 30) &&
           FieldText(s) == Padded(path) && AtFieldStart(s) && s.cursor_visible();
  });
}

TEST(QuintaroAppE2E, ExitQuestionAnsweredNoReturnsToTheStoredPath) {
  Home home;
  home.PrepareTables();
  DateWindow dates;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Type(kCtrlY + "f:\\q");
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  ExpectExitQuestion(s, true);

  struct Answer {
    const char* what;
    std::string keys;
  };
  const Answer noes[] = {
      {"N", "n"},
      {"Esc", std::string(e2e::key::Esc)},
      {"Enter on NO", ""},  // moved there first, below
  };
  for (const Answer& a : noes) {
    SCOPED_TRACE(a.what);
    if (a.keys.empty()) {
      s.Type(e2e::key::Right);
      ASSERT_TRUE(s.WaitUntil([&] { return s.PcAttr(41, 21) == kAttrYellowOnGreen; })) << s.Screen();
      ExpectExitQuestion(s, false);
      s.Type(e2e::key::Enter);
    } else {
      s.Type(a.keys);
    }
    ASSERT_TRUE(WaitForConfigurationAgain(s, "F:\\Q\\")) << s.Screen();
    ExpectConfigurationScreen(s, "F:\\Q\\");
    ExpectTitleLine(s, kTitleV1);
    s.Type(e2e::key::Enter);
    ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
    ExpectExitQuestion(s, true);
  }
  s.Type("y");
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  std::string stored = e2e::ReadBytes(home.Gset());
  EXPECT_EQ(stored, dates.Pick(stored, [](DbfDate d) { return e2e::SettingsTable(d, "F:\\Q\\"); }));
}

// A settings table without a record: the field starts blank, the first Enter adds
// the record and later ones rewrite it.
TEST(QuintaroAppE2E, EmptySettingsTableGetsOneRecord) {
  Home home;
  home.PrepareTables();
  e2e::WriteBytes(home.Gset(), e2e::SettingsTable(e2e::kOldDate, "", false));
  DateWindow dates;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  EXPECT_EQ(FieldText(s), Padded(""));
  s.Type("c:\\x");
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  std::string first = e2e::ReadBytes(home.Gset());
  EXPECT_EQ(first, dates.Pick(first, [](DbfDate d) { return e2e::SettingsTable(d, "C:\\X\\"); }));
  s.Type("n");
  ASSERT_TRUE(WaitForConfigurationAgain(s, "C:\\X\\")) << s.Screen();
  s.Type(kCtrlY + "d:\\y");
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  std::string second = e2e::ReadBytes(home.Gset());
  EXPECT_EQ(second, dates.Pick(second, [](DbfDate d) { return e2e::SettingsTable(d, "D:\\Y\\"); }))
      << "one record, rewritten";
  s.Type("y");
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt));
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
}

void ExpectClosingScreen(const PtySession& s) {
  EXPECT_EQ(s.PcText(4, 2, 1), kDoubleTopLeft);
  EXPECT_EQ(s.PcAttr(4, 2), kAttrBlueOnGrey);
  EXPECT_EQ(s.PcText(21, 2, 38), e2e::Utf8Of("\xB5 Thank you for using this software! \xC6"));
  EXPECT_EQ(s.PcText(1, 1, 80), Repeat(kShade, 80));
  struct Line {
    int col, row;  // where the centred line starts
    std::string text;
  };
  const Line fixed[] = {
      {35, 5, "Quillmarsh"},
      {26, 6, "Computer Consulting and Sales"},
      {32, 9, "Visa/MC Welcome!"},
      {25, 10, "Order 24 hours - 7 days a week!"},
      {21, 12, "Custom programming - reasonable rates!"},
      {16, 13, "Call us for all your software and hardware needs!"},
      {16, 16, "If you experience any problems with this software"},
      {11, 17, "or have suggestions for future versions, please contact us:"},
  };
  for (const Line& l : fixed) {
    const int col = l.col;
    EXPECT_EQ(s.PcText(col, l.row, static_cast<int>(l.text.size())), l.text) << "row " << l.row;
    EXPECT_EQ(s.PcText(col - 1, l.row, 1), " ") << "centred, row " << l.row;
    EXPECT_EQ(s.PcAttr(col, l.row), kAttrBlueOnGrey) << "row " << l.row;
  }
  EXPECT_EQ(s.PcText(5, 15, 70), Repeat(e2e::Utf8Of("\xC4"), 70));
  for (int row : {8, 19, 20, 21}) EXPECT_NE(s.PcText(5, row, 70), std::string(70, ' ')) << "row " << row;
  // The prompt: arrows in yellow, the words in red, on the grey bar.
  EXPECT_EQ(s.PcText(30, 25, 21), ">>> PRESS ANY KEY <<<");
  EXPECT_EQ(s.PcAttr(30, 25), 0x7E);
  EXPECT_EQ(s.PcAttr(33, 25), 0x7E);
  EXPECT_EQ(s.PcAttr(34, 25), kAttrRedOnGrey);
  EXPECT_EQ(s.PcAttr(46, 25), kAttrRedOnGrey);
  EXPECT_EQ(s.PcAttr(47, 25), 0x7E);
  EXPECT_EQ(s.PcAttr(50, 25), 0x7E);
  EXPECT_EQ(s.PcText(1, 25, 29), std::string(29, ' '));
  EXPECT_FALSE(s.cursor_visible());
}

TEST(QuintaroAppE2E, ClosingScreenThenAClearedScreenAndExitCodeZero) {
  Home home;
  home.PrepareTables();
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  s.Type("Y");
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
  ExpectClosingScreen(s);
  s.Type(e2e::key::F(1));  // an extended key ends it as well
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
  // The last frame before the terminal was put back: cleared, light grey on black,
  // the cursor at the top left.
  e2e::ReplayedScreen last(s);
  ASSERT_TRUE(last.complete());
  EXPECT_TRUE(last.alt_screen());
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(last.PcText(1, row, 80), std::string(80, ' ')) << "row " << row;
    EXPECT_EQ(last.PcAttr(1, row), 0x07) << "row " << row;
    EXPECT_EQ(last.PcAttr(80, row), 0x07) << "row " << row;
  }
  EXPECT_EQ(last.pc_cursor_col(), 1);
  EXPECT_EQ(last.pc_cursor_row(), 1);
  EXPECT_TRUE(last.cursor_visible());
}

// ---------------------------------------------------------------------------
// Failures: the halt screen and its error number as exit code
// ---------------------------------------------------------------------------

// The halt screen on the program's last frame, and its text kept on the normal
// screen afterwards.
void ExpectHaltScreen(PtySession& s, const std::string& error_line, const std::string& where) {
  e2e::ReplayedScreen last(s);
  ASSERT_TRUE(last.complete());
  // One row per line of the location text.
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    std::size_t lf = where.find('\n', start);
    lines.push_back(where.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  const int n = static_cast<int>(lines.size());
  EXPECT_EQ(last.PcText(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(last.PcText(1, 2, 80), Padded("Program halted.", 80));
  EXPECT_EQ(last.PcText(1, 3, 80), Padded(error_line, 80));
  for (int i = 0; i < n; ++i) EXPECT_EQ(last.PcText(1, 4 + i, 80), Padded(lines[static_cast<std::size_t>(i)], 80));
  EXPECT_EQ(last.PcText(1, 4 + n, 80), std::string(80, '-'));
  EXPECT_EQ(last.PcText(1, 5 + n, 80), std::string(80, ' '));
  for (int row = 1; row <= 5 + n; ++row) {
    EXPECT_EQ(last.PcAttr(1, row), kAttrHalt) << "row " << row;
    EXPECT_EQ(last.PcAttr(80, row), kAttrHalt) << "row " << row;
  }
  EXPECT_EQ(last.pc_cursor_col(), 1);
  EXPECT_EQ(last.pc_cursor_row(), 6 + n);
  EXPECT_GE(s.bells(), 1);
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_FALSE(s.alt_screen());
  EXPECT_TRUE(s.Contains("Program halted.")) << s.Screen();
  EXPECT_TRUE(s.Contains(error_line)) << s.Screen();
  for (const std::string& line : lines) EXPECT_TRUE(s.Contains(line)) << s.Screen();
}

// A file named CTL where the directory belongs: no directory is made and the table
// cannot be created in it. A directory named like the table: it is no table, and
// none can be created over it.
TEST(QuintaroAppE2E, WrongKindOfEntryEndsOnTheHaltScreen) {
  struct Case {
    const char* what;
    bool ctl_is_file;
    int exit_code;
    std::string error_line;
  };
  const Case cases[] = {
      {"file named CTL", true, 3, "Error #   3 (Path not found)"},
      {"directory named _VER.DBF", false, 5, "Error #   5 (File access denied)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Home home;
    std::string entry;
    if (c.ctl_is_file) {
      entry = home.Path("CTL");
      e2e::WriteBytes(entry, "not a directory\r\n");
    } else {
      home.MakeCtl();
      entry = home.Ver();
      ::mkdir(entry.c_str(), 0755);
    }
    const e2e::FileSnapshot before = e2e::Snapshot(entry);
    PtySession s(Quintaro(home));
    EXPECT_EQ(s.WaitExit(), c.exit_code);
    EXPECT_NE(s.output().find("Creating _VER.DBF..."), std::string::npos);
    EXPECT_EQ(s.output().find("Creating CTL directory"), std::string::npos);
    ExpectHaltScreen(s, c.error_line, "Error writing CTL\\_VER.DBF. [CreateDbf]");
    // Below the halt window the screen is as the failure left it: the halt did not
    // scroll it (the cursor stood behind the announcement's text).
    e2e::ReplayedScreen last(s);
    EXPECT_EQ(last.PcText(1, 7, 80), Repeat(kShade, 80)) << last.Text();
    EXPECT_EQ(last.PcAttr(1, 7), kAttrBackdrop);
    EXPECT_EQ(last.PcText(13, 19, 20), "Creating _VER.DBF...");
    EXPECT_EQ(last.PcText(1, 25, 33), kLoadingRow);
    EXPECT_EQ(e2e::Snapshot(entry), before);
    EXPECT_EQ(e2e::IsDirectory(entry), !c.ctl_is_file);
  }
}

// A table file that is not a dBASE table, or one cut short: the halt screen with
// the table engine's error, and neither file is changed.
TEST(QuintaroAppE2E, DamagedTableEndsOnTheHaltScreen) {
  std::string text;
  for (int i = 0; text.size() < 200; ++i) text += "This is a text file, not a table. Line " + std::to_string(i) + "\r\n";
  const std::string settings = e2e::SettingsTable(e2e::kOldDate);
  struct Case {
    const char* what;
    bool version_table;  // which table is damaged
    std::string bytes;
    int exit_code;
    std::string error_line, where;
  };
  const Case cases[] = {
      {"version table of text", true, text, 210, "Error # 210 (Not a dBASE data file)",
       "C:\\CTL\\_VER.DBF is not a dBASE database."},
      {"settings table of text", false, text, 210, "Error # 210 (Not a dBASE data file)",
       "C:\\CTL\\_GSET.DBF is not a dBASE database."},
      {"empty version table file", true, "", 210, "Error # 210 (Not a dBASE data file)",
       "Error reading C:\\CTL\\_VER.DBF"},
      {"settings table cut in its record", false, settings.substr(0, 80), 213,
       "Error # 213 (End of file found unexpectedly)", "File:  C:\\CTL\\_GSET.DBF  [GetDbfRecord]"},
      // A path field of another width does not fit the program's record buffer.
      {"settings table with a narrower field", false,
       e2e::DbfImage({{"ULOGPATH", 'C', 40, 0}}, {" " + Padded("C:\\TBBS\\", 40)}, e2e::kOldDate), 216,
       "Error # 216 (Invalid size)",
       "Database record/buffer size mismatch: C:\\CTL\\_GSET.DBF [USE]\nRecord Size=42, Buffer Size=47"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Home home;
    home.PrepareTables();
    e2e::WriteBytes(c.version_table ? home.Ver() : home.Gset(), c.bytes);
    const e2e::FileSnapshot ver = e2e::Snapshot(home.Ver()), gset = e2e::Snapshot(home.Gset());
    PtySession s(Quintaro(home));
    EXPECT_EQ(s.WaitExit(), c.exit_code);
    ExpectHaltScreen(s, c.error_line, c.where);
    e2e::ReplayedScreen last(s);
    if (!c.version_table) {
      // The configuration box was drawn; the halt left it where it was.
      EXPECT_EQ(last.PcText(8, 12, 20), "Path to USERLOG.BBS:") << last.Text();
      EXPECT_EQ(last.PcText(3, 10, 1), kDoubleTopLeft);
      EXPECT_EQ(last.PcText(1, 25, 34), kTitleV1);
    }
    EXPECT_EQ(e2e::Snapshot(home.Ver()), ver);
    EXPECT_EQ(e2e::Snapshot(home.Gset()), gset);
  }
}

// A home the program may not write: it ends on the halt screen with the DOS error,
// never worse.
TEST(QuintaroAppE2E, HomeWithoutWriteRightsEndsWithTheDosError) {
  struct Case {
    const char* what;
    int prepared;  // 0 nothing, 1 CTL only, 2 CTL and both tables
    int exit_code;
    std::string error_line, where;
  };
  const Case cases[] = {
      {"empty home", 0, 3, "Error #   3 (Path not found)", "Error writing CTL\\_VER.DBF. [CreateDbf]"},
      {"CTL not writable", 1, 5, "Error #   5 (File access denied)",
       "Error writing CTL\\_VER.DBF. [CreateDbf]"},
      {"tables not writable", 2, 5, "Error #   5 (File access denied)",
       "Failure to open C:\\CTL\\_VER.DBF [OpenDbf]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Home home;
    if (c.prepared == 1) home.MakeCtl();
    if (c.prepared == 2) home.PrepareTables();
    SessionOptions o = e2e::WithoutRights(Quintaro(home));
    if (o.program.empty()) GTEST_SKIP() << "running as root without setpriv: cannot drop the rights";
    // Readable and searchable for everyone, writable by the owner only (root, or
    // else the test's own user, who gives the right up).
    const bool as_nobody = ::geteuid() == 0;
    const mode_t dirs = as_nobody ? 0755 : 0555, files = as_nobody ? 0644 : 0444;
    ::chmod(home.dir().c_str(), dirs);
    if (c.prepared >= 1) ::chmod(home.Path("CTL").c_str(), dirs);
    if (c.prepared == 2) {
      ::chmod(home.Ver().c_str(), files);
      ::chmod(home.Gset().c_str(), files);
    }
    const e2e::FileSnapshot ver = e2e::Snapshot(home.Ver()), gset = e2e::Snapshot(home.Gset());
    PtySession s(o);
    EXPECT_EQ(s.WaitExit(), c.exit_code) << s.Screen();
    ExpectHaltScreen(s, c.error_line, c.where);
    EXPECT_EQ(e2e::IsDirectory(home.Path("CTL")), c.prepared >= 1);
    EXPECT_EQ(e2e::Snapshot(home.Ver()), ver);
    EXPECT_EQ(e2e::Snapshot(home.Gset()), gset);
  }
}

// As root in a home another user owns (sudo in a board owner's directory): what
// the system lets this process write is writable, so the tables of mode 0644 are
// edited and saved, and stay the owner's; tables nobody may write (0444) are
// read-only for root too, and the program halts with 5 as for any user.
TEST(QuintaroAppE2E, RootEditsTablesAnotherUserOwns) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  struct Case {
    mode_t mode;
    int exit_code;  // 0: the new path saved
  } cases[] = {{0644, 0}, {0600, 0}, {0444, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Home home;
    home.PrepareTables("D:\\OWNERS\\");
    for (const std::string& p : {home.dir(), home.Path("CTL"), home.Ver(), home.Gset()})
      ASSERT_EQ(::chown(p.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << p;
    ::chmod(home.Ver().c_str(), c.mode);
    ::chmod(home.Gset().c_str(), c.mode);
    const e2e::FileSnapshot gset = e2e::Snapshot(home.Gset());
    PtySession s(Quintaro(home));
    if (c.exit_code != 0) {
      EXPECT_EQ(s.WaitExit(), c.exit_code) << s.Screen();
      ExpectHaltScreen(s, "Error #   5 (File access denied)", "Failure to open C:\\CTL\\_VER.DBF [OpenDbf]");
      EXPECT_EQ(e2e::Snapshot(home.Gset()), gset);
      continue;
    }
    ASSERT_TRUE(s.WaitForText("D:\\OWNERS\\")) << s.Screen();
    s.Type(kCtrlY + "e:\\sudo");
    s.Type(e2e::key::Enter);
    ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
    s.Type("y");
    ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
    s.Type("x");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_EQ(e2e::ReadBytes(home.Gset()).substr(66, 9), "E:\\SUDO\\ ");
    struct stat st {};
    ASSERT_EQ(::stat(home.Gset().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid) << "the table changed hands";
  }
}

// Ctrl-\ is Ctrl-Break: the program ends at its next key read with exit code 255,
// the open table closed unchanged, the terminal put back.
TEST(QuintaroAppE2E, CtrlBreakEndsWith255AndLeavesTheTablesWhole) {
  {
    SCOPED_TRACE("during the configuration screen");
    Home home;
    home.PrepareTables();
    const e2e::FileSnapshot ver = e2e::Snapshot(home.Ver()), gset = e2e::Snapshot(home.Gset());
    PtySession s(Quintaro(home));
    ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
    s.Type(kCtrlY + "z:\\typed");
    ASSERT_TRUE(s.WaitUntil([&] { return FieldText(s) == Padded("Z:\\TYPED"); })) << s.Screen();
    s.Type(e2e::key::CtrlBreak);
    EXPECT_EQ(s.WaitExit(), 255);
    EXPECT_EQ(s.RestoreProblems(), "");
    EXPECT_EQ(e2e::Snapshot(home.Ver()), ver);
    EXPECT_EQ(e2e::Snapshot(home.Gset()), gset) << "what was typed is not stored";
  }
  {
    SCOPED_TRACE("typed during the announcements of a first run");
    Home home;
    DateWindow dates;
    PtySession s(Quintaro(home));
    ASSERT_TRUE(s.WaitForText("Creating CTL directory...")) << s.Screen();
    s.Type(e2e::key::CtrlBreak);
    EXPECT_EQ(s.WaitExit(), 255);
    EXPECT_EQ(s.RestoreProblems(), "");
    // Both tables were still created whole, each closed with its end marker.
    std::string ver = e2e::ReadBytes(home.Ver()), gset = e2e::ReadBytes(home.Gset());
    EXPECT_EQ(ver, dates.Pick(ver, [](DbfDate d) { return e2e::VersionTable(d); }));
    EXPECT_EQ(gset, dates.Pick(gset, [](DbfDate d) { return e2e::SettingsTable(d); }));
  }
}

// 40 keys and Ctrl-\ in one burst (a path and the Enter that would store it among
// them): the Break is noted as it arrives, so none of them is acted on.
TEST(QuintaroAppE2E, CtrlBreakBehindTypeAheadEndsBeforeAnyOfIt) {
  Home home;
  home.PrepareTables();
  const e2e::FileSnapshot ver = e2e::Snapshot(home.Ver()), gset = e2e::Snapshot(home.Gset());
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle();
  const std::string burst = kCtrlY + "z:\\typed\r" + std::string(30, 'y');
  ASSERT_EQ(burst.size(), 40u);
  s.Type(burst + std::string(e2e::key::CtrlBreak));
  EXPECT_EQ(s.WaitExit(), 255);
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_EQ(e2e::Snapshot(home.Ver()), ver);
  EXPECT_EQ(e2e::Snapshot(home.Gset()), gset) << "the typed-ahead Enter stored nothing";
  e2e::ReplayedScreen last(s);
  ASSERT_TRUE(last.complete());
  // The field as it was, with the Break's echo at the cursor on its first column.
  EXPECT_EQ(last.PcText(kFieldCol, kFieldRow, kFieldWidth), Padded("^C\\TBBS\\"))
      << last.Text();
}

// A terminal smaller than 80x25 shows a notice in place of the screen: a path, its
// Enter and a click typed into it reach nothing. Once it is resized the program
// goes on as if nothing had been typed.
TEST(QuintaroAppE2E, KeysAndClicksWhileTheSmallTerminalNoticeStandsAreDropped) {
  Home home;
  home.PrepareTables();
  const e2e::FileSnapshot gset = e2e::Snapshot(home.Gset());
  DateWindow dates;
  SessionOptions o = Quintaro(home);
  o.cols = 60;
  o.rows = 20;
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("this one is 60x20")) << s.Screen();
  s.Settle();
  s.Type(kCtrlY + "z:\\typed\r");
  s.Click(40, kFieldRow);  // would put the cursor on column 40 of the field
  s.Pump(500);
  EXPECT_EQ(e2e::Snapshot(home.Gset()), gset) << "the blind Enter stored nothing";
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  ASSERT_TRUE(WaitForFieldAtStart(s, "C:\\TBBS\\")) << s.Screen();
  s.Settle();
  EXPECT_FALSE(s.Contains(e2e::kExitQuestion)) << s.Screen();
  EXPECT_TRUE(WaitForFieldAtStart(s, "C:\\TBBS\\")) << s.Screen();
  // Now keys work as ever: a new path is stored and the program ends normally.
  s.Type(kCtrlY + "d:\\new");
  ASSERT_TRUE(s.WaitUntil([&] { return FieldText(s) == Padded("D:\\NEW"); })) << s.Screen();
  AcceptAndEnd(s);
  std::string stored = e2e::ReadBytes(home.Gset());
  EXPECT_EQ(stored, dates.Pick(stored, [](DbfDate d) { return e2e::SettingsTable(d, "D:\\NEW\\"); }));
}

// Ctrl-Break and the signals still end the program while the notice stands.
TEST(QuintaroAppE2E, CtrlBreakAndSignalsEndTheProgramWhileTheTerminalIsSmall) {
  struct Way {
    const char* what;
    std::string keys;
    int signal;
  } ways[] = {{"Ctrl-\\", std::string(e2e::key::CtrlBreak), 0},
              {"SIGINT", "", SIGINT},
              {"SIGTERM", "", SIGTERM}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    Home home;
    home.PrepareTables();
    const e2e::FileSnapshot gset = e2e::Snapshot(home.Gset());
    SessionOptions o = Quintaro(home);
    o.cols = 60;
    o.rows = 20;
    PtySession s(o);
    ASSERT_TRUE(s.WaitForText("this one is 60x20")) << s.Screen();
    s.Settle();
    s.Type(kCtrlY + "z:\\typed\r");
    s.Pump(200);
    if (!way.keys.empty()) s.Type(way.keys);
    if (way.signal) s.Signal(way.signal);
    EXPECT_EQ(s.WaitExit(), 255);
    EXPECT_EQ(s.RestoreProblems(), "");
    EXPECT_EQ(e2e::Snapshot(home.Gset()), gset);
  }
}

// ---------------------------------------------------------------------------
// The mouse
// ---------------------------------------------------------------------------

TEST(QuintaroAppE2E, MouseClickPlacesTheCursorAndYesEnds) {
  Home home;
  home.PrepareTables();
  DateWindow dates;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; })) << "the field's mouse regions";
  s.Click(32, kFieldRow);  // on the T of C:\TBBS\.
  ASSERT_TRUE(s.WaitUntil([&] { return s.pc_cursor_col() == 32 && s.pc_cursor_row() == kFieldRow; }))
      << s.Screen();
  // A click outside the field is no event: the cursor stays.
  s.Click(10, kFieldRow);
  s.Type("q");
  ASSERT_TRUE(s.WaitUntil([&] { return FieldText(s) == Padded("C:\\QBBS\\"); })) << s.Screen();
  EXPECT_EQ(s.pc_cursor_col(), 33);
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  s.Click(36, 21);  // YES
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
  std::string stored = e2e::ReadBytes(home.Gset());
  EXPECT_EQ(stored, dates.Pick(stored, [](DbfDate d) { return e2e::SettingsTable(d, "C:\\QBBS\\"); }));
}

// The right button answers like Esc: at the question it means No, on the
// configuration screen it ends the READ without the path check.
TEST(QuintaroAppE2E, RightClickAnswersLikeEsc) {
  Home home;
  home.PrepareTables();
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; }));
  s.Type(kCtrlY + "  g:\\h");
  ASSERT_TRUE(s.WaitUntil([&] { return FieldText(s) == Padded("  G:\\H"); })) << s.Screen();
  s.MousePress(5, 5, 2);
  s.MouseRelease(5, 5, 2);
  ASSERT_TRUE(WaitForFieldAtStart(s, "  G:\\H")) << "not checked, kept\n" << s.Screen();
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  // Outside the box the right button means nothing (the question still takes the
  // next key); inside it, No.
  s.MousePress(10, 5, 2);
  s.MouseRelease(10, 5, 2);
  s.Type(e2e::key::Right);
  ASSERT_TRUE(s.WaitUntil([&] { return s.PcAttr(41, 21) == kAttrYellowOnGreen; })) << s.Screen();
  s.MousePress(50, 19, 2);
  s.MouseRelease(50, 19, 2);
  ASSERT_TRUE(WaitForConfigurationAgain(s, "G:\\H\\")) << s.Screen();
  // A left click on NO is No as well.
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  s.Click(42, 21);
  ASSERT_TRUE(WaitForConfigurationAgain(s, "G:\\H\\")) << s.Screen();
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  // Pressed on YES and dragged onto NO: the highlight follows, the release answers.
  s.MousePress(35, 21);
  s.MouseMove(42, 21, 0);
  ASSERT_TRUE(s.WaitUntil([&] { return s.PcText(42, 21, 2) == "NO" && s.PcCell(43, 21).bg == 2; }))
      << s.Screen();
  s.MouseRelease(42, 21);
  ASSERT_TRUE(WaitForConfigurationAgain(s, "G:\\H\\")) << s.Screen();
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  s.Click(34, 21);
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

// The mouse pointer is the cell's attribute XOR 77h. The question saves and puts
// back the screen under it without the pointer's mark: where the pointer stood
// when the box opened, the backdrop comes back as it was.
TEST(QuintaroAppE2E, PointerLeavesNoMarkUnderTheQuestion) {
  Home home;
  home.PrepareTables();
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() == 3; })) << "motion reported while the pointer shows";
  s.MouseMove(30, 20);
  ASSERT_TRUE(s.WaitUntil([&] { return s.PcAttr(30, 20) == (kAttrBackdrop ^ 0x77); })) << s.PcAttr(30, 20);
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  s.MouseMove(50, 5);
  ASSERT_TRUE(s.WaitUntil([&] { return s.PcAttr(50, 5) == (kAttrBackdrop ^ 0x77); })) << s.PcAttr(50, 5);
  s.Type("n");
  ASSERT_TRUE(WaitForConfigurationAgain(s, "C:\\TBBS\\")) << s.Screen();
  s.Pump(50);
  EXPECT_EQ(s.PcAttr(30, 20), kAttrBackdrop) << "no pointer mark left behind";
  EXPECT_EQ(s.PcAttr(50, 5), kAttrBackdrop ^ 0x77) << "the pointer where the mouse is";
  for (int row = 17; row <= 24; ++row) {
    for (int col = 24; col <= 59; ++col) {
      if (s.PcAttr(col, row) != kAttrBackdrop) ADD_FAILURE() << "cell " << col << "," << row << ": " << s.PcAttr(col, row);
    }
  }
  s.Type(e2e::key::CtrlBreak);
  EXPECT_EQ(s.WaitExit(), 255);
}

}  // namespace
