// The colour stack: sets the colour state (NormalColor, EnhancedColor, TextAttribute)
// from colour numbers, reads it back, and saves and restores all four colour bytes
// last-in first-out, so a piece of code can change colours and put back exactly
// what was there before.
#pragma once

#include <cstdint>

namespace rezor {

// One saved colour state; the entries form a linked list from the top down.
struct ColorEntry {
  std::uint8_t NormalColor;
  std::uint8_t EnhancedColor;
  std::uint8_t EditColor;
  std::uint8_t TextAttribute;
  ColorEntry* Next;  // the entry below; nullptr for the bottom one
};

// Top of the colour stack; nullptr when empty (the start-up state).
extern ColorEntry* ColorStack;

// Attribute of a colour pair: a foreground of 16 or more is its low four bits
// blinking, a background keeps its low three bits.
std::uint8_t ColorAttribute(std::uint16_t foreground, std::uint16_t background);
// NormalColor and EnhancedColor from two colour pairs; TextAttribute ends equal
// to NormalColor; EditColor is untouched.
void SetColors(std::uint16_t normal_fg, std::uint16_t normal_bg, std::uint16_t enhanced_fg,
               std::uint16_t enhanced_bg);
// Foreground = attribute AND 0Fh, background = attribute >> 4 (8-15 when blinking).
void GetColors(std::uint8_t& normal_fg, std::uint8_t& normal_bg, std::uint8_t& enhanced_fg,
               std::uint8_t& enhanced_bg);
// Error 217 "[PushColors]" when no memory is left for an entry.
void PushColors();
// Error 228 "Empty Colors Stack [PopColors]" when the stack is empty.
void PopColors();
int ColorStackDepth();

// Releases every entry left and empties the stack.
void ColorsStartup();

}  // namespace rezor
