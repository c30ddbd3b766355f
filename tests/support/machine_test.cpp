/*
 * Gives each test a powered-on machine with a fresh temporary directory as its DOS root. The host
 * is set before power-on, and teardown closes the DOS files before the directory is removed.
 */
#include "tests/support/machine_test.h"

#include "platform/dos.h"
#include "platform/machine.h"

namespace testing_support {

void MachineTest::SetUp() {
  pc::SetHost(&host);
  pc::PowerOn();
  home_dir_.emplace("quintaro-test");
  home_ = home_dir_->path();
  pc::DosSetRoot(home_);
}

void MachineTest::TearDown() {
  pc::DosCloseAll();
  home_dir_.reset();
}

int MachineTest::RunToEnd(const std::function<void()>& body) {
  try {
    body();
  } catch (const pc::ProgramEnded& end) {
    return end.code;
  }
  return -1;
}

void MachineTest::PowerOnAgain(bool monochrome) {
  pc::MachineOptions options;
  options.monochrome = monochrome;
  pc::PowerOn(options);
  pc::DosSetRoot(home_);
}

}  // namespace testing_support
