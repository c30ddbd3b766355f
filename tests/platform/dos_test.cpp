// DOS services on a real temporary directory: how DOS names reach host files, the
// error codes, handles, find-first and attributes.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <pwd.h>
#include <grp.h>
#include <csignal>
#include <ctime>
#include <functional>
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace {

using dostest::DosDrive;
using dostest::Printable;
namespace fs = std::filesystem;

// The home used by the name tests, with neighbours outside it.
class DosNames : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    Put("readme.txt", "readme");
    Dir("Data");
    Put("Data/Mixed.Dbf", "mixed");
    Dir("SUB");
    Put("SUB/A.TXT", "a");
    Put("FILE.TXT", "file");
    Put("DUP.TXT", "upper");
    Put("dup.txt", "lower");
    Dir("CTL");
    Put("CTL/_VER.DBF", "ver");
    std::ofstream(outer_ + "/SECRET.TXT") << "secret";
    fs::create_directory(outer_ + "/elsewhere");
    std::ofstream(outer_ + "/elsewhere/A.TXT") << "outside";
    Link("OUT", "..");                      // relative, leaves the home
    Link("ABS", outer_ + "/elsewhere");     // absolute, leaves the home
    Link("LEAK.TXT", "../SECRET.TXT");      // a file outside
    Link("IN", "SUB");                      // a directory inside
    Link("INFILE.TXT", "SUB/A.TXT");        // a file inside
    Link("ABSIN", root_ + "/SUB");          // absolute, but inside
    Link("UPDOWN", "../home/SUB");          // out of the home and back in
    Link("DANGLE", "NEWFILE.TXT");          // inside, target missing
    Link("LOOP", "LOOP");
  }
};

struct OpenCase {
  std::string name;
  std::uint16_t error;
  const char* content;  // when the open succeeds
};

TEST_F(DosNames, OpenResolvesEachComponentIgnoringCase) {
  const OpenCase cases[] = {
      {"README.TXT", 0, "readme"},
      {"ReadMe.TxT", 0, "readme"},
      {"\\README.TXT", 0, "readme"},
      {"/readme.txt", 0, "readme"},
      {"C:\\README.TXT", 0, "readme"},
      {"c:readme.txt", 0, "readme"},
      {"DATA\\MIXED.DBF", 0, "mixed"},
      {"data/mixed.dbf", 0, "mixed"},
      {"CTL\\_VER.DBF", 0, "ver"},
      // The exact spelling wins over a case-insensitive one; without one, the first
      // host name in byte order.
      {"DUP.TXT", 0, "upper"},
      {"dup.txt", 0, "lower"},
      {"Dup.Txt", 0, "upper"},
      // "." and "..", resolved as text, never above the root.
      {".\\README.TXT", 0, "readme"},
      {"SUB\\..\\README.TXT", 0, "readme"},
      {"..\\README.TXT", 0, "readme"},
      {"..\\..\\SUB\\.\\A.TXT", 0, "a"},
      {"MISSING\\..\\FILE.TXT", 0, "file"},
      {"..\\SECRET.TXT", 2, nullptr},
      {"..\\home\\README.TXT", 3, nullptr},
      // Trailing dots and blanks of a component are dropped, as DOS does.
      {"README.TXT.", 0, "readme"},
      {"README.TXT  ", 0, "readme"},
      {"SUB.\\A.TXT", 0, "a"},
      {"SUB \\A.TXT", 0, "a"},
      {"...", 2, nullptr},
      {"...\\A.TXT", 3, nullptr},
      // Missing pieces, wrong kinds.
      {"NOPE.TXT", 2, nullptr},
      {"NODIR\\A.TXT", 3, nullptr},
      {"FILE.TXT\\A.TXT", 3, nullptr},  // a file where a directory is expected
      {"FILE.TXT\\", 3, nullptr},
      {"SUB", 5, nullptr},              // a directory where a file is expected
      {"SUB\\", 5, nullptr},
      {"\\", 5, nullptr},
      // Names DOS refuses, and names only the host would read.
      {"READ*.TXT", 2, nullptr},
      {"RE|AD.TXT", 2, nullptr},
      {"RE:AD.TXT", 2, nullptr},
      {std::string("README\0.TXT", 11), 2, nullptr},
      {"RE\tADME.TXT", 2, nullptr},
      {"SUB\\\\A.TXT", 3, nullptr},
      {"\\\\SERVER\\SHARE\\A.TXT", 3, nullptr},
      // Only drive C: exists.
      {"D:\\README.TXT", 15, nullptr},
      {"a:README.TXT", 15, nullptr},
      // Links: followed inside the home, never out of it.
      {"IN\\A.TXT", 0, "a"},
      {"in\\a.txt", 0, "a"},
      {"INFILE.TXT", 0, "a"},
      {"ABSIN\\A.TXT", 0, "a"},
      {"UPDOWN\\A.TXT", 3, nullptr},
      {"OUT\\SECRET.TXT", 3, nullptr},
      {"OUT\\HOME\\README.TXT", 3, nullptr},
      {"ABS\\A.TXT", 3, nullptr},
      {"LEAK.TXT", 5, nullptr},
      {"DANGLE", 2, nullptr},
      {"LOOP", 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Printable(c.name));
    rezor::pc::DosHandle h = 0;
    const std::uint16_t rc = rezor::pc::DosOpen(c.name, rezor::pc::kOpenRead, h);
    EXPECT_EQ(rc, c.error);
    if (rc == 0) {
      if (c.content) {
        EXPECT_EQ(ReadAll(h), c.content);
      }
      EXPECT_EQ(rezor::pc::DosClose(h), 0);
    }
    EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
  }
}

