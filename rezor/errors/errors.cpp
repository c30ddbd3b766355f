// The error reporter: the message table and the halt screen. The halt screen is
// drawn through the platform text layer's console output, as a plain DOS program
// would print it, into a window over the top rows; the rest of the screen stays.
#include "rezor/errors/errors.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "rezor/errors/country.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/host.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/platform/pc/view_hints.h"
#include "rezor/screen/core/keyboard.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/screen/core/video.h"

namespace rezor {

std::uint16_t ErrorNumber = 0;
std::string ErrorWhere;
bool HaltOnError = true;
bool PauseOnError = false;
ErrorHookProc ErrorHook = nullptr;

namespace {

// A run of consecutive numbers and their messages, in order.
struct MessageRun {
  std::uint16_t first;
  std::initializer_list<const char*> messages;
};

// Linear search: about twenty runs, and only a halt looks a message up.
// The numbers the toolkit raises itself have names in error_numbers.h.
const MessageRun kMessages[] = {
    {1,
     {"Invalid DOS function code", "File not found", "Path not found", "Too many open files",
      "File access denied", "Invalid file handle"}},
    {8,
     {"Not enough memory", "Memory block address invalid", "Environment invalid",
      "Format invalid", "Invalid file access code", "Data invalid", "Unknown unit",
      "Invalid drive number", "Cannot remove current directory", "Cannot rename across drives",
      "Too many open files", "Disk write-protected", "Unknown unit", "Drive not ready",
      "Unknown command", "CRC error in data", "Bad drive request structure length",
      "Disk seek error", "Unknown media type", "Disk sector not found", "Printer out of paper",
      "Device write fault", "Device read fault", "General failure", "File sharing violation",
      "File lock violation", "Disk change invalid", "File Control Block unavailable",
      "File sharing buffer overflow"}},
    {50,
     {"Unsupported network request", "Remote machine not listening",
      "Duplicate name on network", "Network name not found", "Network busy",
      "Device no longer exists on network", "Net-Bios command limit exceeded",
      "Error in network adapter hardware", "Incorrect response from network",
      "Unexpected network error", "Remote adapter incompatible"}},
    {100,
     {"Disk read error", "Disk write error (probable cause: Disk Full).", "File not assigned",
      "File not open", "File not open for input", "File not open for output",
      "Invalid numeric format"}},
    // The disk errors 19-31 as file operations report them.
    {150,
     {"Disk write-protected", "Unknown unit", "Drive not ready", "Unknown command",
      "CRC error in data", "Bad drive request structure length", "Disk seek error",
      "Unknown media type", "Disk sector not found", "Printer out of paper",
      "Device write fault", "Device read fault", "General failure"}},
    {200,
     {"Division by zero error", "Range check error", "Stack overflow error",
      "Heap overflow error", "Invalid pointer operation", "Floating point overflow",
      "Floating point underflow", "Invalid floating point operation",
      "Overlay-manager not installed", "Overlay file read error", "Not a dBASE data file",
      "Invalid database field type encountered", "Request beyond range",
      "End of file found unexpectedly", "File already in use", "No database in use",
      "Invalid size", "Insufficient memory", "Invalid pointer specified",
      "Cannot duplicate file handle", "Invalid parameter", "Index file not open",
      "Corrupted index file", "Index version mismatch", "Cyclical relationship detected",
      "Exclusive Use() required", "BROWSE not active",
      // The trailing blanks of these two are the system's own.
      "Insufficient disk space ", "Unbalanced Push/Pop operation "}},
    {239,
     {"Missing colon in time", "Non-numeric character in time", "Invalid time specified",
      "Negative time specified", "TimeDiff result negative"}},
    {254, {"Rezor internal error"}},
    {1003, {"Invalid memo address", "Disk full", "Memo file write error"}},
    {1007, {"Memo file is already open"}},
    {1012, {"Insufficient disk space to pack memo file"}},
    {1017,
     {"Cannot lock memo file", "Cannot unlock memo file",
      "Invalid memo operation: database not open or no memo field in database"}},
    {1100,
     {"Not a valid operation on Linked List", "Virtual File Manager Unit not Linked in",
      "Virtual File Memory Management Error", "Invalid Operation "}},
    {1200, {"Record not locked", "File not locked", "Semaphore file error"}},
    {1300, {"File format not supported"}},
};

// Rows of the halt screen besides the location text and the pause line: an empty
// row, "Program halted.", the error line, the dashes, and the row the dashes wrap
// into.
constexpr int kHaltFrameRows = 5;
constexpr int kDashes = 80;
constexpr std::uint8_t kHaltAttribute = 0x0E;  // yellow on black
// Exit code of a halt whose number has a low byte of 0: the code of an abnormal
// end (as after Ctrl-Break), never 0.
constexpr int kZeroLowByteExitCode = 255;

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t lf = text.find('\n');
    lines.push_back(text.substr(0, lf));
    if (lf == std::string_view::npos) return lines;
    text.remove_prefix(lf + 1);
  }
}

