// The program's flow: prepare the control tables, show the title line, alternate
// between the configuration screen and the exit question, then the closing
// screen and exit code 0.
#include "app/program.h"

#include "app/configuration.h"
#include "app/control_tables.h"
#include "app/palette.h"
#include "app/screens.h"
#include "rezor/forms/settings.h"
#include "rezor/msgbox/message_box.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/screen/colors.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/screen/mouse.h"
#include "rezor/tables/work_areas.h"

namespace quintaro {

void LoadSetup() {
  LoadVersion();
  ShowTitleLine();
  SetPaint(Paint::TitleText);
  rezor::WriteAt(21, 25, "-- Loading...                        ");
  SetPaint(Paint::Notice);
  rezor::MouseEnabled = false;
  rezor::RangeMessageOff();
  rezor::EscapeOn();
  const PaintColors button = ColorsOf(Paint::Button), selected = ColorsOf(Paint::SelectedButton),
                    message = ColorsOf(Paint::Message);
  rezor::SetButtonColors(button.fg, button.bg, selected.fg, selected.bg);
  rezor::SetMessageColors(message.fg, message.bg, message.fg, message.bg);
  EnsureControlDirectory();
  EnsureControlTables();
}

void PrepareSetup() {
  LoadSetup();
  ShowTitleLine();
  if (rezor::MousePresent) rezor::MouseEnabled = true;
}

std::uint8_t AskToExit() {
  rezor::SetMessageTitle(17, 130, "\xB5 IMPORTANT! \xC6");
  return rezor::MessageBox(";Are you sure you want to exit?CENTERTEXT", "BUTTONS=YES NO");
}

// Only "Y" means yes; "N", Esc and anything else return to the configuration.
bool ConfirmExit() { return AskToExit() == 'Y'; }

void RunProgram() {
  PrepareSetup();
  do {
    EditConfiguration();
  } while (!ConfirmExit());
  ShowClosingScreen();
  rezor::pc::Halt(0);
}

}  // namespace quintaro
