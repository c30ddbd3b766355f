/*
 * Sets up and takes down the scripted machine around each test: the host is installed before
 * power-on, DOS gets a fresh directory as its root, and open files are closed before that
 * directory is removed.
 */
#include "tests/support/machine_test.h"

#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/machine.h"

namespace testing_support {

void MachineTest::SetUp() {
  rezor::pc::SetHost(&host);
  rezor::pc::PowerOn();
  home_dir_.emplace("quintaro-test");
  home_ = home_dir_->path();
  rezor::pc::DosSetRoot(home_);
}

void MachineTest::TearDown() {
  rezor::pc::DosCloseAll();
  home_dir_.reset();
}

int MachineTest::RunToEnd(const std::function<void()>& body) {
  try {
    body();
  } catch (const rezor::pc::ProgramEnded& end) {
    return end.code;
  }
  return -1;
}

void MachineTest::PowerOnAgain(bool monochrome) {
  rezor::pc::MachineOptions options;
  options.monochrome = monochrome;
  rezor::pc::PowerOn(options);
  rezor::pc::DosSetRoot(home_);
}

}  // namespace testing_support
