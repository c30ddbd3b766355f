// Backdrop, title line and closing screen.
#include "app/screens.h"

#include "app/control_tables.h"
#include "app/palette.h"
#include "rezor/forms/numbers.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/boxes.h"
#include "rezor/screen/colors.h"
#include "rezor/screen/core/keyboard.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/screen/core/video.h"

namespace quintaro {
namespace {
constexpr char kLightShade = '\xB0';
constexpr char kRule = '\xC4';

// The maker's lines. The telephone number and the three contact lines are
// placeholders of the right shape.
struct CenteredLine {
  int row;
  const char* text;
};
constexpr CenteredLine kClosingLines[] = {
    {5, "Quillmarsh"},
    {6, "Computer Consulting and Sales"},
    {8, "(000) 000-0000"},
    {9, "Visa/MC Welcome!"},
    {10, "Order 24 hours - 7 days a week!"},
    {12, "Custom programming - reasonable rates!"},
    {13, "Call us for all your software and hardware needs!"},
    {15, nullptr},  // the rule line
    {16, "If you experience any problems with this software"},
    {17, "or have suggestions for future versions, please contact us:"},
    {19, "Quillmarsh Consulting     Voice: (000) 000-0000"},
    {20, "P.O. Box 0000             Data: (000) 000-0001"},
    {21, "Anytown, XX 00000         Fax: (000) 000-0002"},
};
}  // namespace

void WriteXY(std::string_view text, int column, int row) {
  rezor::pc::GotoXY(column, row);
  rezor::pc::ConsoleWrite(text);
}

void WriteCentered(std::string_view text, int row) {
  int column = 40 - static_cast<int>(text.size()) / 2;
  WriteXY(text, column < 1 ? 1 : column, row);
}

void DrawBackdrop() {
  SetPaint(Paint::Backdrop);
  const std::string shade(80, kLightShade);
  for (int row = 1; row <= 24; ++row) rezor::WriteAt(1, row, shade);
  SetPaint(Paint::TitleBar);  // the backdrop's own colours on a colour display
  rezor::pc::TextColor(0);
  rezor::pc::TextBackground(15);
  rezor::ClearToEol(1, 25);
}

std::string TitleText(double version) {
  if (version == 0) return "QUINTARO            -- by Pelmoran";
  // The toolkit's own number text: half away from zero (1.125 gives 1.13), where
  // the C library would round ties to even. The point is always ".".
  std::string number = rezor::FixedPointText(version, 2);
  if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
  return "QUINTARO VER: " + number + " -- by Pelmoran";
}

void ShowTitleLine() {
  DrawBackdrop();
  rezor::pc::GotoXY(1, 25);
  SetTextPaint(Paint::TitleText);
  rezor::pc::ConsoleWrite(TitleText(VersionRecord.NUM));
}

void ShowClosingScreen() {
  DrawBackdrop();
  SetPaint(Paint::Box);
  rezor::OpenBox(4, 2, 75, 22, 130, "\xB5 Thank you for using this software! \xC6");
  for (const CenteredLine& line : kClosingLines)
    WriteCentered(line.text ? std::string(line.text) : std::string(70, kRule), line.row);
  rezor::HideCursor();
  SetTextPaint(Paint::PromptMarks);
  WriteXY(">>> ", 30, 25);
  SetTextPaint(Paint::PromptWords);
  rezor::pc::ConsoleWrite("PRESS ANY KEY");
  SetTextPaint(Paint::PromptMarks);
  rezor::pc::ConsoleWrite(" <<<");
  rezor::WaitKey();
  rezor::ShowCursor();
  rezor::pc::TextAttr = rezor::pc::NormAttr;
  rezor::pc::TextBackground(0);
  rezor::pc::TextColor(7);
  rezor::ClearWindow();
}

}  // namespace quintaro
