// The DOS fault switch: each armed call fails where it should, as often as asked,
// and leaves nothing behind.
#include <cstddef>
#include <functional>
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace {

using dostest::DosDrive;
using pc::faults::DosCall;

class DosFaults : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    Put("F.DAT", "0123456789");
    ASSERT_EQ(pc::DosOpen("F.DAT", pc::kOpenReadWrite, h_), 0);
  }
  pc::DosHandle h_ = 0;
};

struct CallCase {
  DosCall call;
  const char* what;
  std::function<std::uint16_t(pc::DosHandle)> run;
};

TEST_F(DosFaults, EachArmedCallFailsWithTheGivenError) {
  const CallCase cases[] = {
      {DosCall::Open, "open",
       [](pc::DosHandle) { pc::DosHandle h; return pc::DosOpen("F.DAT", pc::kOpenRead, h); }},
      {DosCall::Create, "create",
       [](pc::DosHandle) { pc::DosHandle h; return pc::DosCreate("G.DAT", 0, h); }},
      {DosCall::Read, "read",
       [](pc::DosHandle h) { char b[4]; std::uint16_t d; return pc::DosRead(h, b, 4, d); }},
      {DosCall::Write, "write",
       [](pc::DosHandle h) { std::uint16_t d; return pc::DosWrite(h, "ab", 2, d); }},
      {DosCall::Seek, "seek",
       [](pc::DosHandle h) { std::uint32_t p; return pc::DosSeek(h, 0, pc::kSeekEnd, p); }},
      {DosCall::Close, "close", [](pc::DosHandle h) { return pc::DosClose(h); }},
      {DosCall::Duplicate, "duplicate",
       [](pc::DosHandle h) { pc::DosHandle c; return pc::DosDuplicate(h, c); }},
      {DosCall::Commit, "commit", [](pc::DosHandle h) { return pc::DosCommit(h); }},
      {DosCall::FindFirst, "find first",
       [](pc::DosHandle) { pc::DosFindData f; return pc::DosFindFirst("F.DAT", 0, f); }},
      {DosCall::GetAttributes, "attributes",
       [](pc::DosHandle) { std::uint16_t a; return pc::DosGetAttributes("F.DAT", a); }},
      {DosCall::MakeDir, "make dir", [](pc::DosHandle) { return pc::DosMakeDir("NEWDIR"); }},
      {DosCall::CountryCode, "country",
       [](pc::DosHandle) { std::uint16_t c; return pc::DosCountryCode(c); }},
      {DosCall::Delete, "delete", [](pc::DosHandle) { return pc::DosDelete("F.DAT"); }},
      {DosCall::Rename, "rename", [](pc::DosHandle) { return pc::DosRename("F.DAT", "H.DAT"); }},
      {DosCall::LockDir, "lock directory", [](pc::DosHandle) { return pc::DosLockDir("\\"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Armed for another call: this one is untouched.
    pc::faults::Arm(c.call == DosCall::Open ? DosCall::Create : DosCall::Open, 19);
    pc::faults::Arm(c.call, 29);
    EXPECT_EQ(c.run(h_), 29);
    pc::faults::DisarmAll();
    EXPECT_EQ(pc::DosOpenHandles(), 1);  // a failed call opened or closed nothing
  }
  // The failed create and make-dir made nothing.
  EXPECT_FALSE(HostHas("G.DAT"));
  EXPECT_FALSE(HostHas("NEWDIR"));
  EXPECT_FALSE(HostHas("H.DAT"));  // nor did the failed rename move anything
  EXPECT_EQ(Get("F.DAT"), "0123456789");
}

TEST_F(DosFaults, SkipAndTimesCountCallsOfThatKind) {
  pc::faults::Arm(DosCall::GetAttributes, pc::kDosAccessDenied, 2, 2);
  std::uint16_t a = 0;
  std::vector<std::uint16_t> results;
  for (int i = 0; i < 6; ++i) {
    if (i == 1) {
      std::uint16_t country = 0;  // another kind of call does not count
      EXPECT_EQ(pc::DosCountryCode(country), 0);
    }
    results.push_back(pc::DosGetAttributes("F.DAT", a));
  }
  EXPECT_EQ(results, (std::vector<std::uint16_t>{0, 0, 5, 5, 0, 0}));

  pc::faults::Arm(DosCall::Read, pc::kDosReadFault, 0, 1);
  pc::faults::DisarmAll();
  char b[2];
  std::uint16_t done = 0;
  EXPECT_EQ(pc::DosRead(h_, b, 2, done), 0);
  pc::faults::Arm(DosCall::Read, 0);  // error 0 arms nothing
  EXPECT_EQ(pc::DosRead(h_, b, 2, done), 0);
}

TEST_F(DosFaults, ShortWriteWritesOnlyTheLimitOnce) {
  pc::faults::ArmShortWrite(3, 1);
  std::uint16_t done = 0;
  ASSERT_EQ(pc::DosWrite(h_, "AB", 2, done), 0);  // skipped
  EXPECT_EQ(done, 2);
  ASSERT_EQ(pc::DosWrite(h_, "CDEFG", 5, done), 0);
  EXPECT_EQ(done, 3);
  ASSERT_EQ(pc::DosWrite(h_, "HI", 2, done), 0);  // the disk has room again
  EXPECT_EQ(done, 2);
  EXPECT_EQ(Get("F.DAT"), "ABCDEHI789");

  // A failing write does not use up the short one.
  pc::faults::Arm(DosCall::Write, pc::kDosWriteFault);
  pc::faults::ArmShortWrite(0);
  EXPECT_EQ(pc::DosWrite(h_, "XY", 2, done), pc::kDosWriteFault);
  EXPECT_EQ(done, 0);
  ASSERT_EQ(pc::DosWrite(h_, "XY", 2, done), 0);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Get("F.DAT"), "ABCDEHI789");
}

// A kill stops the program inside the armed call, before it does anything; the
// calls before it have done their work.
TEST_F(DosFaults, KillStopsAtTheArmedCallBeforeItRuns) {
  pc::faults::ArmKill(DosCall::Write, 1);
  std::uint16_t done = 0;
  ASSERT_EQ(pc::DosWrite(h_, "AB", 2, done), 0);
  EXPECT_THROW(pc::DosWrite(h_, "CD", 2, done), pc::faults::Killed);
  EXPECT_EQ(Get("F.DAT"), "AB23456789");
  ASSERT_EQ(pc::DosWrite(h_, "EF", 2, done), 0);  // one kill only
  EXPECT_EQ(Get("F.DAT"), "ABEF456789");

  pc::faults::ArmKill(DosCall::Rename);
  EXPECT_THROW(pc::DosRename("F.DAT", "G.DAT"), pc::faults::Killed);
  EXPECT_TRUE(HostHas("F.DAT"));
  EXPECT_FALSE(HostHas("G.DAT"));
  pc::faults::ArmKill(DosCall::Rename);
  pc::faults::DisarmAll();
  EXPECT_EQ(pc::DosRename("F.DAT", "G.DAT"), 0);
}

// The observer through which the table tests and the table benchmark count: it
// sees a call that an armed fault fails or kills as made, stays through
// DisarmAll, and hears each host read below the buffered reads with its size.
class Recorder final : public pc::faults::CallObserver {
 public:
  void DosCallMade(DosCall call) override { calls.push_back(call); }
  void HostRead(std::size_t bytes) override { host_reads.push_back(bytes); }
  std::vector<DosCall> calls;
  std::vector<std::size_t> host_reads;
};

TEST_F(DosFaults, CallObserverSeesFailedAndKilledCallsAndEachHostRead) {
  Recorder seen;
  pc::faults::SetCallObserver(&seen);
  struct Off {
    ~Off() { pc::faults::SetCallObserver(nullptr); }
  } off;
  char b[20000];
  std::uint16_t done = 0;
  std::uint32_t at = 0;

  pc::faults::Arm(DosCall::Read, 29);
  EXPECT_EQ(pc::DosRead(h_, b, 4, done), 29);
  pc::faults::ArmKill(DosCall::Seek);
  EXPECT_THROW(pc::DosSeek(h_, 0, pc::kSeekSet, at), pc::faults::Killed);
  pc::faults::DisarmAll();
  EXPECT_EQ(pc::DosCommit(h_), 0);
  EXPECT_EQ(seen.calls, (std::vector<DosCall>{DosCall::Read, DosCall::Seek, DosCall::Commit}));
  EXPECT_TRUE(seen.host_reads.empty());

  // The first read fills the buffer, the next is served from it; a read larger
  // than the buffer goes to the host directly and asks again for what is left
  // after the 10 bytes the file holds.
  ASSERT_EQ(pc::DosRead(h_, b, 4, done), 0);
  ASSERT_EQ(pc::DosRead(h_, b, 4, done), 0);
  ASSERT_EQ(pc::DosSeek(h_, 0, pc::kSeekSet, at), 0);
  ASSERT_EQ(pc::DosRead(h_, b, 20000, done), 0);
  EXPECT_EQ(done, 10);
  EXPECT_EQ(seen.host_reads, (std::vector<std::size_t>{16384, 20000, 19990}));

  pc::faults::SetCallObserver(nullptr);
  ASSERT_EQ(pc::DosRead(h_, b, 4, done), 0);
  EXPECT_EQ(seen.calls.size(), 7u);  // nothing after the observer is removed
}

}  // namespace
