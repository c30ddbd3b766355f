// The forms layer started on a scripted machine, with the country pinned to
// format code 0 (the environment does not decide it here).
#pragma once

#include <cstddef>
#include <string>

#include "rezor/errors/country.h"
#include "rezor/errors/errors.h"
#include "rezor/forms/forms_startup.h"
#include "rezor/forms/get_table.h"
#include "rezor/platform/pc/heap.h"
#include "tests/support/machine_test.h"

namespace forms_testing {

class FormsTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    rezor::ErrorNumber = 0;
    rezor::ErrorWhere.clear();
    rezor::HaltOnError = true;
    rezor::CountryReset();
    rezor::SetDateFormat(0);
    rezor::FormsStartup();
  }
  void TearDown() override {
    ReleaseFiller();
    MachineTest::TearDown();
  }

  // Takes memory until exactly `bytes` stay free (a multiple of 8).
  void LeaveFree(std::size_t bytes) {
    ReleaseFiller();
    filler_size_ = rezor::pc::MaxAvail() - bytes;
    filler_ = rezor::pc::GetMem(filler_size_);
    ASSERT_NE(filler_, nullptr);
    ASSERT_EQ(rezor::pc::MaxAvail(), bytes);
  }
  void ReleaseFiller() {
    if (filler_) rezor::pc::FreeMem(filler_, filler_size_);
    filler_ = nullptr;
  }

  static rezor::GetTable& Level(int level) { return rezor::GetTables[static_cast<std::size_t>(level - 1)]; }
  static int Count() { return rezor::CurrentTable() ? rezor::CurrentTable()->count : -1; }
  static rezor::GetRecord& Field(int number) { return *rezor::GetField(number); }
  static rezor::GetRecord& Last() { return *rezor::LastGet(); }

 private:
  void* filler_ = nullptr;
  std::size_t filler_size_ = 0;
};

}  // namespace forms_testing
