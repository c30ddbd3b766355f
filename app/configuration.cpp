// The configuration screen.
#include "app/configuration.h"

#include <string>

#include "app/control_tables.h"
#include "app/palette.h"
#include "errors/country.h"
#include "forms/get_type.h"
#include "forms/picture.h"
#include "forms/read_gets.h"
#include "forms/say_get.h"
#include "forms/settings.h"
#include "forms/text_helpers.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/core/text_output.h"
#include "tables/records.h"
#include "tables/work_areas.h"

namespace quintaro {
namespace {
// Must equal the width of ULOGPATH in the record buffer and in the table's field definition.
constexpr int kPathWidth = 45;
}

int TrimmedLength(std::string_view text) {
  int n = static_cast<int>(text.size());
  while (n > 0 && text[static_cast<std::size_t>(n - 1)] == ' ') --n;
  return n;
}

void ValidatePath() {
  rezor::SGValid = true;
  std::string text = rezor::TrimLeft(rezor::TrimRight(rezor::SGBuffer->view()));
  int n = TrimmedLength(text);
  // C:\BBS has n = 6 and becomes C:\BBS\; with n = 44 the added backslash just fits as the 45th
  // character. A blank path gets none and stays valid.
  if (n >= 1 && n < kPathWidth && text[static_cast<std::size_t>(n - 1)] != '\\') text += '\\';
  if (n == kPathWidth && text[kPathWidth - 1] != '\\') rezor::SGValid = false;
  text.resize(kPathWidth, ' ');
  *rezor::SGBuffer = text;
}

void EditConfiguration() {
  SetPaint(Paint::Box);
  rezor::OpenBox(3, 10, 76, 14, 130, "\xB5 Configuration \xC6");
  rezor::WriteAt(8, 12, "Path to USERLOG.BBS:");
  SetPaint(Paint::Field);
  // Ties the table to SettingsRecord, the buffer that Append or Replace below writes from.
  rezor::USE(kSettingsTable, &SettingsRecord, sizeof SettingsRecord);
  // An exit key other than 13 (Enter) sets up and reads the field again, so nothing is stored
  // before Enter.
  do {
    rezor::SayGet(29, 12, "", SettingsRecord.ULOGPATH, rezor::GetType::String, kPathWidth, 0);
    rezor::PICTURE("@!");
    rezor::SetValid(ValidatePath);
    rezor::ReadGets();
  } while (rezor::ExitKey != 13);
  // An empty table has no record to replace, so the path becomes its first.
  if (rezor::RecCount() == 0)
    rezor::Append();
  else
    rezor::Replace();
  rezor::USE("", &SettingsRecord, sizeof SettingsRecord);
}

}  // namespace quintaro
