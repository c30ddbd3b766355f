// What DOS tells a program about the system: its version, the country code of
// the host locale (function 38h) and the environment. No state; date and time of
// day are dos_clock.cpp.
#include <cstdlib>
#include <string>

#include "rezor/platform/dos/dos.h"
#include "rezor/platform/dos/dos_names.h"
#include "rezor/platform/dos/faults.h"

namespace rezor::pc {

using faults::DosCall;

DosVersionInfo DosVersion() { return DosVersionInfo{6, 22}; }

std::uint16_t DosCountryCode(std::uint16_t& country) {
  if (const std::uint16_t e = faults::Check(DosCall::CountryCode)) return e;
  // The territory that decides date layout: LC_ALL overrides LC_TIME, which
  // overrides LANG, as the C library decides it.
  const char* locale = nullptr;
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  country = dosname::CountryCodeOfLocale(locale ? locale : "");
  return kDosOk;
}

std::string DosGetEnv(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  return v ? std::string(v) : std::string();
}

}  // namespace rezor::pc
