// Message and options grammar, the button row and the time-out arithmetic.
#include "rezor/msgbox/grammar.h"

#include <algorithm>

#include "rezor/screen/core/text.h"

namespace rezor {
namespace {

constexpr char kSharpS = static_cast<char>(0xE1);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Position of the first occurrence of an upper-case ASCII word, the text searched
// case-insensitively; npos when there is none.
std::size_t FindNoCase(std::string_view text, std::string_view upper_word) {
  std::string folded(text);
  UpCaseStr(folded);
  return folded.find(upper_word);
}

}  // namespace

MessageText ParseMessage(std::string_view message) {
  MessageText m;
  m.text.assign(message.substr(0, 255));
  constexpr std::string_view kCenter = "CENTERTEXT";
  if (std::size_t at = FindNoCase(m.text, kCenter); at != std::string::npos) {
    m.text.erase(at, kCenter.size());
    m.centered = true;
  }
  // Searched in what is left, so a "centertext" removed from its middle can join one.
  constexpr std::string_view kTimeout = "TIMEOUT=";
  std::size_t at = FindNoCase(m.text, kTimeout);
  std::size_t digits = at == std::string::npos ? 0 : at + kTimeout.size();
  if (at != std::string::npos && digits < m.text.size() && IsDigit(m.text[digits])) {
    std::size_t end = digits;
    // At most 6 digits are taken; more stay in the text.
    while (end < m.text.size() && end - digits < 6 && IsDigit(m.text[end])) ++end;
    std::uint32_t seconds = 0;
    for (std::size_t i = digits; i < end; ++i)
      seconds = seconds * 10 + static_cast<std::uint32_t>(m.text[i] - '0');
    m.timeout_seconds = static_cast<std::uint16_t>(std::min<std::uint32_t>(seconds, kMaxTimeoutSeconds));
    m.timeout_on = true;
    m.text.erase(at, end - at);
  }
  return m;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    std::size_t to = text.find(';', from);
    std::string_view line = text.substr(from, to == std::string_view::npos ? text.npos : to - from);
    lines.emplace_back(line.substr(0, kMaxLineWidth));
    if (to == std::string_view::npos) break;
    from = to + 1;
  }
  return lines;
}

bool HasColorCodes(std::string_view line) { return line.find('\0') != std::string_view::npos; }

int VisibleWidth(std::string_view line) {
  return static_cast<int>(std::count_if(line.begin(), line.end(),
                                        [](char c) { return static_cast<std::uint8_t>(c) > 5; }));
}

int ColorCodeCount(std::string_view line) { return static_cast<int>(line.size()) - VisibleWidth(line); }

Options ParseOptions(std::string_view options) {
  Options o;
  constexpr std::string_view kButtons = "BUTTONS=";
  if (std::size_t at = FindNoCase(options, kButtons); at != std::string::npos) {
    o.kind = OptionsKind::Buttons;
    o.button_list = " ";
    o.button_list += options.substr(at + kButtons.size());
    o.button_list.resize(std::min<std::size_t>(o.button_list.size(), kMaxButtonRow));
  } else if (options == MbNoWait) {
    o.kind = OptionsKind::NoWait;
  } else if (options == MbNoWaitNoCursor) {
    o.kind = OptionsKind::NoWaitNoCursor;
  }
  return o;
}

bool IsAnyKeyGroup(std::string_view options) {
  // string_view compares as unsigned bytes (char_traits<char> is memcmp-like).
  return options >= MbAnyKey && options <= MbAnyKeyFramed;
}

std::string AcceptedKeys(std::string_view options, std::uint8_t date_format) {
  std::string keys(options);
  UpCaseStr(keys);
  if (date_format == 5) {
    for (std::size_t at; (at = keys.find(kSharpS)) != std::string::npos;) keys.replace(at, 1, "SS");
    if (keys.size() > 255) keys.resize(255);
  }
  return keys;
}

ButtonRow BuildButtonRow(std::string_view list, int padding, bool raised) {
  // Blanks trimmed at both ends and each run of them folded into one.
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < list.size();) {
    if (list[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = list.find(' ', i);
    if (end == std::string_view::npos) end = list.size();
    words.push_back(list.substr(i, end - i));
    i = end;
  }
  ButtonRow b;
  std::string row;
  const std::string pad = Spaces(padding);
  for (std::string_view word : words) {
    if (b.count == kMaxButtons) break;
    std::string label = pad + " " + std::string(word) + (raised ? "   " : "  ") + pad;
    // A label that would not fit in the widest box ends the row: no half buttons.
    if (row.size() + label.size() > static_cast<std::size_t>(kMaxLineWidth)) break;
    ButtonEntry& e = b.entries[static_cast<std::size_t>(b.count)];
    e.start = static_cast<std::uint8_t>(row.size() + 1);
    e.width = static_cast<std::uint8_t>(label.size());
    e.hot_key = static_cast<char>(UpCaseChar(static_cast<std::uint8_t>(word[0])));
    ++b.count;
    row += label;
  }
  b.row = row;
  std::string hot;
  for (int k = 0; k < b.count; ++k) hot.push_back(b.entries[static_cast<std::size_t>(k)].hot_key);
  b.hot_keys = hot;
  return b;
}

std::uint32_t Deadline(std::uint32_t now, std::uint16_t seconds) {
  return (now + (static_cast<std::uint32_t>(seconds) * 182u) / 10u) % kDeadlineModulus;
}

bool DeadlineExpired(std::uint32_t now, std::uint32_t deadline) {
  return now > deadline && now - deadline < kExpiryWindow;
}

}  // namespace rezor
