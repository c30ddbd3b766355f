// The colour stack. Entries are taken from the heap budget one per push, so only
// available memory limits the depth, as the system has it.
#include "rezor/screen/colors.h"

#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/screen/core/video.h"

namespace rezor {

ColorEntry* ColorStack = nullptr;

std::uint8_t ColorAttribute(std::uint16_t foreground, std::uint16_t background) {
  // The text layer's set-foreground and set-background rules.
  const unsigned fg = foreground < 16 ? foreground : (foreground & 0x0Fu) + 0x80u;
  const unsigned bg = (background & 7u) * 16u;
  return static_cast<std::uint8_t>(fg + bg);
}

void SetColors(std::uint16_t normal_fg, std::uint16_t normal_bg, std::uint16_t enhanced_fg,
               std::uint16_t enhanced_bg) {
  // The pairs pass through TextAttribute, enhanced first, so it ends as the
  // normal colour.
  TextAttribute = ColorAttribute(enhanced_fg, enhanced_bg);
  EnhancedColor = TextAttribute;
  TextAttribute = ColorAttribute(normal_fg, normal_bg);
  NormalColor = TextAttribute;
}

void GetColors(std::uint8_t& normal_fg, std::uint8_t& normal_bg, std::uint8_t& enhanced_fg,
               std::uint8_t& enhanced_bg) {
  normal_fg = NormalColor & 0x0F;
  normal_bg = NormalColor >> 4;
  enhanced_fg = EnhancedColor & 0x0F;
  enhanced_bg = EnhancedColor >> 4;
}

void PushColors() {
  ColorEntry* entry = pc::MaxAvail() >= sizeof(ColorEntry) ? pc::New<ColorEntry>() : nullptr;
  if (!entry) {
    RaiseError(kInsufficientMemory, "[PushColors]");
    return;
  }
  *entry = {NormalColor, EnhancedColor, EditColor, TextAttribute, ColorStack};
  ColorStack = entry;
}

void PopColors() {
  if (!ColorStack) {
    RaiseError(kUnbalancedPushPop, "Empty Colors Stack [PopColors]");
    return;
  }
  ColorEntry* top = ColorStack;
  NormalColor = top->NormalColor;
  EnhancedColor = top->EnhancedColor;
  EditColor = top->EditColor;
  TextAttribute = top->TextAttribute;
  ColorStack = top->Next;
  pc::Delete(top);
}

int ColorStackDepth() {
  int depth = 0;
  for (const ColorEntry* e = ColorStack; e; e = e->Next) ++depth;
  return depth;
}

void ColorsStartup() {
  while (ColorStack) {
    ColorEntry* top = ColorStack;
    ColorStack = top->Next;
    pc::Delete(top);
  }
}

}  // namespace rezor
