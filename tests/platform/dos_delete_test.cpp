// Deleting files: only files, only inside the home.
#include "tests/platform/dos_fixture.h"

namespace {

using dostest::DosDrive;
namespace fs = std::filesystem;

TEST_F(DosDrive, DeleteRemovesFilesOnly) {
  Put("A.DAT", "a");
  Dir("SUB");
  Put("SUB/B.DAT", "b");
  struct Case {
    const char* name;
    std::uint16_t error;
  } cases[] = {
      {"a.dat", 0},                 // case-insensitive
      {"A.DAT", rezor::pc::kDosFileNotFound},  // already gone
      {"SUB", rezor::pc::kDosAccessDenied},    // a directory
      {"NONE\\X.DAT", rezor::pc::kDosPathNotFound},
      {"..\\..\\SUB\\B.DAT", 0},    // ".." stops at the root
      {"D:\\A.DAT", rezor::pc::kDosInvalidDrive},
  };
  for (const Case& c : cases) EXPECT_EQ(rezor::pc::DosDelete(c.name), c.error) << c.name;
  EXPECT_FALSE(HostHas("A.DAT"));
  EXPECT_FALSE(HostHas("SUB/B.DAT"));
  EXPECT_TRUE(HostHas("SUB"));
}

TEST_F(DosDrive, DeleteNeverReachesOutsideTheHome) {
  std::ofstream(outer_ + "/OUT.DAT") << "outside";
  Link("L.DAT", outer_ + "/OUT.DAT");
  rezor::pc::DosDelete("..\\OUT.DAT");
  rezor::pc::DosDelete("L.DAT");  // the link itself may go; its target stays
  EXPECT_EQ(testing_support::ReadBytes(outer_ + "/OUT.DAT"), "outside");
}

// A name that is a symbolic link: the link goes, as rm removes it, and what it
// points to stays, wherever it is and whatever it is.
TEST_F(DosDrive, DeletingALinkRemovesTheLinkNotItsTarget) {
  Put("USERS.DAT", "users");
  Dir("CTL");
  Dir("DATA");
  Put("DATA/KEEP.DAT", "keep");
  std::ofstream(outer_ + "/OUT.DAT") << "outside";
  struct Case {
    const char* link;
    const char* target;
    const char* keeps;  // host path (from the home) that must stay as it was
  } cases[] = {
      {"CTL/_VER.TMP", "../USERS.DAT", "USERS.DAT"},  // a file inside the home
      {"CTL/ABS.TMP", "", "USERS.DAT"},              // the same by absolute path
      {"CTL/DIR.TMP", "../DATA", "DATA/KEEP.DAT"},   // a directory
      {"CTL/OUT.TMP", "../../OUT.DAT", "../OUT.DAT"},  // outside the home
      {"CTL/GONE.TMP", "../NONE.DAT", nullptr},      // pointing nowhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    Link(c.link, *c.target ? std::string(c.target) : Host("USERS.DAT"));
    const std::string dos = "CTL\\" + std::string(c.link).substr(4);
    EXPECT_EQ(rezor::pc::DosDelete(dos), 0);
    EXPECT_FALSE(HostHas(c.link)) << "the link is still there";
    EXPECT_EQ(rezor::pc::DosDelete(dos), rezor::pc::kDosFileNotFound);
    if (c.keeps) {
      EXPECT_TRUE(fs::exists(Host(c.keeps))) << c.keeps << " was deleted";
    }
  }
  EXPECT_EQ(Get("USERS.DAT"), "users");
  EXPECT_EQ(Get("DATA/KEEP.DAT"), "keep");
  EXPECT_EQ(testing_support::ReadBytes(outer_ + "/OUT.DAT"), "outside");
}

}  // namespace
