// Start-up and exit of the data-entry layer.
#include "rezor/forms/forms_startup.h"

#include "rezor/errors/country.h"
#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/get_table.h"
#include "rezor/forms/picture.h"
#include "rezor/forms/settings.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/screen/core/video.h"

namespace rezor {

namespace {
// The first level's table of 128 references must fit; the system asks for 512
// bytes (its references are four bytes each).
constexpr std::size_t kStartupBytes = 512;
constexpr const char* kStartupWhere = "For GET table [RAVIDI4]";

// Tables a previous start-up left (a test that starts the layer again).
void ReleaseAllLevels() {
  for (int level = kGetLevels; level >= 1; --level) ReleaseGetTable(level);
}
}  // namespace

void FormsStartup() {
  if (pc::MaxAvail() < kStartupBytes) {
    RaiseError(kInsufficientMemory, kStartupWhere);
    pc::Halt(0);
  }
  pc::RegisterExitStep(FormsExit);

  ReleaseAllLevels();
  FormSettingsReset();
  FixTemplateChars();  // the custom character's set is empty again
  EditBuffer = EditText{};
  SGHotKeys.fill(nullptr);
  LevelBuffers.fill(nullptr);
  GetLevel = 1;
  SGNextField = 0;
  if (!OpenGetTable(1)) {
    // The check above counts the system's 512 bytes; our references are wider.
    RaiseError(kInsufficientMemory, kStartupWhere);
    pc::Halt(0);
  }
  SGEraseGets = true;
  EditColor = 0;
  SetDateFormat(DateFormat);
  TextOutputStartup();
}

void FormsExit() {
  for (int level = GetLevel; level >= 1; --level) {
    if (level > kGetLevels) continue;
    GetLevel = static_cast<std::int8_t>(level);
    ClearGets();
    ReleaseGetTable(level);
  }
  ReleaseAllLevels();  // tables above GetLevel, should a program have left any
  SetCursorShape(StartupCursor);
}

}  // namespace rezor
