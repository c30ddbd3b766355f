// Renaming files: files only, never over an existing entry, only inside the home.
#include <cstdlib>
#include <string>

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
      {"A.DAT", "C.DAT", rezor::pc::kDosFileNotFound},         // already moved
      {"NONE\\X.DAT", "C.DAT", rezor::pc::kDosPathNotFound},
      {"DIR", "DIR2", rezor::pc::kDosAccessDenied},            // a directory
      {"KEEP.DAT", "other.dat", rezor::pc::kDosAccessDenied},  // the new name exists, in any case
      {"KEEP.DAT", "SUB", rezor::pc::kDosAccessDenied},        // ... also as a directory
      {"KEEP.DAT", "gone.dat", rezor::pc::kDosAccessDenied},   // ... also as a link to nothing
      {"KEEP.DAT", "NONE\\K.DAT", rezor::pc::kDosPathNotFound},
      {"KEEP.DAT", "K<.DAT", rezor::pc::kDosPathNotFound},     // no valid DOS name
      {"KEEP.DAT", "D:\\K.DAT", rezor::pc::kDosNotSameDevice},
      {"D:\\KEEP.DAT", "K.DAT", rezor::pc::kDosInvalidDrive},
      {"..\\..\\SUB\\B.DAT", "..\\MixEd.Dat", 0},       // ".." stops at the root
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rezor::pc::DosRename(c.from, c.to), c.error) << c.from << " -> " << c.to;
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
  EXPECT_EQ(rezor::pc::DosRename("..\\OUT.DAT", "MINE.DAT"), rezor::pc::kDosFileNotFound);
  EXPECT_EQ(rezor::pc::DosRename("L.DAT", "MINE.DAT"), rezor::pc::kDosAccessDenied);
  EXPECT_EQ(rezor::pc::DosRename("IN.DAT", "..\\IN2.DAT"), 0);  // lands in the root
  EXPECT_EQ(testing_support::ReadBytes(outer_ + "/OUT.DAT"), "outside");
  EXPECT_FALSE(fs::exists(outer_ + "/IN2.DAT"));
  EXPECT_EQ(Get("IN2.DAT"), "in");
}

// Where the kernel has no no-replace rename (renameat2 gives EINVAL, as on some
// file systems), DOS still never replaces: the rename tests again, in a child of
// this binary under strace with every renameat2 failing so.
TEST(DosRenameFallback, NeverReplacesWhereTheNoReplaceRenameIsMissing) {
  if (std::system("/usr/bin/strace -qq -o /dev/null /bin/true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace cannot trace here (see scripts/deps.sh)";
  const std::string trace = testing::TempDir() + "rename_fallback.trace";
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // LeakSanitizer cannot run under a tracer: a sanitizer build's child leaves it out.
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 /usr/bin/strace -f -qq -o '" + trace +
                              "' -e trace=renameat2 -e inject=renameat2:error=EINVAL '" + self +
                              "' --gtest_filter=DosDrive.Rename* >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "the rename tests fail without the no-replace rename";
  const std::string log = testing_support::ReadBytes(trace);
  EXPECT_NE(log.find("(INJECTED)"), std::string::npos) << "no renameat2 failed: " << log;
  fs::remove(trace);
}

}  // namespace
