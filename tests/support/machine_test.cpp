#include "tests/support/machine_test.h"

#include <cstdlib>
#include <filesystem>

#include "platform/dos.h"
#include "platform/machine.h"

namespace testing_support {

void MachineTest::SetUp() {
  pc::SetHost(&host);
  pc::PowerOn();
  std::string tmpl = (std::filesystem::temp_directory_path() / "quintaro-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  home_ = tmpl;
  pc::DosSetRoot(home_);
}

void MachineTest::TearDown() {
  pc::DosCloseAll();
  std::error_code ec;
  std::filesystem::remove_all(home_, ec);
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
