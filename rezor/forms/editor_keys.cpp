// The field editor's key translation: BIOS keys to WordStar codes.
#include "rezor/forms/editor_keys.h"

#include "rezor/forms/settings.h"

namespace rezor {

namespace {

using namespace wordstar;

struct ExtendedKey {
  std::uint8_t scan;
  std::uint8_t code;
  std::uint8_t exit_key;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {0x0F, kCtrlE, kCtrlE},     // Shift-Tab
    {0x48, kCtrlE, kCtrlE},     // Up
    {0x4D, kCtrlD, kCtrlD},     // Right
    {0x50, kCtrlX, kCtrlX},     // Down
    {0x4B, kCtrlS, kCtrlS},     // Left
    {0x52, kCtrlV, kCtrlV},     // Ins
    {0x53, kCtrlG, kCtrlG},     // Del
    {0x47, kCtrlK, kCtrlK},     // Home
    {0x4F, kCtrlO, kExitEnd},   // End
    {0x49, kCtrlP, kExitPgUp},  // PgUp
    {0x51, kCtrlN, kExitPgDn},  // PgDn
    {0x75, kCtrlW, kCtrlW},     // Ctrl-End
    {0x73, kCtrlZ, kCtrlZ},     // Ctrl-Left
    {0x74, kCtrlB, kCtrlB},     // Ctrl-Right
    {0x77, kCtrlL, kCtrlL},     // Ctrl-Home
};

}  // namespace

EditorKey TranslateCharacter(std::uint8_t character) {
  return {static_cast<std::uint8_t>(character == kTab ? kCtrlX : character), character, false};
}

EditorKey TranslateExtendedKey(std::uint8_t scan) {
  for (const ExtendedKey& k : kExtendedKeys)
    if (k.scan == scan) return {k.code, k.exit_key, false};
  if (scan >= kFirstHotKey && scan <= kLastHotKey) return {scan, scan, true};
  return {};
}

}  // namespace rezor
