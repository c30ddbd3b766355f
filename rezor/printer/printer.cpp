// Printer start-up: the device is made ready for output; nothing is sent to it.
#include "rezor/printer/printer.h"

namespace rezor {

PrinterDevice Printer;
const char* const kPrinterNotSelected = "Printer NOT selected.";
const char* const kPaperOut = "Paper OUT.";

void PrinterStartup() {
  Printer = PrinterDevice{};
  Printer.open = true;
}

}  // namespace rezor
