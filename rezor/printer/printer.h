// Printer output: a text device for the printer. The set-up program only
// prepares it at start-up and never prints.
#pragma once

#include <string>

namespace rezor {

// The printer device as prepared: DOS's standard printer handle and the texts it
// reports when the printer is not ready.
struct PrinterDevice {
  int handle = 4;  // DOS standard printer (PRN)
  bool open = false;
};
extern PrinterDevice Printer;
extern const char* const kPrinterNotSelected;  // "Printer NOT selected."
extern const char* const kPaperOut;            // "Paper OUT."

void PrinterStartup();

}  // namespace rezor
