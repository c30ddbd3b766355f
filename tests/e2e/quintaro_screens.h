// Texts of the program's screens that the end-to-end tests and the pseudo-terminal
// benchmarks wait for. One place, so a change of the program's flow changes them
// once.
#pragma once

#include <string_view>

namespace e2e {

// The program waits for a key here, with no time-out.
inline constexpr std::string_view kQuintaroKeyWait = "QUINTARO set-up: press any key to end.";

}  // namespace e2e
