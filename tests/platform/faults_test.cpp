// The DOS fault switch: each armed call fails where it should, as often as asked,
// and leaves nothing behind.
#include <cstddef>
#include <functional>
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace {

using dostest::DosDrive;
using rezor::pc::faults::DosCall;

class DosFaults : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    Put("F.DAT", "0123456789");
    ASSERT_EQ(rezor::pc::DosOpen("F.DAT", rezor::pc::kOpenReadWrite, h_), 0);
  }
  rezor::pc::DosHandle h_ = 0;
};

struct CallCase {
  DosCall call;
  const char* what;
  std::function<std::uint16_t(rezor::pc::DosHandle)> run;
};

TEST_F(DosFaults, EachArmedCallFailsWithTheGivenError) {
  const CallCase cases[] = {
      {DosCall::Open, "open",
       [](rezor::pc::DosHandle) { rezor::pc::DosHandle h; return rezor::pc::DosOpen("F.DAT", rezor::pc::kOpenRead, h); }},
      {DosCall::Create, "create",
       [](rezor::pc::DosHandle) { rezor::pc::DosHandle h; return rezor::pc::DosCreate("G.DAT", 0, h); }},
      {DosCall::Read, "read",
       [](rezor::pc::DosHandle h) { char b[4]; std::uint16_t d; return rezor::pc::DosRead(h, b, 4, d); }},
      {DosCall::Write, "write",
       [](rezor::pc::DosHandle h) { std::uint16_t d; return rezor::pc::DosWrite(h, "ab", 2, d); }},
      {DosCall::Seek, "seek",
       [](rezor::pc::DosHandle h) { std::uint32_t p; return rezor::pc::DosSeek(h, 0, rezor::pc::kSeekEnd, p); }},
      {DosCall::Close, "close", [](rezor::pc::DosHandle h) { return rezor::pc::DosClose(h); }},
      {DosCall::Duplicate, "duplicate",
       [](rezor::pc::DosHandle h) { rezor::pc::DosHandle c; return rezor::pc::DosDuplicate(h, c); }},
      {DosCall::Commit, "commit", [](rezor::pc::DosHandle h) { return rezor::pc::DosCommit(h); }},
      {DosCall::FindFirst, "find first",
       [](rezor::pc::DosHandle) { rezor::pc::DosFindData f; return rezor::pc::DosFindFirst("F.DAT", 0, f); }},
      {DosCall::GetAttributes, "attributes",
       [](rezor::pc::DosHandle) { std::uint16_t a; return rezor::pc::DosGetAttributes("F.DAT", a); }},
      {DosCall::MakeDir, "make dir", [](rezor::pc::DosHandle) { return rezor::pc::DosMakeDir("NEWDIR"); }},
      {DosCall::CountryCode, "country",
       [](rezor::pc::DosHandle) { std::uint16_t c; return rezor::pc::DosCountryCode(c); }},
      {DosCall::Delete, "delete", [](rezor::pc::DosHandle) { return rezor::pc::DosDelete("F.DAT"); }},
      {DosCall::Rename, "rename", [](rezor::pc::DosHandle) { return rezor::pc::DosRename("F.DAT", "H.DAT"); }},
      {DosCall::LockDir, "lock directory", [](rezor::pc::DosHandle) { return rezor::pc::DosLockDir("\\"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Armed for another call: this one is untouched.
    rezor::pc::faults::Arm(c.call == DosCall::Open ? DosCall::Create : DosCall::Open, 19);
    rezor::pc::faults::Arm(c.call, 29);
    EXPECT_EQ(c.run(h_), 29);
    rezor::pc::faults::DisarmAll();
    EXPECT_EQ(rezor::pc::DosOpenHandles(), 1);  // a failed call opened or closed nothing
  }
  // The failed create and make-dir made nothing.
  EXPECT_FALSE(HostHas("G.DAT"));
  EXPECT_FALSE(HostHas("NEWDIR"));
  EXPECT_FALSE(HostHas("H.DAT"));  // nor did the failed rename move anything
  EXPECT_EQ(Get("F.DAT"), "0123456789");
}

TEST_F(DosFaults, SkipAndTimesCountCallsOfThatKind) {
  rezor::pc::faults::Arm(DosCall::GetAttributes, rezor::pc::kDosAccessDenied, 2, 2);
  std::uint16_t a = 0;
  std::vector<std::uint16_t> results;
  for (int i = 0; i < 6; ++i) {
    if (i == 1) {
      std::uint16_t country = 0;  // another kind of call does not count
      EXPECT_EQ(rezor::pc::DosCountryCode(country), 0);
    }
    results.push_back(rezor::pc::DosGetAttributes("F.DAT", a));
  }
  EXPECT_EQ(results, (std::vector<std::uint16_t>{0, 0, 5, 5, 0, 0}));

  rezor::pc::faults::Arm(DosCall::Read, rezor::pc::kDosReadFault, 0, 1);
  rezor::pc::faults::DisarmAll();
  char b[2];
  std::uint16_t done = 0;
  EXPECT_EQ(rezor::pc::DosRead(h_, b, 2, done), 0);
  rezor::pc::faults::Arm(DosCall::Read, 0);  // error 0 arms nothing
  EXPECT_EQ(rezor::pc::DosRead(h_, b, 2, done), 0);
}

TEST_F(DosFaults, ShortWriteWritesOnlyTheLimitOnce) {
  rezor::pc::faults::ArmShortWrite(3, 1);
  std::uint16_t done = 0;
  ASSERT_EQ(rezor::pc::DosWrite(h_, "AB", 2, done), 0);  // skipped
  EXPECT_EQ(done, 2);
  ASSERT_EQ(rezor::pc::DosWrite(h_, "CDEFG", 5, done), 0);
  EXPECT_EQ(done, 3);
  ASSERT_EQ(rezor::pc::DosWrite(h_, "HI", 2, done), 0);  // the disk has room again
  EXPECT_EQ(done, 2);
  EXPECT_EQ(Get("F.DAT"), "ABCDEHI789");

  // A failing write does not use up the short one.
  rezor::pc::faults::Arm(DosCall::Write, rezor::pc::kDosWriteFault);
  rezor::pc::faults::ArmShortWrite(0);
  EXPECT_EQ(rezor::pc::DosWrite(h_, "XY", 2, done), rezor::pc::kDosWriteFault);
  EXPECT_EQ(done, 0);
  ASSERT_EQ(rezor::pc::DosWrite(h_, "XY", 2, done), 0);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Get("F.DAT"), "ABCDEHI789");
}

// A kill stops the program inside the armed call, before it does anything; the
// calls before it have done their work.
TEST_F(DosFaults, KillStopsAtTheArmedCallBeforeItRuns) {
  rezor::pc::faults::ArmKill(DosCall::Write, 1);
  std::uint16_t done = 0;
  ASSERT_EQ(rezor::pc::DosWrite(h_, "AB", 2, done), 0);
  EXPECT_THROW(rezor::pc::DosWrite(h_, "CD", 2, done), rezor::pc::faults::Killed);
  EXPECT_EQ(Get("F.DAT"), "AB23456789");
  ASSERT_EQ(rezor::pc::DosWrite(h_, "EF", 2, done), 0);  // one kill only
  EXPECT_EQ(Get("F.DAT"), "ABEF456789");

  rezor::pc::faults::ArmKill(DosCall::Rename);
  EXPECT_THROW(rezor::pc::DosRename("F.DAT", "G.DAT"), rezor::pc::faults::Killed);
  EXPECT_TRUE(HostHas("F.DAT"));
  EXPECT_FALSE(HostHas("G.DAT"));
  rezor::pc::faults::ArmKill(DosCall::Rename);
  rezor::pc::faults::DisarmAll();
  EXPECT_EQ(rezor::pc::DosRename("F.DAT", "G.DAT"), 0);
}

// The observer through which the table tests and the table benchmark count: it
// sees a call that an armed fault fails or kills as made, stays through
// DisarmAll, and hears each host read below the buffered reads with its size.
class Recorder final : public rezor::pc::faults::CallObserver {
 public:
  void DosCallMade(DosCall call) override { calls.push_back(call); }
  void HostRead(std::size_t bytes) override { host_reads.push_back(bytes); }
  std::vector<DosCall> calls;
  std::vector<std::size_t> host_reads;
};

TEST_F(DosFaults, CallObserverSeesFailedAndKilledCallsAndEachHostRead) {
  Recorder seen;
  rezor::pc::faults::SetCallObserver(&seen);
  struct Off {
    ~Off() { rezor::pc::faults::SetCallObserver(nullptr); }
  } off;
  char b[20000];
  std::uint16_t done = 0;
  std::uint32_t at = 0;

  rezor::pc::faults::Arm(DosCall::Read, 29);
  EXPECT_EQ(rezor::pc::DosRead(h_, b, 4, done), 29);
  rezor::pc::faults::ArmKill(DosCall::Seek);
  EXPECT_THROW(rezor::pc::DosSeek(h_, 0, rezor::pc::kSeekSet, at), rezor::pc::faults::Killed);
  rezor::pc::faults::DisarmAll();
  EXPECT_EQ(rezor::pc::DosCommit(h_), 0);
  EXPECT_EQ(seen.calls, (std::vector<DosCall>{DosCall::Read, DosCall::Seek, DosCall::Commit}));
  EXPECT_TRUE(seen.host_reads.empty());

  // The first read fills the buffer, the next is served from it; a read larger
  // than the buffer goes to the host directly and asks again for what is left
  // after the 10 bytes the file holds.
  ASSERT_EQ(rezor::pc::DosRead(h_, b, 4, done), 0);
  ASSERT_EQ(rezor::pc::DosRead(h_, b, 4, done), 0);
  ASSERT_EQ(rezor::pc::DosSeek(h_, 0, rezor::pc::kSeekSet, at), 0);
  ASSERT_EQ(rezor::pc::DosRead(h_, b, 20000, done), 0);
  EXPECT_EQ(done, 10);
  EXPECT_EQ(seen.host_reads, (std::vector<std::size_t>{16384, 20000, 19990}));

  rezor::pc::faults::SetCallObserver(nullptr);
  ASSERT_EQ(rezor::pc::DosRead(h_, b, 4, done), 0);
  EXPECT_EQ(seen.calls.size(), 7u);  // nothing after the observer is removed
}

}  // namespace
