// Buttons, the key wait and the time-out of the message box.
#include "rezor/msgbox/answer.h"

#include <string>

#include "rezor/errors/country.h"
#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/view_hints.h"
#include "rezor/screen/colors.h"
#include "rezor/screen/core/keyboard.h"
#include "rezor/screen/core/text.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"

namespace rezor {
namespace {

constexpr std::uint8_t kEnter = 13, kEsc = 27, kTab = 9, kBlank = 32;
constexpr std::uint8_t kScanRight = 77, kScanLeft = 75, kScanShiftTab = 15;
constexpr char kShadowBelow = static_cast<char>(0xDF);  // upper half block, row under the label
constexpr char kShadowRight = static_cast<char>(0xDC);  // lower half block, right of the label
// Mode 3 moves its prompt one step when more than this many ticks have passed.
constexpr std::uint32_t kScrollTicks = 2;

// The part of a label that is drawn: its trailing blanks but the last (two when
// raised, where the last column is the shadow's) stay blank.
std::string LabelPart(const ButtonRow& b, int k) {
  const ButtonEntry& e = b.entries[static_cast<std::size_t>(k - 1)];
  int part = e.width - (RaisedButtons ? 2 : 1);
  return std::string(b.row.view().substr(e.start - 1u, static_cast<std::size_t>(part > 0 ? part : 0)));
}

// Highlights button k, or removes its highlight.
void PaintButton(const ButtonRow& b, int k, int column, int row, bool selected) {
  const ButtonEntry& e = b.entries[static_cast<std::size_t>(k - 1)];
  PushColors();
  SetBoxNormalColors(selected ? SelectedButtonColors : ButtonColors);
  const std::string label = LabelPart(b, k);
  WriteAt(column + e.start - 1, row, label);
  if (selected) {
    // The terminal's hidden cursor rests on the word, as dialog leaves it, for
    // screen readers; nothing of the PC's cursor changes.
    const std::size_t word = label.find_first_not_of(' ');
    pc::SetFocusPoint(column + e.start - 2 + static_cast<int>(word == std::string::npos ? 0 : word),
                      row - 1);
  }
  if (RaisedButtons) {
    SetBoxNormalColors({0, MessageTextColors.background});
    const std::string below(1, selected ? kShadowBelow : ' ');
    for (int c = column + e.start; c <= column + e.start + e.width - 3; ++c) WriteAt(c, row + 1, below);
    WriteAt(column + e.start + e.width - 3, row, std::string(1, selected ? kShadowRight : ' '));
  }
  PopColors();
}

enum class ButtonEvent { Nothing, Next, Previous, Enter, Chosen, Cancel };

ButtonEvent ReadButtonEvent(const ButtonRow& b, int column, int row, int& selected, int& previous,
                            std::uint8_t& chosen, const BoxTimeout& timeout) {
  bool ready;
  while (!(ready = InputReady()) && !timeout.Expired()) {
  }
  if (!ready) return ButtonEvent::Cancel;
  InputEvent ev;
  WaitInput(ev);
  if (ev.source == kMouseEvent) {
    int k = -ev.region_code;
    bool on_button = ev.region_code < 0 && k >= 1 && k <= b.count;
    if (ev.button_mask == kLeftReleased) {
      // Only button regions accept a left release; anything else is not a choice.
      if (!on_button) return ButtonEvent::Nothing;
      chosen = UpCaseChar(static_cast<std::uint8_t>(b.entries[static_cast<std::size_t>(k - 1)].hot_key));
      return ButtonEvent::Chosen;
    }
    if (ev.region_code == kWholeAreaCode) return ButtonEvent::Cancel;
    if (on_button && k != selected) {
      // The left button held down on another button: the highlight follows it.
      PaintButton(b, previous, column, row, false);
      selected = k;
      PaintButton(b, selected, column, row, true);
      previous = selected;
    }
    return ButtonEvent::Nothing;
  }
  if (ev.character == 0) {
    switch (ev.code) {
      case kScanRight: return ButtonEvent::Next;
      case kScanLeft:
      case kScanShiftTab: return ButtonEvent::Previous;
      default: return ButtonEvent::Nothing;
    }
  }
  switch (ev.character) {
    case kBlank:
    case kTab: return ButtonEvent::Next;
    case kEnter: return ButtonEvent::Enter;
    case kEsc: return ButtonEvent::Cancel;
    default: break;
  }
  std::uint8_t upper = UpCaseChar(ev.character);
  if (b.hot_keys.view().find(static_cast<char>(upper)) == std::string_view::npos)
    return ButtonEvent::Nothing;
  chosen = upper;
  return ButtonEvent::Chosen;
}

}  // namespace

bool BoxTimeout::Expired() const { return on && DeadlineExpired(pc::TimerTicks(), deadline); }

void SetBoxNormalColors(ColorPair pair) {
  const std::uint8_t enhanced = EnhancedColor;
  SetColors(pair.foreground, pair.background, enhanced & 0x0F, enhanced >> 4);
  EnhancedColor = enhanced;
}

void DrawButtons(const ButtonRow& b, int column, int row) {
  PushColors();
  SetBoxNormalColors(ButtonColors);
  for (int k = 1; k <= b.count; ++k) {
    const ButtonEntry& e = b.entries[static_cast<std::size_t>(k - 1)];
    WriteAt(column + e.start - 1, row, LabelPart(b, k));
    AddMouseRegion(static_cast<std::uint8_t>(column + e.start - 1), static_cast<std::uint8_t>(row),
                   static_cast<std::uint8_t>(column + e.start + e.width - 4),
                   static_cast<std::int16_t>(row), static_cast<std::int16_t>(-k),
                   kLeftPressed | kLeftReleased);
  }
  PopColors();
}

std::uint8_t ChooseButton(const ButtonRow& b, int column, int row, const BoxTimeout& timeout) {
  int selected = 1;
  const bool cursor_was_visible = IsCursorVisible();
  HideCursor();
  ActivateMouseRegions();
  std::uint8_t answer = 0;
  for (;;) {
    PaintButton(b, selected, column, row, true);
    int previous = selected;
    ButtonEvent ev;
    std::uint8_t chosen = 0;
    while ((ev = ReadButtonEvent(b, column, row, selected, previous, chosen, timeout)) ==
           ButtonEvent::Nothing) {
    }
    if (ev == ButtonEvent::Next) {
      selected = selected == b.count ? 1 : selected + 1;
    } else if (ev == ButtonEvent::Previous) {
      selected = selected == 1 ? b.count : selected - 1;
    } else {
      if (ev == ButtonEvent::Enter)
        answer = static_cast<std::uint8_t>(b.entries[static_cast<std::size_t>(selected - 1)].hot_key);
      else if (ev == ButtonEvent::Chosen)
        answer = chosen;
      else
        answer = kEsc;
      break;
    }
    PaintButton(b, previous, column, row, false);
  }
  DeactivateMouseRegions();
  pc::ClearFocusPoint();
  if (cursor_was_visible) ShowCursor();
  return answer;
}

std::uint8_t WaitForKey(std::string_view options, int prompt_column, int prompt_row,
                        const BoxTimeout& timeout) {
  const bool scrolls = options == MbAnyKeyScroll;
  const bool any_key = options.empty() || IsAnyKeyGroup(options);
  const std::string accepted = AcceptedKeys(options, DateFormat);
  std::string prompt(kAnyKeyPrompt);
  std::uint32_t start = pc::TimerTicks();
  ActivateMouseRegions();
  std::uint8_t key = 0;
  for (;;) {
    if (scrolls) {
      std::uint32_t now = pc::TimerTicks();
      if (now > start + kScrollTicks || now < start) {
        WriteAt(prompt_column, prompt_row, prompt);
        prompt = prompt.substr(1) + prompt[0];
        start = pc::TimerTicks();
      }
    }
    if (InputReady()) {
      if (MousePresent && PendingEvent.region_code != 0) {
        // Only the whole box is a region here; any other hit is taken and ignored.
        InputEvent ev;
        WaitInput(ev);
        if (ev.region_code != kWholeAreaCode) continue;
        key = kBlank;
      } else {
        key = WaitKey();
        if (key == 0) key = static_cast<std::uint8_t>(WaitKey() + 128);
      }
    } else if (timeout.Expired()) {
      key = 0;
    } else {
      continue;
    }
    if (any_key || accepted.find(static_cast<char>(UpCaseChar(key))) != std::string::npos) break;
    // Keys that are not accepted are swallowed.
    if (timeout.Expired()) break;
  }
  DeactivateMouseRegions();
  return key;
}

}  // namespace rezor
