// DOS date and time of day (functions 2Ah and 2Ch), read from the host's clock so
// that the scripted host's virtual time reaches table headers and the timer.
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/host.h"

namespace rezor::pc {

void DosGetDate(int& year, int& month, int& day, int& weekday) {
  const LocalTime t = CurrentHost().Now();
  year = t.year;
  month = t.month;
  day = t.day;
  weekday = t.weekday;
}

void DosGetTime(int& hour, int& minute, int& second, int& hundredths) {
  const LocalTime t = CurrentHost().Now();
  hour = t.hour;
  minute = t.minute;
  second = t.second;
  hundredths = t.hundredths;
}

}  // namespace rezor::pc
