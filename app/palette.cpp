// The program's colours on colour and monochrome displays.
#include "app/palette.h"

#include <cstddef>
#include <iterator>

#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/colors.h"
#include "rezor/screen/core/video.h"

namespace quintaro {
namespace {
struct Entry {
  PaintColors color, mono;
};
// In the monochrome column: 0 on 7 shows reverse, 15 on 0 intense, 7 on 0
// normal; any other pair shows normal, or intense with a foreground of 8-15.
constexpr Entry kPalette[] = {
    /* Backdrop       */ {{9, 15}, {9, 15}},  // intense shade
    /* TitleBar       */ {{9, 15}, {0, 15}},  // a reverse bar, as the grey one in colour
    /* TitleText      */ {{4, 15}, {0, 15}},  // on the bar
    /* Box            */ {{1, 15}, {7, 0}},
    /* Field          */ {{4, 15}, {0, 15}},  // reverse: apart from its label
    /* Notice         */ {{15, 4}, {15, 0}},
    /* Message        */ {{15, 4}, {15, 0}},
    /* Button         */ {{15, 4}, {15, 0}},  // like the text round it, as in colour
    /* SelectedButton */ {{14, 2}, {0, 15}},  // reverse
    /* PromptMarks    */ {{14, 15}, {15, 0}},
    /* PromptWords    */ {{4, 15}, {0, 15}},
};
static_assert(std::size(kPalette) == static_cast<std::size_t>(Paint::PromptWords) + 1,
              "one entry per part, in the order of Paint");
}  // namespace

PaintColors ColorsOf(Paint part) {
  const Entry& e = kPalette[static_cast<std::size_t>(part)];
  return rezor::IsColorDisplay() ? e.color : e.mono;
}

void SetPaint(Paint part) {
  const PaintColors c = ColorsOf(part);
  rezor::SetColors(c.fg, c.bg, c.fg, c.bg);
}

void SetTextPaint(Paint part) {
  const PaintColors c = ColorsOf(part);
  rezor::pc::TextColor(c.fg);
  rezor::pc::TextBackground(c.bg);
}

}  // namespace quintaro