TEST_F(DosNames, WithoutAnExactSpellingTheSmallestHostNameWins) {
  // Byte order: "Two.txt" < "tWo.txt" < "two.TXT"; the directory lists them in
  // whatever order it keeps.
  Put("two.TXT", "third");
  Put("Two.txt", "first");
  Put("tWo.txt", "second");
  for (const char* name : {"TWO.TXT", "two.txt", "tWO.txT"}) {
    SCOPED_TRACE(name);
    rezor::pc::DosHandle h = 0;
    ASSERT_EQ(rezor::pc::DosOpen(name, rezor::pc::kOpenRead, h), 0);
    EXPECT_EQ(ReadAll(h), "first");
    EXPECT_EQ(rezor::pc::DosClose(h), 0);
  }
}

struct CreateCase {
  std::string name;
  std::uint16_t error;
  const char* host;  // the host file that must now hold the written bytes
};

TEST_F(DosNames, CreateUsesTheLastComponentAsPassed) {
  const CreateCase cases[] = {
      {"NEW.DBF", 0, "NEW.DBF"},
      {"new2.dbf", 0, "new2.dbf"},
      {"data\\NEW.DBF", 0, "Data/NEW.DBF"},  // existing directories match in any case
      {"Ctl\\_GSET.DBF", 0, "CTL/_GSET.DBF"},
      {"TRAIL.DBF. ", 0, "TRAIL.DBF"},
      {"README.TXT", 0, "readme.txt"},       // an existing file is truncated, not doubled
      {"..\\ESCAPE.TXT", 0, "ESCAPE.TXT"},   // lands in the home, not beside it
      {"IN\\VIA.TXT", 0, "SUB/VIA.TXT"},
      {"DANGLE", 0, "NEWFILE.TXT"},          // a link inside creates its target
      {"NODIR\\X.DBF", 3, nullptr},
      {"FILE.TXT\\X.DBF", 3, nullptr},
      {"SUB", 5, nullptr},
      {"\\", 5, nullptr},
      {"X*.DBF", 3, nullptr},
      {"X<.DBF", 3, nullptr},
      {"D:\\X.DBF", 15, nullptr},
      {"LEAK.TXT", 5, nullptr},
      {"OUT\\SECRET.TXT", 3, nullptr},
      {"ABS\\NEW.TXT", 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Printable(c.name));
    rezor::pc::DosHandle h = 0;
    const std::uint16_t rc = rezor::pc::DosCreate(c.name, 0, h);
    ASSERT_EQ(rc, c.error);
    if (rc != 0) continue;
    std::uint16_t done = 0;
    ASSERT_EQ(rezor::pc::DosWrite(h, "new", 3, done), 0);
    EXPECT_EQ(done, 3);
    ASSERT_EQ(rezor::pc::DosClose(h), 0);
    EXPECT_EQ(Get(c.host), "new");
  }
  // Nothing reached the neighbours, and no second spelling of a file appeared.
  EXPECT_EQ(testing_support::ReadBytes(outer_ + "/SECRET.TXT"), "secret");
  EXPECT_FALSE(fs::exists(outer_ + "/ESCAPE.TXT"));
  EXPECT_FALSE(fs::exists(outer_ + "/elsewhere/NEW.TXT"));
  EXPECT_FALSE(HostHas("README.TXT"));
  EXPECT_FALSE(HostHas("TRAIL.DBF."));
  EXPECT_FALSE(HostHas("X*.DBF"));
}

struct MakeDirCase {
  const char* name;
  std::uint16_t error;
  const char* host;
};

TEST_F(DosNames, MakeDirCreatesExactlyOnce) {
  const MakeDirCase cases[] = {
      {"NEWDIR", 0, "NEWDIR"},
      {"data\\Inner", 0, "Data/Inner"},
      {"..\\UP", 0, "UP"},
      {"NEWDIR", 5, nullptr},    // exists now
      {"newdir", 5, nullptr},    // ... in any case
      {"FILE.TXT", 5, nullptr},  // a file of that name
      {"\\", 5, nullptr},
      {"NODIR\\X", 3, nullptr},
      {"OUT\\X", 3, nullptr},
      {"E:\\X", 15, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rezor::pc::DosMakeDir(c.name), c.error);
    if (c.host) {
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(Host(c.host))));
    }
  }
  EXPECT_FALSE(fs::exists(outer_ + "/UP"));
  EXPECT_FALSE(fs::exists(outer_ + "/X"));
}

struct AttrCase {
  const char* name;
  std::uint16_t error;
  std::uint16_t attributes;
};

