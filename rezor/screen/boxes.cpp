// Framed boxes. DrawBox clears the rectangle through the text layer (so the
// interior takes NormalColor) and then writes frame, shadow and title straight
// into screen memory; OpenBox adds the animation and puts the cursor back.
#include "rezor/screen/boxes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/screen/core/video.h"

namespace rezor {

namespace {

constexpr std::size_t kMaxTitle = 80;
constexpr int kScreenColumns = 80;
constexpr int kShadowForeground = 8, kShadowBackground = 0;  // dark grey on black

void DrawFrame(int left, int top, int right, int bottom, const FrameChars& f,
               std::uint8_t first, std::uint8_t second) {
  int width = right - left + 1;
  PutText(std::string(static_cast<std::size_t>(width), static_cast<char>(f.top_line)), top,
          left, first);
  PutText(std::string(static_cast<std::size_t>(width), static_cast<char>(f.bottom_line)),
          bottom, left, second);
  const std::string side(1, static_cast<char>(f.sides));
  for (int row = top; row <= bottom; ++row) PutText(side, row, left, first);
  for (int row = top; row <= bottom; ++row) PutText(side, row, right, second);
  auto corner = [](std::uint8_t ch) { return std::string(1, static_cast<char>(ch)); };
  PutText(corner(f.top_left), top, left, first);
  PutText(corner(f.top_right), top, right, second);
  PutText(corner(f.bottom_left), bottom, left, first);
  PutText(corner(f.bottom_right), bottom, right, second);
}

// The shadow falls two columns to the right (fewer at the screen's edge) and one
// row below. Nothing is painted below the last screen row: a box standing on it
// keeps its right shadow on its own rows only.
void DrawShadow(int left, int top, int right, int bottom) {
  int rows = ScreenRows();
  int width = right <= 78 ? 2 : right == 79 ? 1 : 0;
  if (width > 0) {
    for (int row = top + 1; row <= std::min(bottom + 1, rows); ++row)
      PaintAttr(right + 1, row, width, kShadowForeground, kShadowBackground);
  }
  int length = (right - left - 1) + width;
  if (length > 0 && bottom < rows)
    PaintAttr(left + 2, bottom + 1, length, kShadowForeground, kShadowBackground);
}

}  // namespace

void DrawBox(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
             std::uint8_t flags, std::string_view title) {
  title = title.substr(0, kMaxTitle);
  const pc::TextWindow saved_window = pc::CurrentWindow();
  const std::uint8_t saved_attribute = TextAttribute;
  TextAttribute = NormalColor;

  pc::SetWindow(left, top, right, bottom);
  ClearWindow();
  pc::SetWindow(1, 1, kScreenColumns, ScreenRows());

  if ((flags & kBoxStyleMask) > kMaxFrameStyle) flags = 1;
  int style = flags & kBoxStyleMask;
  std::uint8_t first = NormalColor, second = NormalColor;
  if (NormalColor & 0xF0) {
    // The background's bright form on the same background, and black on it. The
    // frame never blinks, even when the box's text does.
    int background = (NormalColor >> 4) & 0x07;
    auto light = static_cast<std::uint8_t>(background * 16 + (background + 8));
    auto dark = static_cast<std::uint8_t>(background * 16);
    if (flags & kBoxRaised) {
      first = light;
      second = dark;
    } else if (flags & kBoxSunken) {
      first = dark;
      second = light;
    }
  }
  if (style != 0) DrawFrame(left, top, right, bottom, FrameStyle[style], first, second);
  if (flags & kBoxShadow) DrawShadow(left, top, right, bottom);

  if (!title.empty()) {
    std::string_view cut = title.substr(0, static_cast<std::size_t>(std::max(right - left, 0)));
    int length = static_cast<int>(cut.size());
    PutText(cut, top, left + 1 + ((right - left) - length) / 2, NormalColor);
  }

  TextAttribute = saved_attribute;
  pc::SetWindow(saved_window.left, saved_window.top, saved_window.right, saved_window.bottom);
  RefreshScreen();
}

void OpenBox(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
             std::uint8_t flags, std::string_view title) {
  title = title.substr(0, kMaxTitle);
  const int cursor_x = pc::WhereX(), cursor_y = pc::WhereY();

  if (flags & kBoxExplode) {
    flags = static_cast<std::uint8_t>(flags & ~kBoxExplode);
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double sx = (right - left) / 20.0, sy = (bottom - top) / 20.0;
    double l = cx - sx, r = cx + sx, t = cy - sy, b = cy + sy;
    auto cut = [](double v) { return static_cast<int>(std::trunc(v)); };
    while (!(cut(l) <= left && cut(r) >= right && cut(t) <= top && cut(b) >= bottom)) {
      if (cut(l) < left) l = left;
      if (cut(r) > right) r = right;
      if (cut(t) < top) t = top;
      if (cut(b) > bottom) b = bottom;
      DrawBox(static_cast<std::uint8_t>(cut(l)), static_cast<std::uint8_t>(cut(t)),
              static_cast<std::uint8_t>(cut(r)), static_cast<std::uint8_t>(cut(b)), flags,
              title);
      pc::Delay(kExplodeFrameMs);
      l = std::max(l - sx, 0.0);
      t = std::max(t - sy, 0.0);
      r += sx;
      b += sy;
    }
  }
  DrawBox(left, top, right, bottom, flags, title);
  pc::GotoXY(cursor_x, cursor_y);
}

}  // namespace rezor
