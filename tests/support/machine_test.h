// The fixture every layer's tests start from: a scripted host, a machine powered
// on, and a fresh temporary directory as drive C:.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "rezor/platform/hosts/scripted_host.h"
#include "tests/support/files.h"

namespace testing_support {

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs body as the program would; returns the exit code when it ended through
  // the exit chain, or -1 when body returned normally.
  int RunToEnd(const std::function<void()>& body);
  // Powers on again, e.g. as a monochrome machine.
  void PowerOnAgain(bool monochrome);
  // Host path of a DOS-relative file in the home directory.
  std::string HostPath(const std::string& relative) const { return home_ + "/" + relative; }

  rezor::pc::ScriptedHost host;
  std::optional<TempDir> home_dir_;
  std::string home_;
};

// The same, with the toolkit's eight layers started as every program starts them
// (defined in started_test.cpp, library quintaro_test_toolkit).
class StartedTest : public MachineTest {
 protected:
  void SetUp() override;
};

}  // namespace testing_support