TEST_F(DosNames, AttributesComeFromTheHostEntry) {
  Put("RO.TXT", "ro");
  ::chmod(Host("RO.TXT").c_str(), 0444);
  Put(".hidden", "h");
  ASSERT_EQ(::mkfifo(Host("PIPE").c_str(), 0600), 0);
  const std::uint16_t kA = rezor::pc::kAttrArchive, kD = rezor::pc::kAttrDirectory;
  const AttrCase cases[] = {
      {"FILE.TXT", 0, kA},
      {"file.txt", 0, kA},
      {"RO.TXT", 0, kA | rezor::pc::kAttrReadOnly},  // by mode, even for root
      {".HIDDEN", 0, kA | rezor::pc::kAttrHidden},
      {"PIPE", 0, rezor::pc::kAttrSystem},
      {"SUB", 0, kD},
      {"SUB\\", 0, kD},
      {"sub.", 0, kD},
      {"IN", 0, kD},
      {"INFILE.TXT", 0, kA},
      {"NOPE", 2, 0},
      {"NODIR\\X", 3, 0},
      {"FILE.TXT\\", 3, 0},
      {"FILE.TXT\\X", 3, 0},
      {"\\", 3, 0},  // the root has no directory entry
      {"LEAK.TXT", 5, 0},
      {"OUT", 5, 0},
      {"D:\\FILE.TXT", 15, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint16_t attributes = 0xFFFF;
    EXPECT_EQ(rezor::pc::DosGetAttributes(c.name, attributes), c.error);
    if (c.error == 0) {
      EXPECT_EQ(attributes, c.attributes);
    }
  }
}

TEST_F(DosDrive, OpeningAPipeNeitherBlocksNorSucceeds) {
  ASSERT_EQ(::mkfifo(Host("PIPE").c_str(), 0600), 0);
  rezor::pc::DosHandle h = 0;
  EXPECT_EQ(rezor::pc::DosOpen("PIPE", rezor::pc::kOpenRead, h), rezor::pc::kDosAccessDenied);
  EXPECT_EQ(rezor::pc::DosCreate("PIPE", 0, h), rezor::pc::kDosAccessDenied);
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
}

TEST_F(DosDrive, AMissingRootFindsNothing) {
  rezor::pc::DosSetRoot(outer_ + "/gone");
  rezor::pc::DosHandle h = 0;
  EXPECT_EQ(rezor::pc::DosOpen("A.TXT", rezor::pc::kOpenRead, h), rezor::pc::kDosPathNotFound);
  EXPECT_EQ(rezor::pc::DosCreate("A.TXT", 0, h), rezor::pc::kDosPathNotFound);
  EXPECT_FALSE(fs::exists(outer_ + "/gone"));
}

// The root is the directory itself, held from the moment it is set: renamed, with
// a link to another directory put under its old name, it is still where files
// are found and made. Set by path (a home given to the program) and as the
// current directory (the directory the program started in).
TEST_F(DosDrive, TheRootStaysTheDirectoryWhateverBecomesOfItsPath) {
  for (const bool by_path : {true, false}) {
    SCOPED_TRACE(by_path ? "by path" : "the current directory");
    const std::string start = outer_ + "/start", moved = outer_ + "/moved", other = outer_ + "/other";
    fs::create_directory(start);
    fs::create_directory(other);
    testing_support::WriteBytes(start + "/OLD.DBF", "old");
    const int cwd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(cwd, 0);
    if (by_path) {
      rezor::pc::DosSetRoot(start);
    } else {
      ASSERT_EQ(::chdir(start.c_str()), 0);
      rezor::pc::DosSetRoot("");
    }
    fs::rename(start, moved);
    fs::create_directory_symlink(other, start);
    rezor::pc::DosHandle h = 0;
    EXPECT_EQ(rezor::pc::DosCreate("NEW.DBF", 0, h), 0);
    EXPECT_EQ(rezor::pc::DosClose(h), 0);
    EXPECT_EQ(rezor::pc::DosOpen("OLD.DBF", rezor::pc::kOpenRead, h), 0);
    EXPECT_EQ(ReadAll(h), "old");
    EXPECT_EQ(rezor::pc::DosClose(h), 0);
    EXPECT_EQ(rezor::pc::DosMakeDir("CTL"), 0);
    ASSERT_EQ(::fchdir(cwd), 0);
    ::close(cwd);
    EXPECT_TRUE(fs::exists(moved + "/NEW.DBF"));
    EXPECT_TRUE(fs::is_directory(moved + "/CTL"));
    EXPECT_TRUE(fs::is_empty(other)) << "a file went where the link points";
    rezor::pc::DosSetRoot(root_);
    fs::remove(start);
    fs::remove_all(moved);
    fs::remove_all(other);
  }
}

// --- handles ---

TEST_F(DosDrive, ReadWriteSeekOnOneHandle) {
  rezor::pc::DosHandle h = 0;
  ASSERT_EQ(rezor::pc::DosCreate("T.DAT", 0, h), 0);
  EXPECT_GE(h, 5);  // 0-4 are the standard devices
  std::uint16_t done = 0;
  ASSERT_EQ(rezor::pc::DosWrite(h, "hello world", 11, done), 0);
  EXPECT_EQ(done, 11);

  std::uint32_t pos = 99;
  ASSERT_EQ(rezor::pc::DosSeek(h, 0, rezor::pc::kSeekSet, pos), 0);
  EXPECT_EQ(pos, 0u);
  char buf[100] = {};
  ASSERT_EQ(rezor::pc::DosRead(h, buf, 5, done), 0);
  EXPECT_EQ(std::string(buf, done), "hello");
  ASSERT_EQ(rezor::pc::DosSeek(h, 1, rezor::pc::kSeekCur, pos), 0);
  EXPECT_EQ(pos, 6u);
  ASSERT_EQ(rezor::pc::DosRead(h, buf, sizeof buf, done), 0);  // more than is left
  EXPECT_EQ(std::string(buf, done), "world");
  ASSERT_EQ(rezor::pc::DosRead(h, buf, sizeof buf, done), 0);  // at the end: 0 bytes, no error
  EXPECT_EQ(done, 0);
  ASSERT_EQ(rezor::pc::DosSeek(h, -5, rezor::pc::kSeekEnd, pos), 0);
  EXPECT_EQ(pos, 6u);

  // Before the start: refused, and the position stays.
  EXPECT_EQ(rezor::pc::DosSeek(h, -7, rezor::pc::kSeekCur, pos), rezor::pc::kDosSeekError);
  EXPECT_EQ(rezor::pc::DosSeek(h, -12, rezor::pc::kSeekEnd, pos), rezor::pc::kDosSeekError);
  ASSERT_EQ(rezor::pc::DosSeek(h, 0, rezor::pc::kSeekCur, pos), 0);
  EXPECT_EQ(pos, 6u);
  EXPECT_EQ(rezor::pc::DosSeek(h, 0, 3, pos), rezor::pc::kDosInvalidFunction);

  // Past the end, then a write: the gap reads as zeros.
  ASSERT_EQ(rezor::pc::DosSeek(h, 13, rezor::pc::kSeekSet, pos), 0);
  ASSERT_EQ(rezor::pc::DosWrite(h, "!", 1, done), 0);
  ASSERT_EQ(rezor::pc::DosCommit(h), 0);
  EXPECT_EQ(Get("T.DAT"), std::string("hello world\0\0!", 14));

  // A write of no bytes sets the end of the file at the position.
  ASSERT_EQ(rezor::pc::DosSeek(h, 5, rezor::pc::kSeekSet, pos), 0);
  ASSERT_EQ(rezor::pc::DosWrite(h, "", 0, done), 0);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Get("T.DAT"), "hello");
  EXPECT_EQ(rezor::pc::DosClose(h), 0);
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
}

