// The field editor's key translation: each BIOS key to the code the editor
// dispatches on and the ExitKey it reports, the hot-key range at its edges.
#include "rezor/forms/editor_keys.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* key;
  std::uint8_t scan;
  int code;
  int exit_key;
  bool hot;
};

TEST(EditorKeys, ExtendedKeysAsWordStarCodes) {
  const Case cases[] = {
      {"Shift-Tab", 0x0F, 5, 5, false},
      {"Up", 0x48, 5, 5, false},
      {"Right", 0x4D, 4, 4, false},
      {"Down", 0x50, 24, 24, false},
      {"Left", 0x4B, 19, 19, false},
      {"Ins", 0x52, 22, 22, false},
      {"Del", 0x53, 7, 7, false},
      {"Home", 0x47, 11, 11, false},
      {"End", 0x4F, 15, 0xF0, false},
      {"PgUp", 0x49, 16, 0xF2, false},
      {"PgDn", 0x51, 14, 0xF1, false},
      {"Ctrl-End", 0x75, 23, 23, false},
      {"Ctrl-Left", 0x73, 26, 26, false},
      {"Ctrl-Right", 0x74, 2, 2, false},
      {"Ctrl-Home", 0x77, 12, 12, false},
      // The hot keys: F1 to Alt-F10, and what lies between them in the range.
      {"F1", 0x3B, 0x3B, 0x3B, true},
      {"F10", 0x44, 0x44, 0x44, true},
      {"keypad 5", 0x4C, 0x4C, 0x4C, true},
      {"Shift-F1", 0x54, 0x54, 0x54, true},
      {"Alt-F10", 0x71, 0x71, 0x71, true},
      // Outside the range and the table: nothing, ExitKey 0.
      {"Alt-; (below F1)", 0x27, 0, 0, false},
      {"F11", 0x85, 0, 0, false},
      {"Ctrl-PgUp", 0x84, 0, 0, false},
      {"Ctrl-PrtSc (past Alt-F10)", 0x72, 0, 0, false},
      {"Alt-A", 0x1E, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const rezor::EditorKey k = rezor::TranslateExtendedKey(c.scan);
    EXPECT_EQ(k.code, c.code);
    EXPECT_EQ(k.exit_key, c.exit_key);
    EXPECT_EQ(k.hot, c.hot);
  }
}

TEST(EditorKeys, CharactersAreTheirOwnCodesButTab) {
  for (int ch : {0, 1, 8, 10, 13, 24, 27, 0x20, 0x61, 0x84, 0xFF}) {
    const rezor::EditorKey k = rezor::TranslateCharacter(static_cast<std::uint8_t>(ch));
    EXPECT_EQ(k.code, ch) << ch;
    EXPECT_EQ(k.exit_key, ch) << ch;
    EXPECT_FALSE(k.hot) << ch;
  }
  const rezor::EditorKey tab = rezor::TranslateCharacter(9);
  EXPECT_EQ(tab.code, 24);  // moves on as Ctrl-X
  EXPECT_EQ(tab.exit_key, 9);
  EXPECT_FALSE(tab.hot);
}

}  // namespace
