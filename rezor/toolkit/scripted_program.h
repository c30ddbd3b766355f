// A program on the toolkit started on the scripted host, for tests: in one
// object the host, the emulated PC powered on, a fresh temporary start directory
// as drive C:, and the toolkit started, as Program starts them on a terminal.
// The test queues keys and mouse events on `host`, runs the program's code, and
// reads the screen cell by cell:
//
//   rezor::ScriptedProgram program;
//   program.host.Press(pc::Enter);
//   EXPECT_EQ(program.Run([] { AskToQuit(); }), rezor::ScriptedProgram::kReturned);
//   EXPECT_EQ(program.host.FrameText(31, 12, 18), "Quit the program?");
//
// No GoogleTest is needed here; any test framework works. Input is queued before
// Run: the host's clock moves only when the program waits or sleeps, so a run is
// the same every time. Texts read back are code page 437 bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rezor/platform/hosts/scripted_host.h"

namespace rezor {

struct ScriptedOptions {
  bool monochrome = false;  // a monochrome PC, as NO_COLOR gives on a terminal
  // The start directory, drive C:'s root. Empty: a fresh temporary directory,
  // removed at the end. Give the same directory to a second ScriptedProgram to
  // run the program again on the files the first run left (a table it created).
  std::string home;
  // The DOS country code the program runs under (the international telephone
  // code: 1 USA, 44 United Kingdom, 49 Germany, 33 France, ...): it decides the
  // date layout, the decimal point and the letters of logical fields, as
  // FormatOfCountry (rezor/errors/country.h) folds it. Pinned to 1 (month/day/year, a
  // decimal point, T and F), so that a test does not follow the locale of the
  // machine it runs on; std::nullopt takes the environment's, as a program on a
  // terminal does (LC_ALL, LC_TIME, LANG, then a COUNTRY variable).
  std::optional<std::uint16_t> country = 1;
};

class ScriptedProgram {
 public:
  // What Run returns when the program did not halt (a halt's code is 0-255).
  static constexpr int kReturned = -1;         // the code returned
  static constexpr int kWaitingForInput = -2;  // it waited for input with none queued

  ScriptedProgram() : ScriptedProgram(ScriptedOptions{}) {}
  explicit ScriptedProgram(const ScriptedOptions& options);
  // Runs the exit steps still registered, closes every DOS file, removes a
  // temporary start directory and uninstalls the host.
  ~ScriptedProgram();
  ScriptedProgram(const ScriptedProgram&) = delete;
  ScriptedProgram& operator=(const ScriptedProgram&) = delete;

  // Runs body as main would run it after the start. When body returns, the exit
  // steps run as at main's return (kReturned). When it halts, the halt's exit
  // code (0-255), after the exit steps. When it waits for input and none is
  // queued, kWaitingForInput: the run stops there with the screen as it was
  // shown at that wait, nothing ended. Other exceptions pass through.
  int Run(const std::function<void()>& body);

  // The host path of a file given relative to C:\ (forward slashes).
  std::string HostPath(std::string_view relative) const;
  const std::string& home() const { return home_; }

  pc::ScriptedHost host;

 private:
  std::string home_;
  bool own_home_ = false;
};

}  // namespace rezor