TEST_F(DosDrive, CreateTruncatesAndCanMakeReadOnlyFiles) {
  Put("OLD.DBF", "old contents");
  rezor::pc::DosHandle h = 0;
  ASSERT_EQ(rezor::pc::DosCreate("OLD.DBF", 0, h), 0);
  EXPECT_EQ(Get("OLD.DBF"), "");
  ASSERT_EQ(rezor::pc::DosClose(h), 0);

  ASSERT_EQ(rezor::pc::DosCreate("RO.DBF", rezor::pc::kAttrReadOnly, h), 0);
  std::uint16_t done = 0;
  EXPECT_EQ(rezor::pc::DosWrite(h, "x", 1, done), 0);  // the new handle still writes
  EXPECT_EQ(done, 1);
  ASSERT_EQ(rezor::pc::DosClose(h), 0);
  struct stat st {};
  ASSERT_EQ(::stat(Host("RO.DBF").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  std::uint16_t attributes = 0;
  ASSERT_EQ(rezor::pc::DosGetAttributes("RO.DBF", attributes), 0);
  EXPECT_TRUE(attributes & rezor::pc::kAttrReadOnly);

  EXPECT_EQ(rezor::pc::DosCreate("VOL", rezor::pc::kAttrVolume, h), rezor::pc::kDosAccessDenied);
  EXPECT_EQ(rezor::pc::DosCreate("DIR", rezor::pc::kAttrDirectory, h), rezor::pc::kDosAccessDenied);
  EXPECT_FALSE(HostHas("VOL"));
  EXPECT_FALSE(HostHas("DIR"));
}

// The read-only attribute is the file's, not the user's: root gets 5 as well.
TEST_F(DosDrive, AReadOnlyFileIsNotWrittenByAnyone) {
  Put("RO.DBF", "keep");
  ASSERT_EQ(::chmod(Host("RO.DBF").c_str(), 0444), 0);
  rezor::pc::DosHandle h = 0;
  EXPECT_EQ(rezor::pc::DosOpen("RO.DBF", rezor::pc::kOpenWrite, h), rezor::pc::kDosAccessDenied);
  EXPECT_EQ(rezor::pc::DosOpen("ro.dbf", rezor::pc::kOpenReadWrite, h), rezor::pc::kDosAccessDenied);
  EXPECT_EQ(rezor::pc::DosCreate("RO.DBF", 0, h), rezor::pc::kDosAccessDenied);
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
  EXPECT_EQ(Get("RO.DBF"), "keep");
  ASSERT_EQ(rezor::pc::DosOpen("RO.DBF", rezor::pc::kOpenRead, h), 0);
  EXPECT_EQ(ReadAll(h), "keep");
}

TEST_F(DosDrive, AccessModesAreEnforced) {
  Put("F.DAT", "data");
  rezor::pc::DosHandle r = 0, w = 0, rw = 0;
  ASSERT_EQ(rezor::pc::DosOpen("F.DAT", rezor::pc::kOpenRead, r), 0);
  ASSERT_EQ(rezor::pc::DosOpen("F.DAT", rezor::pc::kOpenWrite, w), 0);
  ASSERT_EQ(rezor::pc::DosOpen("F.DAT", rezor::pc::kOpenReadWrite | 0x40, rw), 0);  // sharing bits ignored
  char buf[8];
  std::uint16_t done = 7;
  EXPECT_EQ(rezor::pc::DosWrite(r, "x", 1, done), rezor::pc::kDosAccessDenied);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(rezor::pc::DosRead(w, buf, sizeof buf, done), rezor::pc::kDosAccessDenied);
  EXPECT_EQ(rezor::pc::DosWrite(w, "D", 1, done), 0);
  EXPECT_EQ(rezor::pc::DosRead(rw, buf, sizeof buf, done), 0);
  EXPECT_EQ(std::string(buf, done), "Data");
  rezor::pc::DosHandle h = 0;
  EXPECT_EQ(rezor::pc::DosOpen("F.DAT", 3, h), rezor::pc::kDosInvalidAccess);
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 3);
}

TEST_F(DosDrive, DuplicateSharesThePositionAndOutlivesTheOriginal) {
  Put("F.DAT", "0123456789");
  rezor::pc::DosHandle h = 0, d = 0;
  ASSERT_EQ(rezor::pc::DosOpen("F.DAT", rezor::pc::kOpenReadWrite, h), 0);
  ASSERT_EQ(rezor::pc::DosDuplicate(h, d), 0);
  EXPECT_NE(d, h);
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 2);
  std::uint32_t pos = 0;
  ASSERT_EQ(rezor::pc::DosSeek(d, 4, rezor::pc::kSeekSet, pos), 0);
  char buf[3];
  std::uint16_t done = 0;
  ASSERT_EQ(rezor::pc::DosRead(h, buf, 3, done), 0);
  EXPECT_EQ(std::string(buf, done), "456");
  ASSERT_EQ(rezor::pc::DosClose(h), 0);
  EXPECT_EQ(rezor::pc::DosRead(h, buf, 3, done), rezor::pc::kDosInvalidHandle);
  ASSERT_EQ(rezor::pc::DosRead(d, buf, 3, done), 0);
  EXPECT_EQ(std::string(buf, done), "789");
  EXPECT_EQ(rezor::pc::DosCommit(d), 0);
  EXPECT_EQ(rezor::pc::DosClose(d), 0);
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
}

