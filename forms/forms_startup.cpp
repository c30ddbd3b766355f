// Start-up and exit of the data-entry layer.
#include "forms/forms_startup.h"

#include "errors/country.h"
#include "errors/error_numbers.h"
#include "errors/errors.h"
#include "forms/edit_buffer.h"
#include "forms/get_table.h"
#include "forms/picture.h"
#include "forms/settings.h"
#include "platform/exit_chain.h"
#include "platform/heap.h"
#include "screen/core/video.h"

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
