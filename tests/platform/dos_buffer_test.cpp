// The read buffer of DOS files: reads after writes see the new bytes, through the
// same handle, a duplicate, or another handle of the same file.
#include "tests/platform/dos_fixture.h"

namespace {

using dostest::DosDrive;

std::string ReadAt(rezor::pc::DosHandle h, std::int32_t at, std::uint16_t count) {
  std::uint32_t pos = 0;
  EXPECT_EQ(rezor::pc::DosSeek(h, at, rezor::pc::kSeekSet, pos), 0);
  std::string out(count, '\0');
  std::uint16_t done = 0;
  EXPECT_EQ(rezor::pc::DosRead(h, out.data(), count, done), 0);
  out.resize(done);
  return out;
}

void WriteAt(rezor::pc::DosHandle h, std::int32_t at, const std::string& bytes) {
  std::uint32_t pos = 0;
  ASSERT_EQ(rezor::pc::DosSeek(h, at, rezor::pc::kSeekSet, pos), 0);
  std::uint16_t done = 0;
  ASSERT_EQ(rezor::pc::DosWrite(h, bytes.data(), static_cast<std::uint16_t>(bytes.size()), done), 0);
  ASSERT_EQ(done, bytes.size());
}

TEST_F(DosDrive, ReadsSeeWritesThroughEveryHandle) {
  Put("T.DBF", "0123456789abcdef");
  rezor::pc::DosHandle a = 0, b = 0, d = 0;
  ASSERT_EQ(rezor::pc::DosOpen("T.DBF", rezor::pc::kOpenReadWrite, a), 0);
  ASSERT_EQ(rezor::pc::DosOpen("T.DBF", rezor::pc::kOpenReadWrite, b), 0);
  ASSERT_EQ(rezor::pc::DosDuplicate(a, d), 0);
  EXPECT_EQ(ReadAt(a, 0, 4), "0123");  // fills a's buffer
  EXPECT_EQ(ReadAt(b, 0, 8), "01234567");  // fills b's buffer from the start
  WriteAt(a, 2, "XY");
  EXPECT_EQ(ReadAt(a, 0, 6), "01XY45");  // its own buffer was updated
  EXPECT_EQ(ReadAt(d, 2, 2), "XY");      // the duplicate shares it
  EXPECT_EQ(ReadAt(b, 0, 6), "01XY45");  // another handle's buffer went stale
  WriteAt(b, 16, "ghij");                // grows the file behind a's buffer
  EXPECT_EQ(ReadAt(a, 14, 6), "efghij");
  EXPECT_EQ(Get("T.DBF"), "01XY456789abcdefghij");
}

TEST_F(DosDrive, ReadsAtTheEndGiveWhatIsThere) {
  Put("E.DAT", "abc");
  rezor::pc::DosHandle h = 0;
  ASSERT_EQ(rezor::pc::DosOpen("E.DAT", rezor::pc::kOpenReadWrite, h), 0);
  EXPECT_EQ(ReadAt(h, 1, 10), "bc");
  EXPECT_EQ(ReadAt(h, 3, 1), "");
  WriteAt(h, 3, "d");
  EXPECT_EQ(ReadAt(h, 0, 10), "abcd");
  // A write of 0 bytes cuts the file; the buffer does not bring the bytes back.
  std::uint32_t pos = 0;
  ASSERT_EQ(rezor::pc::DosSeek(h, 1, rezor::pc::kSeekSet, pos), 0);
  std::uint16_t done = 0;
  ASSERT_EQ(rezor::pc::DosWrite(h, "", 0, done), 0);
  EXPECT_EQ(ReadAt(h, 0, 10), "a");
}

TEST_F(DosDrive, ReadsLargerThanTheBufferGoStraightToTheFile) {
  std::string big(40000, 'q');
  big[39999] = 'z';
  Put("B.DAT", big);
  rezor::pc::DosHandle h = 0;
  ASSERT_EQ(rezor::pc::DosOpen("B.DAT", rezor::pc::kOpenRead, h), 0);
  EXPECT_EQ(ReadAt(h, 0, 40000), big);
  EXPECT_EQ(ReadAt(h, 39998, 2), "qz");
}

// A file created anew over an old one is empty through every handle: one that
// had read the old bytes, and the new one.
TEST_F(DosDrive, AFileCreatedAnewReadsEmpty) {
  Put("N.DAT", "old bytes");
  rezor::pc::DosHandle old_handle = 0, created = 0;
  ASSERT_EQ(rezor::pc::DosOpen("N.DAT", rezor::pc::kOpenRead, old_handle), 0);
  EXPECT_EQ(ReadAt(old_handle, 0, 4), "old ");
  ASSERT_EQ(rezor::pc::DosCreate("N.DAT", 0, created), 0);
  EXPECT_EQ(ReadAt(old_handle, 0, 4), "");
  EXPECT_EQ(ReadAt(created, 0, 4), "");
  WriteAt(created, 0, "new");
  EXPECT_EQ(ReadAt(old_handle, 0, 9), "new");
  EXPECT_EQ(rezor::pc::DosClose(created), 0);
  EXPECT_EQ(rezor::pc::DosClose(old_handle), 0);
}

// Records of a large table read backward: each read ending where the last one
// began fills the buffer with the bytes before it, never from before the file's
// start. Each record reads as the file holds it.
TEST_F(DosDrive, BackwardReadsIntoTheFirstBufferfulGiveTheRecords) {
  constexpr std::int32_t kHeader = 98, kLength = 100;
  std::string file(kHeader, 'h');
  for (int n = 1; n <= 1200; ++n) {
    std::string record = "record " + std::to_string(n);
    record.resize(kLength, static_cast<char>('a' + n % 26));
    file += record;
  }
  Put("BIG.DBF", file);
  rezor::pc::DosHandle h = 0;
  ASSERT_EQ(rezor::pc::DosOpen("BIG.DBF", rezor::pc::kOpenRead, h), 0);
  for (const std::int32_t n : {1000, 100, 99, 98, 2, 1}) {
    SCOPED_TRACE(n);
    const std::int32_t at = kHeader + (n - 1) * kLength;
    EXPECT_EQ(ReadAt(h, at, kLength), file.substr(static_cast<std::size_t>(at), kLength));
  }
  EXPECT_EQ(rezor::pc::DosClose(h), 0);
}

}  // namespace
