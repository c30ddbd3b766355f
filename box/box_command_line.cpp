/*
 * Turns the argument vector into a BoxCommand, which holds either a box to show or a text and an
 * exit code to finish with. One loop takes the arguments in order and sorts them into operands, a
 * box with its sizes, form fields, switches and options with a value. What depends on the kind of
 * box, the button texts and the default button, is settled only after the loop, and then the
 * finished command is checked as a whole. The first error ends the parse through UsageError.
 */
#include "box/box_command_line.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

#include "box/box_form_options.h"
#include "box/box_help.h"
#include "box/box_text.h"
#include "rezor/msgbox/grammar.h"
#include "rezor/platform/pc/cp437.h"
#include "rezor/screen/core/text.h"

namespace quintaro {
namespace {

// Starts from a fresh command, so nothing read before the error reaches the caller.
BoxCommand UsageError(std::string_view why) {
  BoxCommand c;
  c.run = false;
  c.exit_code = kExitUsage;
  c.err = "quintaro-box: " + std::string(why) + "\n" + std::string(BoxUsageText());
  return c;
}

// The whole text has to be the number: "12x" stops short of the end and "+5" or " 5" does not
// start, so each fails. A number too large for an int fails through ec. The value is written on
// success only.
bool ParseNumber(std::string_view text, int low, int high, int& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  int v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || v < low || v > high) return false;
  value = v;
  return true;
}

// Control characters (DEL included) would act on the terminal or be confused
// with keys; a line end has no place in a one-line text.
bool HasControl(std::string_view text) {
  for (char ch : text) {
    // Where char is signed, the bytes of a UTF-8 letter are negative and would pass for control
    // characters without the cast.
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

// dialog's two-character "\n" is a line end in its spellings; a real line end is
// one everywhere.
std::string DialogLineEnds(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash before anything but "n", or at the very end, stays as it is. There is no escape
    // for the backslash itself: two of them and an "n" give one backslash and a line end.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The command line read one argument at a time.
class Reader {
 public:
  // Peek and Take do not check the end, so callers ask Done or Has first. The views they return
  // point into argv, which has to outlive them.
  Reader(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}
  bool Done() const { return i_ >= argc_; }
  std::string_view Peek() const { return argv_[i_]; }
  std::string_view Take() { return argv_[i_++]; }
  // With argc 5 and i_ at 2, arguments 2, 3 and 4 are left: Has(3) holds and Has(4) does not.
  bool Has(int n) const { return i_ + n <= argc_; }

 private:
  int argc_;
  const char* const* argv_;
  int i_ = 1;
};

// None means that --default-button was not given, which leaves the choice to --defaultno and -d.
enum class Default { None, Yes, No, Ok, Cancel };

struct Labels {
  std::string yes = "Yes", no = "No", ok = "OK", cancel = "Cancel";
};

bool IsBoxOption(std::string_view a, BoxKind& kind) {
  struct Entry {
    std::string_view name;
    BoxKind kind;
  };
  static constexpr Entry kBoxes[] = {
      {"--yesno", BoxKind::YesNo},         {"--msgbox", BoxKind::MsgBox},
      {"--infobox", BoxKind::InfoBox},     {"--inputbox", BoxKind::InputBox},
      {"--passwordbox", BoxKind::PasswordBox}, {"--form", BoxKind::Form},
  };
  for (const Entry& e : kBoxes) {
    if (a == e.name) {
      kind = e.kind;
      return true;
    }
  }
  return false;
}

// Checks that hold for every box: the buttons' texts, the title's.
std::string CheckTexts(const BoxCommand& c) {
  // The answer is the reason for refusal, or an empty string when the texts pass.
  if (HasControl(c.title)) return "the title holds a control character";
  if (HasControl(c.backtitle)) return "the back title holds a control character";
  if (static_cast<int>(c.labels.size()) > kMaxButtons) return "more than 16 buttons";
  std::vector<std::string> cp437;
  for (const std::string& label : c.labels) {
    if (label.empty()) return "a button's text is empty";
    if (HasControl(label)) return "a button's text holds a control character: " + label;
    // Widths are counted on the CP437 text, one byte a column; an accented letter that takes two
    // bytes in UTF-8 would count double.
    cp437.push_back(rezor::pc::Utf8ToCp437(label));
  }
  if (!cp437.empty() && ButtonRowWidth(cp437) > kMaxTextWidth)
    return "the buttons do not fit in one row of " + std::to_string(kMaxTextWidth) + " columns";
  std::size_t label_width = 0;
  int field_width = 0;
  for (const FormField& f : c.fields) {
    label_width = std::max(label_width, rezor::pc::Utf8ToCp437(f.label).size());
    field_width = std::max(field_width, DefaultFieldWidth(f));
  }
  // The widest label and the widest field are added even if they belong to different fields.
  // Labels of 10 and 4 with fields of 20 and 60 need 10 + 1 + 60 = 71 columns.
  if (!c.fields.empty() && static_cast<int>(label_width) + 1 + field_width > kMaxTextWidth)
    return "the form's labels and fields do not fit in " + std::to_string(kMaxTextWidth) + " columns";
  return "";
}

// The toolkit's own box takes one word a button, a key a first letter, and a
// message of 255 characters at most, directives included.
std::string CheckDirectives(const BoxCommand& c) {
  const std::string message = rezor::pc::Utf8ToCp437(c.message);
  if (message.size() > 255) return "with --directives the message is at most 255 characters";
  if (rezor::ParseMessage(message).text.empty())
    return "the message is empty once its directives are taken out";
  std::string list;
  std::string keys;
  for (const std::string& label : c.labels) {
    const std::string word = rezor::pc::Utf8ToCp437(label);
    if (word.find(' ') != std::string::npos)
      return "with --directives a button is one word: " + label;
    // Relies on CheckTexts having run first and refused empty labels.
    const auto first = static_cast<unsigned char>(word[0]);
    // Its key would be a control code: Esc's for "\u2190".
    if (first < 0x20 || first == 0x7F)
      return "with --directives a button cannot start with " + label.substr(0, label.size() - word.size() + 1);
    // Folded to upper case before the comparison, so "Save" and "skip" clash on S.
    const char key = static_cast<char>(rezor::UpCaseChar(first));
    if (keys.find(key) != std::string::npos)
      return "with --directives buttons start with different letters: " + label;
    keys += key;
    if (!list.empty()) list += ' ';
    list += word;
  }
  // The row is built here only to count the buttons that got into it.
  const rezor::ButtonRow row = rezor::BuildButtonRow(" " + list, 0, true);
  if (row.count != static_cast<int>(c.labels.size()))
    return "with --directives the buttons do not fit in the toolkit's row (76 columns)";
  return "";
}

}  // namespace

// The native form gives back the button's number itself. For the other boxes 1 is yes, and every
// other number, 0 included, is no.
int ButtonExitCode(BoxKind kind, int button) {
  if (kind == BoxKind::Native) return button;
  return button == 1 ? kExitYes : kExitNo;
}

BoxCommand ParseBoxCommandLine(int argc, const char* const* argv) {
  BoxCommand c;
  Reader r(argc, argv);
  // Held aside until the loop is over, since --no-label may come before or after the box it
  // belongs to.
  Labels labels;
  Default default_button = Default::None;
  bool default_no = false, options_done = false, box_seen = false;
  std::vector<std::string_view> operands;
  FormOptionsReader form;

  // An inline value counts even when empty, so "--title=" clears the title. Otherwise the next
  // argument is taken whatever it looks like, a leading dash included.
  auto value_of = [&](std::string_view inline_value, bool has_inline, std::string_view& value) {
    if (has_inline) {
      value = inline_value;
      return true;
    }
    if (r.Done()) return false;
    value = r.Take();
    return true;
  };

  while (!r.Done()) {
    const std::string_view arg = r.Take();
    // A lone "-" and an empty argument are operands too, as is everything after "--".
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    if (arg == "--help" || arg == "--version") {
      if (argc != 2) return UsageError(std::string(arg) + " stands alone");
      c.run = false;
      c.out = arg == "--help" ? std::string(BoxHelpText()) : std::string(BoxVersionText());
      return c;
    }
    std::string_view name = arg, inline_value;
    bool has_inline = false;
    // Only long options split, and at the first "=": "--title=a=b" has the value "a=b", while
    // "-t=5" stays one name and is refused as unknown.
    if (std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
      has_inline = true;
    }

    // The box and its operands.
    BoxKind kind;
    if (!has_inline && IsBoxOption(name, kind)) {
      if (box_seen) return UsageError("one box at a time: " + std::string(name));
      box_seen = true;
      c.kind = kind;
      // Makes the three Take calls below valid. They do not look for dashes, so a text may start
      // with one and a size may be -1.
      if (!r.Has(3))
        return UsageError(std::string(name) + " takes TEXT HEIGHT WIDTH" +
                          (kind == BoxKind::InputBox || kind == BoxKind::PasswordBox ? " [INIT]" : ""));
      c.message = DialogLineEnds(r.Take());
      // The height has to be read before the width; || keeps that order and leaves the width
      // unread if the height fails.
      if (!ParseNumber(r.Take(), -1, 1000, c.height) || !ParseNumber(r.Take(), -1, 1000, c.width))
        return UsageError(std::string(name) + ": HEIGHT and WIDTH are numbers (0: sized to the text)");
      // INIT is optional: the next argument is taken unless it starts with two dashes, so "-5" is
      // a text to edit and "--title" is the next option.
      if ((kind == BoxKind::InputBox || kind == BoxKind::PasswordBox) && !r.Done() &&
          !r.Peek().starts_with("--"))
        c.init = r.Take();
      // Without this check the stray argument would become an operand and be refused after the
      // loop with no hint about --field.
      if (kind == BoxKind::Form && !r.Done() && !r.Peek().starts_with("-"))
        return UsageError("--form takes its fields as --field NAME LABEL TYPE (dialog's "
                          "--form layout is not taken; see quintaro-box(1), FORMS)");
      continue;
    }

    // The fields of a form and their settings.
    if (FormOptionsReader::IsFieldOption(name)) {
      // The kind is set when the box option is read, so --form has to come before its fields.
      if (c.kind != BoxKind::Form) return UsageError(std::string(name) + " belongs to a --form");
      std::vector<std::string_view> values;
      if (has_inline) values.push_back(inline_value);
      // An inline value is already the first one, so an option of three values then takes two more
      // arguments.
      for (int n = static_cast<int>(values.size()); n < FormOptionsReader::ValuesOf(name); ++n) {
        if (r.Done()) return UsageError(std::string(name) + " needs " +
                                        std::to_string(FormOptionsReader::ValuesOf(name)) + " value(s)");
        values.push_back(r.Take());
      }
      if (std::string why = form.Apply(name, values, c.fields); !why.empty()) return UsageError(why);
      continue;
    }

    // Switches.
    if (name == "--defaultno" && !has_inline) { default_no = true; continue; }
    // --stdout, --stderr and --output-fd set the same member; the last one given wins.
    if (name == "--stdout" && !has_inline) { c.output_fd = 1; continue; }
    if (name == "--stderr" && !has_inline) { c.output_fd = 2; continue; }
    if (name == "--directives" && !has_inline) { c.directives = true; continue; }
    // The box is always cleared away and the terminal always given back.
    if ((name == "--clear" || name == "--keep-tite") && !has_inline) continue;

    // Options with a value.
    static constexpr std::string_view kWithValue[] = {
        "-t", "--timeout", "-d", "--default", "--title", "--backtitle", "--yes-label",
        "--yes-button", "--no-label", "--no-button", "--ok-label", "--ok-button",
        "--cancel-label", "--cancel-button", "--default-button", "--output-fd"};
    // Looked up before a value is taken, so an unknown option at the end is reported as unknown
    // and not as lacking a value.
    bool known = false;
    for (std::string_view k : kWithValue) known = known || k == name;
    if (!known) return UsageError("unknown option " + std::string(name));
    std::string_view value;
    if (!value_of(inline_value, has_inline, value))
      return UsageError(std::string(name) + " needs a value");
    if (name == "-t" || name == "--timeout") {
      if (!ParseNumber(value, 0, kMaxTimeout, c.timeout))
        return UsageError(std::string(name) + ": the time-out is a number of seconds from 0 to 32767");
    } else if (name == "-d" || name == "--default") {
      // Only the general range is checked here, as the row is not known yet; "-d 3" for a --yesno
      // passes and is refused after the loop.
      if (!ParseNumber(value, 1, kMaxButtons, c.default_button))
        return UsageError(std::string(name) + ": the default button is a number from 1 to 16");
    } else if (name == "--title") {
      c.title = value;
    } else if (name == "--backtitle") {
      c.backtitle = value;
    } else if (name == "--yes-label" || name == "--yes-button") {
      labels.yes = value;
    } else if (name == "--no-label" || name == "--no-button") {
      labels.no = value;
    } else if (name == "--ok-label" || name == "--ok-button") {
      labels.ok = value;
    } else if (name == "--cancel-label" || name == "--cancel-button") {
      labels.cancel = value;
    } else if (name == "--output-fd") {
      if (!ParseNumber(value, 0, 1023, c.output_fd))
        return UsageError("--output-fd: a descriptor number, not " + std::string(value));
    } else {  // --default-button
      // Reached by elimination: a name added to kWithValue without a branch of its own would be
      // read as --default-button.
      if (value == "yes") default_button = Default::Yes;
      else if (value == "no") default_button = Default::No;
      else if (value == "ok") default_button = Default::Ok;
      else if (value == "cancel") default_button = Default::Cancel;
      else return UsageError("--default-button takes yes, no, ok or cancel, not " + std::string(value));
    }
  }

  // Without a box option the first operand is the message and the rest are the buttons. The label
  // options, --defaultno and --default-button have no effect here, and a two-character "\n" in the
  // message is left alone.
  if (c.kind == BoxKind::Native) {
    if (operands.empty()) return UsageError("no message");
    c.message = operands[0];
    for (std::size_t i = 1; i < operands.size(); ++i) c.labels.emplace_back(operands[i]);
    if (c.labels.empty()) c.labels.emplace_back("OK");
  } else {
    if (!operands.empty()) return UsageError("unexpected argument " + std::string(operands[0]));
    if (c.directives) return UsageError("--directives belongs to the native form");
    switch (c.kind) {
      case BoxKind::YesNo: c.labels = {labels.yes, labels.no}; break;
      case BoxKind::MsgBox: c.labels = {labels.ok}; break;
      case BoxKind::InputBox:
      case BoxKind::PasswordBox: c.labels = {labels.ok, labels.cancel}; break;
      default: break;  // an info box and a form have no buttons
    }
    if (c.kind == BoxKind::Form && c.fields.empty()) return UsageError("--form needs a --field");
    if (HasControl(c.init)) return UsageError("the input's text holds a control character");
    // "No" needs a second button to point at; a message box keeps its default whatever these
    // options say.
    const bool two = c.labels.size() == 2;
    if (default_no && two) c.default_button = 2;
    if ((default_button == Default::No || default_button == Default::Cancel) && two) c.default_button = 2;
    // Comes last so that --default-button overrides --defaultno: both together, with "yes", set 2
    // and then 1.
    if (default_button == Default::Yes || default_button == Default::Ok) c.default_button = 1;
  }
  if (std::string why = CheckTexts(c); !why.empty()) return UsageError(why);
  // Boxes without buttons are let through, since there is no row to compare with.
  if (c.default_button > static_cast<int>(c.labels.size()) && !c.labels.empty())
    return UsageError("the default button is not in the row");
  if (c.directives)
    if (std::string why = CheckDirectives(c); !why.empty()) return UsageError(why);
  return c;
}

}  // namespace quintaro