TEST_F(DosDrive, BadHandlesGiveError6) {
  Put("F.DAT", "x");
  rezor::pc::DosHandle closed = 0;
  ASSERT_EQ(rezor::pc::DosOpen("F.DAT", rezor::pc::kOpenRead, closed), 0);
  ASSERT_EQ(rezor::pc::DosClose(closed), 0);
  for (rezor::pc::DosHandle h : {rezor::pc::DosHandle{0}, rezor::pc::DosHandle{1}, rezor::pc::DosHandle{4},
                          closed, rezor::pc::DosHandle{19}, rezor::pc::DosHandle{20}, rezor::pc::DosHandle{0xFFFF}}) {
    SCOPED_TRACE(h);
    char buf[1];
    std::uint16_t done = 0;
    std::uint32_t pos = 0;
    rezor::pc::DosHandle copy = 0;
    EXPECT_EQ(rezor::pc::DosRead(h, buf, 1, done), rezor::pc::kDosInvalidHandle);
    EXPECT_EQ(rezor::pc::DosWrite(h, buf, 1, done), rezor::pc::kDosInvalidHandle);
    EXPECT_EQ(rezor::pc::DosSeek(h, 0, rezor::pc::kSeekSet, pos), rezor::pc::kDosInvalidHandle);
    EXPECT_EQ(rezor::pc::DosDuplicate(h, copy), rezor::pc::kDosInvalidHandle);
    EXPECT_EQ(rezor::pc::DosCommit(h), rezor::pc::kDosInvalidHandle);
    EXPECT_EQ(rezor::pc::DosClose(h), rezor::pc::kDosInvalidHandle);
  }
}

TEST_F(DosDrive, TheHandleTableHoldsFifteenFiles) {
  Put("F.DAT", "x");
  std::vector<rezor::pc::DosHandle> handles;
  for (int i = 0; i < rezor::pc::kDosHandleTable - rezor::pc::kDosFirstFileHandle; ++i) {
    rezor::pc::DosHandle h = 0;
    ASSERT_EQ(rezor::pc::DosOpen("F.DAT", rezor::pc::kOpenRead, h), 0) << i;
    EXPECT_EQ(h, rezor::pc::kDosFirstFileHandle + i);  // the lowest free handle each time
    handles.push_back(h);
  }
  rezor::pc::DosHandle h = 0;
  EXPECT_EQ(rezor::pc::DosOpen("F.DAT", rezor::pc::kOpenRead, h), rezor::pc::kDosTooManyOpenFiles);
  EXPECT_EQ(rezor::pc::DosCreate("NEW.DAT", 0, h), rezor::pc::kDosTooManyOpenFiles);
  EXPECT_FALSE(HostHas("NEW.DAT"));  // refused before anything was made
  EXPECT_EQ(rezor::pc::DosDuplicate(handles[0], h), rezor::pc::kDosTooManyOpenFiles);
  ASSERT_EQ(rezor::pc::DosClose(handles[3]), 0);
  ASSERT_EQ(rezor::pc::DosCreate("NEW.DAT", 0, h), 0);
  EXPECT_EQ(h, handles[3]);
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 15);
  rezor::pc::DosCloseAll();
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
  EXPECT_EQ(rezor::pc::DosClose(handles[0]), rezor::pc::kDosInvalidHandle);
}

