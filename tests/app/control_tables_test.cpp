// Control-table initialisation: what is created, announced and left alone.
#include "app/control_tables.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "screen/core/text_output.h"
#include "screen/core/video.h"
#include "tests/support/machine_test.h"

namespace {

class ControlTablesTest : public testing_support::StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    quintaro::ControlTablesReset();
  }
  std::string Bytes(const std::string& relative) const {
    std::ifstream in(HostPath(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool IsDir(const std::string& relative) const {
    struct stat st{};
    return ::stat(HostPath(relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  // The text an announcement box shows on its text row, as it stands now.
  std::string Announcement() const { return host.Text(13, 19, 25); }
  void EnsureBoth() {
    quintaro::EnsureControlDirectory();
    quintaro::EnsureControlTables();
  }
};

TEST_F(ControlTablesTest, FirstRunCreatesTheDirectoryAndBothTables) {
  std::int64_t start = host.micros();
  EnsureBoth();
  EXPECT_TRUE(IsDir("CTL"));
  std::string ver = Bytes("CTL/_VER.DBF");
  ASSERT_EQ(ver.size(), 72u);  // 65-byte header, one 6-byte record, end marker
  EXPECT_EQ(ver.substr(65, 6), "  1.00");
  EXPECT_EQ(ver.back(), '\x1A');
  std::string set = Bytes("CTL/_GSET.DBF");
  ASSERT_EQ(set.size(), 65u + 46 + 1);
  EXPECT_EQ(set.substr(65, 46), " C:\\TBBS\\" + std::string(37, ' '));
  EXPECT_GE(host.micros() - start, 3 * 600000);  // three announcements, 600 ms each
  EXPECT_EQ(host.Text(13, 19, 20), "Creating _GSET.DBF..");
  EXPECT_EQ(host.Char(10, 17), 0xC9);  // the box's double frame
  EXPECT_EQ(static_cast<double>(quintaro::VersionRecord.NUM), 1.0);
}

TEST_F(ControlTablesTest, ExistingTablesAreNotTouched) {
  EnsureBoth();
  std::string ver = Bytes("CTL/_VER.DBF"), set = Bytes("CTL/_GSET.DBF");
  std::string screen_row = host.RowText(19);
  rezor::NormalColor = 0x07;
  for (int r = 17; r <= 21; ++r) rezor::WriteAt(1, r, std::string(80, '.'));
  std::int64_t start = host.micros();
  EnsureBoth();
  EXPECT_EQ(host.micros(), start);  // no pause, so no box
  EXPECT_EQ(host.RowText(19), std::string(80, '.'));
  EXPECT_EQ(Bytes("CTL/_VER.DBF"), ver);
  EXPECT_EQ(Bytes("CTL/_GSET.DBF"), set);
}

TEST_F(ControlTablesTest, OnlyTheMissingSettingsTableIsCreated) {
  EnsureBoth();
  std::string ver = Bytes("CTL/_VER.DBF");
  ASSERT_EQ(std::remove(HostPath("CTL/_GSET.DBF").c_str()), 0);
  std::int64_t start = host.micros();
  EnsureBoth();
  EXPECT_EQ(host.micros() - start, 600000);
  EXPECT_EQ(Bytes("CTL/_VER.DBF"), ver);
  EXPECT_EQ(Bytes("CTL/_GSET.DBF").size(), 112u);
}

TEST_F(ControlTablesTest, AFileNamedCtlStopsTheProgramOnTheHaltScreen) {
  std::ofstream(HostPath("CTL")) << "not a directory";
  int code = RunToEnd([this] { EnsureBoth(); });
  EXPECT_EQ(code, 3);  // path not found, from the table creation
  EXPECT_EQ(host.RowText(2).substr(0, 15), "Program halted.");
}

TEST_F(ControlTablesTest, FileAndDirectoryTests) {
  EnsureBoth();
  EXPECT_TRUE(quintaro::FileExists("ctl\\_ver.dbf"));
  EXPECT_FALSE(quintaro::FileExists("CTL"));  // a directory is not a file
  EXPECT_FALSE(quintaro::FileExists("CTL\\NONE.DBF"));
  EXPECT_TRUE(quintaro::DirExists("CTL\\"));
  EXPECT_TRUE(quintaro::DirExists("CTL\\_VER.DBF\\"));  // a file counts too
  EXPECT_FALSE(quintaro::DirExists("NOPE\\"));
}

TEST_F(ControlTablesTest, AddFieldCutsNamesToTenCharacters) {
  quintaro::AddField("ABCDEFGHIJKLMN", 'C', 12, 0);
  quintaro::AddField("NUM", 'N', 5, 2);
  EXPECT_EQ(quintaro::FieldCount, 2);
  EXPECT_EQ(quintaro::FieldList[1].name.str(), "ABCDEFGHIJ");
  EXPECT_EQ(quintaro::FieldList[2].type, 'N');
  EXPECT_EQ(quintaro::FieldList[2].decimals, 2);
}

}  // namespace
