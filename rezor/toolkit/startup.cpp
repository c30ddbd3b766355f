// Start-up order. Where the system groups another layer's work under one step
// (the error-and-environment step resets the mouse and selects work area 1), that
// layer's own routine is called at that point, so the observable order is exact.
#include "rezor/toolkit/startup.h"

#include <cstdlib>

#include "rezor/dates/dates.h"
#include "rezor/errors/errors.h"
#include "rezor/forms/forms_startup.h"
#include "rezor/msgbox/message_box.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/host.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/printer/printer.h"
#include "rezor/screen/colors.h"
#include "rezor/screen/core/keyboard.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"
#include "rezor/screen/windows.h"
#include "rezor/tables/work_areas.h"

namespace rezor {

void StartToolkit() {
  // 1: platform text layer.
  pc::TextLayerStartup();
  VideoStateReset();
  KeyboardReset();
  ColorsStartup();
  // 2: error reporting and environment (mouse reset, country, work area 1, century).
  // The mouse layer's start-up registers its exit step.
  MouseStartup();
  ErrorsStartup();
  SelectFirstWorkArea();
  // 3: window stack and its area-copy context.
  WindowsStartup();
  // 4: data-entry forms: first GET level, country formats, the text-output
  // context and cursor shapes; its exit step releases the levels and puts the
  // start-up cursor back.
  FormsStartup();
  // 5: printer output.
  PrinterStartup();
  // 6: table engine: empty work-area table; its exit step closes every table.
  TablesStartup();
  // 7: message box.
  MessageBoxStartup();
  // 8: date utilities.
  DatesStartup();
}

void StartOnHost(pc::Host& host, const pc::MachineOptions& machine, const std::string& home) {
  pc::SetHost(&host);
  pc::PowerOn(machine);
  pc::DosSetRoot(home);
  StartToolkit();
}

pc::MachineOptions MachineFromEnvironment() {
  pc::MachineOptions machine;
  const char* no_color = std::getenv("NO_COLOR");
  machine.monochrome = no_color && *no_color;
  return machine;
}

}  // namespace rezor
