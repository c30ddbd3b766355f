// Framed boxes: OpenBox draws a box with an optional frame, title, shadow, 3-D
// shading and an opening animation in which the box grows from its centre. It
// saves nothing; a caller that wants the screen back pushes a window over the box
// and its shadow first. Titles are code page 437 bytes, one byte a cell.
#pragma once

#include <cstdint>
#include <string_view>

namespace rezor {

// Code page 437 frame characters.
constexpr std::uint8_t kSingleTopLeft = 0xDA, kSingleTopRight = 0xBF;
constexpr std::uint8_t kSingleBottomLeft = 0xC0, kSingleBottomRight = 0xD9;
constexpr std::uint8_t kSingleHorizontal = 0xC4, kSingleVertical = 0xB3;
constexpr std::uint8_t kDoubleTopLeft = 0xC9, kDoubleTopRight = 0xBB;
constexpr std::uint8_t kDoubleBottomLeft = 0xC8, kDoubleBottomRight = 0xBC;
constexpr std::uint8_t kDoubleHorizontal = 0xCD, kDoubleVertical = 0xBA;
constexpr std::uint8_t kFullBlock = 0xDB, kLowerHalfBlock = 0xDC, kUpperHalfBlock = 0xDF;
// Double sides with single top and bottom lines.
constexpr std::uint8_t kDownDoubleRightSingle = 0xD6, kDownDoubleLeftSingle = 0xB7;
constexpr std::uint8_t kUpDoubleRightSingle = 0xD3, kUpDoubleLeftSingle = 0xBD;
// Single sides with double top and bottom lines.
constexpr std::uint8_t kDownSingleRightDouble = 0xD5, kDownSingleLeftDouble = 0xB8;
constexpr std::uint8_t kUpSingleRightDouble = 0xD4, kUpSingleLeftDouble = 0xBE;

// The seven characters of one frame style, in the system's order.
struct FrameChars {
  std::uint8_t top_left, bottom_line, top_line, top_right, sides, bottom_left, bottom_right;
};

// Indexed by style number 1-5; entry 0 (no frame) is never drawn.
inline constexpr FrameChars FrameStyle[6] = {
    {0, 0, 0, 0, 0, 0, 0},
    {kSingleTopLeft, kSingleHorizontal, kSingleHorizontal, kSingleTopRight, kSingleVertical,
     kSingleBottomLeft, kSingleBottomRight},
    {kDoubleTopLeft, kDoubleHorizontal, kDoubleHorizontal, kDoubleTopRight, kDoubleVertical,
     kDoubleBottomLeft, kDoubleBottomRight},
    // The solid frame hugs the box's outer edge: lower half blocks at the bottom,
    // upper half blocks at the top.
    {kFullBlock, kLowerHalfBlock, kUpperHalfBlock, kFullBlock, kFullBlock, kFullBlock,
     kFullBlock},
    {kDownDoubleRightSingle, kSingleHorizontal, kSingleHorizontal, kDownDoubleLeftSingle,
     kDoubleVertical, kUpDoubleRightSingle, kUpDoubleLeftSingle},
    {kDownSingleRightDouble, kDoubleHorizontal, kDoubleHorizontal, kDownSingleLeftDouble,
     kSingleVertical, kUpSingleRightDouble, kUpSingleLeftDouble},
};

// Box flags.
constexpr std::uint8_t kBoxStyleMask = 0x0F;  // 0 no frame, 1-5 FrameStyle
constexpr std::uint8_t kBoxSunken = 0x10;
constexpr std::uint8_t kBoxRaised = 0x20;  // wins over sunken
constexpr std::uint8_t kBoxExplode = 0x40;
constexpr std::uint8_t kBoxShadow = 0x80;
constexpr int kMaxFrameStyle = 5;
// Time between two frames of the opening animation.
constexpr unsigned kExplodeFrameMs = 20;

// Absolute positions. The current window, TextAttribute and the cursor position
// are the same afterwards as before.
void OpenBox(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
             std::uint8_t flags, std::string_view title);
// One complete drawing of the box (one animation frame, or the final box).
void DrawBox(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
             std::uint8_t flags, std::string_view title);

}  // namespace rezor
