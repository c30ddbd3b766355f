// The configuration screen.
#include "app/configuration.h"

#include <string>

#include "app/control_tables.h"
#include "app/palette.h"
#include "rezor/errors/country.h"
#include "rezor/forms/get_type.h"
#include "rezor/forms/picture.h"
#include "rezor/forms/read_gets.h"
#include "rezor/forms/say_get.h"
#include "rezor/forms/settings.h"
#include "rezor/forms/text_helpers.h"
#include "rezor/screen/boxes.h"
#include "rezor/screen/colors.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/tables/records.h"
#include "rezor/tables/work_areas.h"

namespace quintaro {
namespace {
constexpr int kPathWidth = 45;
}

int TrimmedLength(std::string_view text) {
  int n = static_cast<int>(text.size());
  while (n > 0 && text[static_cast<std::size_t>(n - 1)] == ' ') --n;
  return n;
}

// Works on the form's shared buffer, not on SettingsRecord, and answers through SGValid, set true
// first so that an earlier refusal does not stick.
void ValidatePath() {
  rezor::SGValid = true;
  std::string text = rezor::TrimLeft(rezor::TrimRight(rezor::SGBuffer->view()));
  int n = TrimmedLength(text);
  // Below 45 there is room for the backslash: 44 characters grow to 45, and n stays 44, so the
  // refusal below does not apply. A blank path gets no backslash and is accepted.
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
  // Opening the table also reads its first record, so the field starts with the stored path.
  rezor::USE(kSettingsTable, &SettingsRecord, sizeof SettingsRecord);
  do {
    rezor::SayGet(29, 12, "", SettingsRecord.ULOGPATH, rezor::GetType::String, kPathWidth, 0);
    rezor::PICTURE("@!");
    rezor::SetValid(ValidatePath);
    rezor::ReadGets();
  } while (rezor::ExitKey != 13);
  // A table without a record has nothing to replace, so the path becomes its first one.
  if (rezor::RecCount() == 0)
    rezor::Append();
  else
    rezor::Replace();
  rezor::USE("", &SettingsRecord, sizeof SettingsRecord);
}

}  // namespace quintaro