// Whether a file may be written is what the host says for this process, as root
// too: root writes a table another user owns (mode 0644 or 0600); a file nobody
// may write (no write bit at all) stays read-only for root, as under DOS.
TEST_F(DosDrive, RootWritesAnotherOwnersFileButNotOneNobodyMayWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another owner";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  struct Case {
    const char* name;
    bool other_owner;
    mode_t mode;
    std::uint16_t open_error;  // of an open for reading and writing, and of a create
  } cases[] = {
      {"THEIRS.DBF", true, 0644, 0},
      {"PRIVATE.DBF", true, 0600, 0},
      {"GROUP.DBF", true, 0464, 0},  // a write bit, if not the owner's
      {"MINE.DBF", false, 0644, 0},
      {"RO.DBF", true, 0444, rezor::pc::kDosAccessDenied},
      {"MYRO.DBF", false, 0444, rezor::pc::kDosAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.name, "keep");
    if (c.other_owner) {
      ASSERT_EQ(::chown(Host(c.name).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_EQ(::chmod(Host(c.name).c_str(), c.mode), 0);
    std::uint16_t attributes = 0;
    ASSERT_EQ(rezor::pc::DosGetAttributes(c.name, attributes), 0);
    EXPECT_EQ((attributes & rezor::pc::kAttrReadOnly) != 0, c.open_error != 0);
    rezor::pc::DosFindData found;
    ASSERT_EQ(rezor::pc::DosFindFirst(c.name, rezor::pc::kAttrReadOnly, found), 0);
    EXPECT_EQ((found.attributes & rezor::pc::kAttrReadOnly) != 0, c.open_error != 0);
    rezor::pc::DosHandle h = 0;
    EXPECT_EQ(rezor::pc::DosOpen(c.name, rezor::pc::kOpenReadWrite, h), c.open_error);
    if (c.open_error == 0) {
      std::uint16_t done = 0;
      EXPECT_EQ(rezor::pc::DosWrite(h, "new!", 4, done), 0);
      EXPECT_EQ(rezor::pc::DosClose(h), 0);
      EXPECT_EQ(Get(c.name), "new!");
    }
    EXPECT_EQ(rezor::pc::DosCreate(c.name, 0, h), c.open_error);
    if (c.open_error == 0) {
      EXPECT_EQ(rezor::pc::DosClose(h), 0);
      EXPECT_EQ(Get(c.name), "");
    } else {
      EXPECT_EQ(Get(c.name), "keep");
    }
  }
}

// Under a file-size limit a write that would pass it writes nothing and reports
// 0 written (the host would write up to the limit and tear a record rewritten in
// place); a write that ends at or below it is whole.
TEST_F(DosDrive, AWritePastTheFileSizeLimitWritesNothing) {
  Put("BIG.DAT", std::string(120, 'o'));
  rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 100) GTEST_SKIP() << "hard limit";
  struct Case {
    std::int32_t at;
    std::uint16_t count;
    std::uint16_t done;
  } cases[] = {
      {0, 100, 100},  // ends at the limit
      {60, 46, 0},    // a record rewritten across it: left as it was
      {99, 2, 0},
      {100, 1, 0},    // at the limit, inside the file
      {130, 10, 0},   // past the end and the limit
      {99, 1, 1},
  };
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Opened under the limit: the DOS layer reads it as a file is opened.
  rezor::pc::DosHandle h = 0;
  ASSERT_EQ(rezor::pc::DosOpen("BIG.DAT", rezor::pc::kOpenReadWrite, h), 0);
  std::string expected(120, 'o');
  std::vector<std::string> failures;
  for (const Case& c : cases) {
    std::uint32_t pos = 0;
    std::uint16_t done = 7;
    const std::string data(c.count, 'n');
    const std::uint16_t rc = rezor::pc::DosSeek(h, c.at, rezor::pc::kSeekSet, pos) != 0
                                 ? 99
                                 : rezor::pc::DosWrite(h, data.data(), c.count, done);
    if (rc != 0 || done != c.done) {
      failures.push_back(std::to_string(c.at) + "+" + std::to_string(c.count) + ": rc " +
                         std::to_string(rc) + ", done " + std::to_string(done));
    }
    if (c.done > 0) expected.replace(static_cast<std::size_t>(c.at), c.done, c.done, 'n');
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(failures, std::vector<std::string>{});
  ASSERT_EQ(rezor::pc::DosClose(h), 0);
  EXPECT_EQ(Get("BIG.DAT"), expected);
}

// --- find first ---

class DosFind : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    Put("ALPHA.TXT", "alpha");
    Put("RO.TXT", "ro");
    ::chmod(Host("RO.TXT").c_str(), 0444);
    Put(".HID.TXT", "hidden");
    Dir("DIR.TXT");
    ASSERT_EQ(::mkfifo(Host("PIPE.TXT").c_str(), 0600), 0);
    Put("NOEXT", "");
    Dir("Sub");
    Put("Sub/Inner.Dbf", "inner");
    Link("INLINK.DBF", "Sub/Inner.Dbf");
    std::ofstream(outer_ + "/SECRET.TXT") << "secret";
    Link("LEAK.TXT", "../SECRET.TXT");
    Put("_VER.DBF", "upper");  // two spellings of one DOS name
    Put("_ver.dbf", "lower");
  }
  std::uint16_t Find(const std::string& pattern, std::uint16_t attributes) {
    found_ = rezor::pc::DosFindData{};
    return rezor::pc::DosFindFirst(pattern, attributes, found_);
  }
  rezor::pc::DosFindData found_;
};

