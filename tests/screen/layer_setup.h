// The start-ups of the mouse layer and the window stack for the screen tests,
// from a known state even when several tests share one process: the error
// reporter's switches and the application's MouseEnabled are set back first.
#pragma once

#include "rezor/errors/errors.h"
#include "rezor/screen/mouse.h"
#include "rezor/screen/windows.h"

namespace testing_support {

inline void StartMouseLayer() {
  rezor::ErrorsStartup();
  rezor::MouseEnabled = true;
  rezor::MouseStartup();
  rezor::WindowsStartup();
}

}  // namespace testing_support
