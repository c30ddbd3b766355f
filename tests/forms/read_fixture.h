// READ tests start the program's layers as the program does (the mouse driver
// answers, the country is the environment's: format 0 under LANG=C.UTF-8), then
// queue keys and mouse events and run ReadGets on fields defined with SayGet.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "rezor/errors/errors.h"
#include "rezor/forms/get_table.h"
#include "rezor/forms/picture.h"
#include "rezor/forms/read_gets.h"
#include "rezor/forms/say_get.h"
#include "rezor/forms/settings.h"
#include "rezor/platform/pc/bios_keyboard.h"
#include "rezor/platform/pc/keys.h"
#include "rezor/platform/pc/pstring.h"
#include "rezor/screen/core/keyboard.h"
#include "rezor/screen/core/video.h"
#include "tests/support/machine_test.h"

namespace forms_testing {

// Index in SGHotKeys of an extended key's hot-key slot.
constexpr std::size_t HotKey(std::uint16_t key) { return key / 256 - rezor::kFirstHotKey; }

// One item of a key script: typed text (each character as its key) or one key.
struct KeyItem {
  std::string text;
  std::uint16_t key = 0;
  KeyItem(const char* t) : text(t) {}            // NOLINT: implicit, for tables
  KeyItem(std::uint16_t k) : key(k) {}           // NOLINT
  KeyItem(rezor::pc::Key k) : key(k) {}                 // NOLINT
};
using Keys = std::vector<KeyItem>;

inline void Queue(rezor::pc::ScriptedHost& host, const Keys& keys) {
  for (const KeyItem& k : keys) {
    if (k.key != 0)
      host.Press(k.key);
    else
      host.Type(k.text);
  }
}

inline std::uint16_t Ctrl(char letter) { return rezor::pc::CtrlKeyFor(letter); }

// Text of a bounded string padded to n characters with blanks (for comparing
// fields whose variables keep their full width).
inline std::string Padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

class ReadTest : public testing_support::StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    rezor::ErrorNumber = 0;
    rezor::ErrorWhere.clear();
  }

  // Keys queued or in the BIOS buffer and not read yet. (KeyReady would wait for
  // input when there is none, which the scripted host reports as a failure.)
  bool KeysLeft() const {
    return host.InputPending() || rezor::pc::BiosKeyCount() > 0 || rezor::ExtendedPending;
  }
  // Runs the READ; -1 when it returned, else the exit code of a halt.
  int Read() {
    return RunToEnd([] { rezor::ReadGets(); });
  }
  // Queues keys, runs the READ, and checks that it used every key queued.
  int Read(const Keys& keys) {
    Queue(host, keys);
    int code = Read();
    EXPECT_FALSE(KeysLeft()) << "the READ ended before all keys were read";
    while (KeysLeft()) rezor::WaitKey();  // so that the next case starts clean
    return code;
  }
};

}  // namespace forms_testing
