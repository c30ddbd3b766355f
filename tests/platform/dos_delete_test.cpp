// Deleting files: only files, only inside the home.
#include "tests/platform/dos_fixture.h"

namespace {

using dostest::DosDrive;

TEST_F(DosDrive, DeleteRemovesFilesOnly) {
  Put("A.DAT", "a");
  Dir("SUB");
  Put("SUB/B.DAT", "b");
  struct Case {
    const char* name;
    std::uint16_t error;
  } cases[] = {
      {"a.dat", 0},                 // case-insensitive
      {"A.DAT", pc::kDosFileNotFound},  // already gone
      {"SUB", pc::kDosAccessDenied},    // a directory
      {"NONE\\X.DAT", pc::kDosPathNotFound},
      {"..\\..\\SUB\\B.DAT", 0},    // ".." stops at the root
      {"D:\\A.DAT", pc::kDosInvalidDrive},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::DosDelete(c.name), c.error) << c.name;
  EXPECT_FALSE(HostHas("A.DAT"));
  EXPECT_FALSE(HostHas("SUB/B.DAT"));
  EXPECT_TRUE(HostHas("SUB"));
}

TEST_F(DosDrive, DeleteNeverReachesOutsideTheHome) {
  std::ofstream(outer_ + "/OUT.DAT") << "outside";
  Link("L.DAT", outer_ + "/OUT.DAT");
  pc::DosDelete("..\\OUT.DAT");
  pc::DosDelete("L.DAT");  // the link itself may go; its target stays
  EXPECT_EQ(testing_support::ReadBytes(outer_ + "/OUT.DAT"), "outside");
}

}  // namespace