struct FindCase {
  const char* pattern;
  std::uint16_t attributes;
  std::uint16_t error;
  const char* name;
  std::uint8_t found_attributes;
};

TEST_F(DosFind, NormalFilesAlwaysMatchOthersOnlyWhenAsked) {
  constexpr std::uint16_t kRHSA = rezor::pc::kAttrReadOnly | rezor::pc::kAttrHidden | rezor::pc::kAttrSystem |
                                  rezor::pc::kAttrArchive;  // what a file-exists check asks for
  const std::uint8_t kA = rezor::pc::kAttrArchive, kD = rezor::pc::kAttrDirectory;
  const FindCase cases[] = {
      {"ALPHA.TXT", 0, 0, "ALPHA.TXT", kA},
      {"alpha.txt", kRHSA, 0, "ALPHA.TXT", kA},
      {"RO.TXT", 0, 0, "RO.TXT", kA | rezor::pc::kAttrReadOnly},
      {".HID.TXT", 0, 18, nullptr, 0},
      {".HID.TXT", rezor::pc::kAttrHidden, 0, ".HID.TXT", kA | rezor::pc::kAttrHidden},
      {"DIR.TXT", kRHSA, 18, nullptr, 0},  // directories are no files
      {"DIR.TXT", kD, 0, "DIR.TXT", kD},
      {"PIPE.TXT", 0, 18, nullptr, 0},
      {"PIPE.TXT", rezor::pc::kAttrSystem, 0, "PIPE.TXT", rezor::pc::kAttrSystem},
      // Wildcards; the first match in byte order among those allowed.
      {"*.TXT", 0, 0, "ALPHA.TXT", kA},
      {"*.*", 0, 0, "ALPHA.TXT", kA},
      {"*.*", rezor::pc::kAttrHidden, 0, ".HID.TXT", kA | rezor::pc::kAttrHidden},
      {"*.*", kD, 0, "ALPHA.TXT", kA},
      {"D*.*", kD, 0, "DIR.TXT", kD},
      {"R?.TXT", 0, 0, "RO.TXT", kA | rezor::pc::kAttrReadOnly},
      {"A*Z.TXT", 0, 0, "ALPHA.TXT", kA},
      {"*", 0, 0, "NOEXT", kA},
      {"NOSUCH.*", kRHSA, 18, nullptr, 0},
      {"A|B.*", kRHSA, 18, nullptr, 0},
      // Two spellings of the name: the one asked for, else the first in byte order.
      {"_ver.dbf", kRHSA, 0, "_ver.dbf", kA},
      {"_VER.DBF", kRHSA, 0, "_VER.DBF", kA},
      {"_Ver.dbf", kRHSA, 0, "_VER.DBF", kA},
      // The directory part.
      {"SUB\\*.DBF", 0, 0, "Inner.Dbf", kA},
      {"sub\\inner.dbf", kRHSA, 0, "Inner.Dbf", kA},
      {"..\\ALPHA.TXT", 0, 0, "ALPHA.TXT", kA},
      {"NODIR\\*.*", 0, 3, nullptr, 0},
      {"ALPHA.TXT\\*.*", 0, 3, nullptr, 0},
      {"SUB\\", 0, 3, nullptr, 0},
      {"\\", kD, 3, nullptr, 0},
      {"D:*.*", 0, 15, nullptr, 0},
      // Links: inside with the target's attributes; leading out: not there.
      {"INLINK.DBF", kRHSA, 0, "INLINK.DBF", kA},
      {"LEAK.TXT", kRHSA, 18, nullptr, 0},
      // Only the volume label, and there is none.
      {"*.*", rezor::pc::kAttrVolume, 18, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " attributes " + std::to_string(c.attributes));
    EXPECT_EQ(Find(c.pattern, c.attributes), c.error);
    if (c.error == 0) {
      EXPECT_EQ(found_.name, c.name);
      EXPECT_EQ(found_.attributes, c.found_attributes);
    }
  }
}

TEST_F(DosFind, ReportsSizeAndPackedDateAndTime) {
  std::tm tm {};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 15;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 31;
  tm.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Host("ALPHA.TXT").c_str(), times, 0), 0);
  ASSERT_EQ(Find("ALPHA.TXT", 0), 0);
  EXPECT_EQ(found_.size, 5u);
  EXPECT_EQ(found_.date, (44 << 9) | (3 << 5) | 15);
  EXPECT_EQ(found_.time, (13 << 11) | (45 << 5) | 15);  // two-second units

  ASSERT_EQ(Find("INLINK.DBF", 0), 0);
  EXPECT_EQ(found_.size, 5u);  // the target's size

  // Before 1980 DOS has no date: the first day it knows.
  const timespec old_times[2] = {{0, 0}, {0, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Host("ALPHA.TXT").c_str(), old_times, 0), 0);
  ASSERT_EQ(Find("ALPHA.TXT", 0), 0);
  EXPECT_EQ(found_.date, (0 << 9) | (1 << 5) | 1);
}

// --- a user without rights ---

