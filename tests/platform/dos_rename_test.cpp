// Renaming files: files only, never over an existing entry, only inside the home.
#include "tests/platform/dos_fixture.h"

namespace {

using dostest::DosDrive;
namespace fs = std::filesystem;

TEST_F(DosDrive, RenameMovesAFileAndNeverReplaces) {
  Put("A.DAT", "a");
  Put("KEEP.DAT", "keep");
  Put("OTHER.DAT", "other");
  Dir("SUB");
  Dir("DIR");
  Link("GONE.DAT", "NOWHERE.DAT");
  struct Case {
    const char* from;
    const char* to;
    std::uint16_t error;
  } cases[] = {
      {"a.dat", "SUB\\B.DAT", 0},                       // old name in any case, into a directory
      {"A.DAT", "C.DAT", pc::kDosFileNotFound},         // already moved
      {"NONE\\X.DAT", "C.DAT", pc::kDosPathNotFound},
      {"DIR", "DIR2", pc::kDosAccessDenied},            // a directory
      {"KEEP.DAT", "other.dat", pc::kDosAccessDenied},  // the new name exists, in any case
      {"KEEP.DAT", "SUB", pc::kDosAccessDenied},        // ... also as a directory
      {"KEEP.DAT", "gone.dat", pc::kDosAccessDenied},   // ... also as a link to nothing
      {"KEEP.DAT", "NONE\\K.DAT", pc::kDosPathNotFound},
      {"KEEP.DAT", "K<.DAT", pc::kDosPathNotFound},     // no valid DOS name
      {"KEEP.DAT", "D:\\K.DAT", pc::kDosNotSameDevice},
      {"D:\\KEEP.DAT", "K.DAT", pc::kDosInvalidDrive},
      {"..\\..\\SUB\\B.DAT", "..\\MixEd.Dat", 0},       // ".." stops at the root
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::DosRename(c.from, c.to), c.error) << c.from << " -> " << c.to;
  }
  EXPECT_FALSE(HostHas("A.DAT"));
  EXPECT_FALSE(HostHas("SUB/B.DAT"));
  EXPECT_EQ(Get("MixEd.Dat"), "a");  // the new name exactly as given
  EXPECT_EQ(Get("KEEP.DAT"), "keep");
  EXPECT_EQ(Get("OTHER.DAT"), "other");
  EXPECT_TRUE(HostHas("DIR"));
  EXPECT_FALSE(HostHas("DIR2"));
  EXPECT_FALSE(HostHas("NOWHERE.DAT")) << "the file went where the link points";
}

TEST_F(DosDrive, RenameNeverReachesOutsideTheHome) {
  std::ofstream(outer_ + "/OUT.DAT") << "outside";
  Link("L.DAT", outer_ + "/OUT.DAT");
  Put("IN.DAT", "in");
  EXPECT_EQ(pc::DosRename("..\\OUT.DAT", "MINE.DAT"), pc::kDosFileNotFound);
  EXPECT_EQ(pc::DosRename("L.DAT", "MINE.DAT"), pc::kDosAccessDenied);
  EXPECT_EQ(pc::DosRename("IN.DAT", "..\\IN2.DAT"), 0);  // lands in the root
  EXPECT_EQ(testing_support::ReadBytes(outer_ + "/OUT.DAT"), "outside");
  EXPECT_FALSE(fs::exists(outer_ + "/IN2.DAT"));
  EXPECT_EQ(Get("IN2.DAT"), "in");
}

}  // namespace