// The rows the halt screen wrote, as the terminal keeps them after the end.
std::vector<std::string> ScreenLines(int rows) {
  std::vector<std::string> lines;
  std::uint8_t cells[2 * 80];
  for (int row = 1; row <= rows; ++row) {
    ReadCells(CellIndex(1, row), cells, 80);
    std::string line;
    for (int c = 0; c < 80; ++c) line += static_cast<char>(cells[2 * c]);
    lines.push_back(TrimRight(line));
  }
  return lines;
}

void DiscardKeys() {
  while (KeyReady()) WaitKey();
}

}  // namespace

std::string ErrorMessage(std::uint16_t number) {
  if (number >= 1203 && number <= 1299) return "Network Error";
  for (const MessageRun& run : kMessages) {
    if (number >= run.first && number - run.first < static_cast<int>(run.messages.size()))
      return run.messages.begin()[number - run.first];
  }
  return "Undefined error";
}

void RaiseError(std::uint16_t number, std::string_view where) {
  ErrorNumber = number;
  ErrorWhere = std::string(where.substr(0, kMaxErrorWhere));
  if (HaltOnError) ReportError();
}

void ReportError() {
  if (ErrorHook) {
    ErrorHook();
    return;
  }
  if (ErrorNumber == 0) return;
  const std::string message = ErrorMessage(ErrorNumber);

  // Bell and line end where the cursor stands, before the window changes: on the
  // current window's last row this scrolls that window.
  pc::ConsoleWrite("\a\r\n");

  const std::vector<std::string_view> where = SplitLines(ErrorWhere);
  const int n = static_cast<int>(where.size()) + (PauseOnError ? 1 : 0);
  // A location text of more lines than the screen has rows would make the window
  // invalid (and leave the halt screen in whatever window was current); the
  // window stops at the screen's last row instead and its text scrolls.
  const int rows = pc::TextRows();
  const int bottom = std::min(n + kHaltFrameRows, rows);
  pc::SetWindow(1, 1, 80, bottom);
  TextAttribute = kHaltAttribute;
  ClearWindow();
  // The halt screen is what a smaller terminal must show now, whatever window
  // the error came from.
  pc::SetActiveBox({0, 0, 79, bottom - 1});
  pc::ClearFocusPoint();

  char number[8];
  std::snprintf(number, sizeof number, "%3u", static_cast<unsigned>(ErrorNumber));
  pc::ConsoleWriteLine("");
  pc::ConsoleWriteLine("Program halted.");
  pc::ConsoleWriteLine("Error # " + std::string(number) + " (" + message + ")");
  // One row per line of the location text, each from the window's first column.
  for (std::string_view line : where) pc::ConsoleWriteLine(line);
  const std::string dashes(kDashes, '-');
  ErrorWhere.clear();

  if (PauseOnError) {
    pc::ConsoleWriteLine("Press any key to continue.");
    pc::ConsoleWrite(dashes);
    // Keys typed before the halt must not dismiss it; the key that does is
    // discarded too, with anything typed along with it.
    DiscardKeys();
    while (!KeyReady()) {
    }
    DiscardKeys();
  } else {
    pc::ConsoleWrite(dashes);
  }

  pc::SetWindow(1, 1, 80, 25);
  pc::GotoXY(1, std::min(n + kHaltFrameRows + 1, rows));
  pc::CurrentHost().KeepAfterEnd(ScreenLines(bottom - 1));
  // DOS keeps the number's low byte; where that is 0 (256, 512, 1280, ...) the
  // halt would read as success, so it ends as an abnormal end instead.
  const int code = ErrorNumber & 0xFF;
  pc::Halt(code != 0 ? code : kZeroLowByteExitCode);
}

void ErrorsStartup() {
  ErrorNumber = 0;
  ErrorWhere.clear();
  HaltOnError = true;
  PauseOnError = false;
  ErrorHook = nullptr;
  CountryReset();
  ReadCountry();
  int year = 0, month = 0, day = 0, weekday = 0;
  pc::DosGetDate(year, month, day, weekday);
  CenturyBase = static_cast<std::uint16_t>(year / 100 * 100);
}

}  // namespace rezor