// Runs `checks` as a user the permission bits apply to: the test user itself, or,
// when the tests run as root (who may write anything), `nobody` in a child
// process, on a tree handed over to it. Returns the failures the checks noted.
std::string AsUserWithoutRights(const std::string& tree,
                                const std::function<std::string()>& checks) {
  if (::geteuid() != 0) return checks();
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return "skip: no user nobody";
  for (const auto& e : fs::recursive_directory_iterator(tree)) {
    if (::lchown(e.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "lchown";
  }
  if (::lchown(tree.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "lchown";
  int fds[2];
  if (::pipe(fds) != 0) return "pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string result;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
        ::setuid(nobody->pw_uid) != 0) {
      result = "could not become nobody";
    } else {
      result = checks();
    }
    if (!result.empty()) (void)!::write(fds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " child did not end normally";
  return out;
}

TEST_F(DosDrive, WithoutRightsAccessIsDenied) {
  Put("RO.DBF", "keep");
  Dir("LOCKED");
  Dir("SHUT");
  Put("SHUT/A.TXT", "a");
  ::chmod(outer_.c_str(), 0755);
  const std::string result = AsUserWithoutRights(root_, [this]() {
    ::chmod(Host("RO.DBF").c_str(), 0444);
    ::chmod(Host("LOCKED").c_str(), 0555);
    ::chmod(Host("SHUT").c_str(), 0000);
    std::string failures;
    auto expect = [&failures](const char* what, std::uint16_t got, std::uint16_t want) {
      if (got != want) {
        failures += std::string(what) + ": " + std::to_string(got) + " not " +
                    std::to_string(want) + "; ";
      }
    };
    rezor::pc::DosHandle h = 0;
    expect("open read-only file for writing", rezor::pc::DosOpen("RO.DBF", rezor::pc::kOpenWrite, h), 5);
    expect("open read-only file read/write", rezor::pc::DosOpen("RO.DBF", rezor::pc::kOpenReadWrite, h), 5);
    expect("create over read-only file", rezor::pc::DosCreate("RO.DBF", 0, h), 5);
    expect("create in read-only directory", rezor::pc::DosCreate("LOCKED\\NEW.DBF", 0, h), 5);
    expect("make dir in read-only directory", rezor::pc::DosMakeDir("LOCKED\\SUB"), 5);
    expect("open in unsearchable directory", rezor::pc::DosOpen("SHUT\\A.TXT", rezor::pc::kOpenRead, h), 5);
    expect("open read-only file for reading", rezor::pc::DosOpen("RO.DBF", rezor::pc::kOpenRead, h), 0);
    if (Get("RO.DBF") != "keep") failures += "read-only file changed; ";
    if (HostHas("LOCKED/NEW.DBF")) failures += "file made in read-only directory; ";
    return failures;
  });
  if (result.rfind("skip:", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "");
}

}  // namespace

namespace {

// A directory that may be searched but not listed (mode 0111, 0311, 0333): find
// first still finds a name spelled exactly, the services find it too, and only a
// name that is not there counts as missing (18); a pattern needs the listing (5).
TEST_F(DosDrive, FindFirstInADirectoryThatCannotBeListed) {
  Dir("CTL");
  Put("CTL/_VER.DBF", "version");
  ::chmod(outer_.c_str(), 0755);
  for (const mode_t mode : {0111, 0311, 0333}) {
    SCOPED_TRACE(mode);
    const std::string result = AsUserWithoutRights(root_, [this, mode]() {
      ::chmod(Host("CTL").c_str(), mode);
      std::string failures;
      auto expect = [&failures](const char* what, std::uint16_t got, std::uint16_t want) {
        if (got != want) {
          failures += std::string(what) + ": " + std::to_string(got) + " not " +
                      std::to_string(want) + "; ";
        }
      };
      rezor::pc::DosFindData found;
      constexpr std::uint16_t kFiles = rezor::pc::kAttrReadOnly | rezor::pc::kAttrHidden | rezor::pc::kAttrSystem |
                                       rezor::pc::kAttrArchive;
      expect("exact name", rezor::pc::DosFindFirst("CTL\\_VER.DBF", kFiles, found), 0);
      if (found.name != "_VER.DBF" || found.size != 7) failures += "wrong entry " + found.name + "; ";
      expect("missing name", rezor::pc::DosFindFirst("CTL\\_GSET.DBF", kFiles, found), 18);
      expect("pattern", rezor::pc::DosFindFirst("CTL\\*.DBF", kFiles, found), 5);
      rezor::pc::DosHandle h = 0;
      expect("open", rezor::pc::DosOpen("CTL\\_VER.DBF", rezor::pc::kOpenRead, h), 0);
      rezor::pc::DosClose(h);
      ::chmod(Host("CTL").c_str(), 0755);
      return failures;
    });
    if (result.rfind("skip:", 0) == 0) GTEST_SKIP() << result;
    EXPECT_EQ(result, "");
  }
  // Without the right to search it, the directory's entries cannot be looked at.
  const std::string result = AsUserWithoutRights(root_, [this]() {
    ::chmod(Host("CTL").c_str(), 0666);
    rezor::pc::DosFindData found;
    const std::uint16_t e = rezor::pc::DosFindFirst("CTL\\_VER.DBF", 0, found);
    ::chmod(Host("CTL").c_str(), 0755);
    return e == 5 ? std::string() : "unsearchable: " + std::to_string(e);
  });
  if (result.rfind("skip:", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "");
}

}  // namespace
