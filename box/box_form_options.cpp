/*
 * Turns the field options of a form into checked FormField records, one option per call. A caller
 * asks ValuesOf how many arguments to collect, then hands them to Apply, which either appends a
 * field or changes the last one and reports a refusal as text. The vector passed in is the state
 * carried between calls; the reader holds none. Limits that depend on the width use the one known
 * at that moment, so --width goes before --decimals and --value. DefaultFieldWidth and
 * ScriptNumber also serve the code that lays out and fills the form.
 */
#include "box/box_form_options.h"

#include <cctype>
#include <charconv>

#include "rezor/platform/pc/cp437.h"

namespace quintaro {
namespace {

constexpr int kMaxFields = 20;     // rows a form of 25 screen rows can show
constexpr int kMaxTextField = 60;  // a label and a field share the box's 76 columns
constexpr int kMaxNumberField = 14;

struct TypeName {
  std::string_view name;
  FieldType type;
};
constexpr TypeName kTypes[] = {{"text", FieldType::Text},       {"number", FieldType::Number},
                               {"date", FieldType::Date},       {"time", FieldType::Time},
                               {"logical", FieldType::Logical}};

// The form's answer puts the name unquoted before "=" in text meant for eval, so nothing but
// letters, digits and underscores may pass, with no digit first.
bool IsShellName(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char ch : s)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) return false;
  return true;
}

// A decimal number as a script writes it: an optional minus, digits, an
// optional point and digits.
bool IsNumberText(std::string_view s) {
  // Starting past the minus makes a second one fail in the loop, as in "--5".
  std::size_t i = s.starts_with('-') ? 1 : 0;
  bool digit = false, point = false;
  for (; i < s.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) digit = true;
    else if (s[i] == '.' && !point) point = true;
    else return false;
  }
  // Requiring a digit refuses "", "-" and "."; the length limit counts the sign and the point too.
  return digit && s.size() <= static_cast<std::size_t>(kMaxNumberField);
}

bool ParseCount(std::string_view text, int low, int high, int& value) {
  int v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end pointer catches trailing text: "12x" parses as 12 but stops early. Overflow arrives
  // through ec. On refusal the caller's value stays as it was.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || v < low || v > high)
    return false;
  value = v;
  return true;
}

// Case is ignored, so "TRUE" gives "Y". An empty result means the word was not recognised, which
// Apply reports as an error.
std::string LogicalValue(std::string_view v) {
  std::string lower;
  for (char ch : v) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (std::string_view t : {"y", "yes", "t", "true", "1"})
    if (lower == t) return "Y";
  for (std::string_view f : {"n", "no", "f", "false", "0"})
    if (lower == f) return "N";
  return "";
}

}  // namespace

bool FormOptionsReader::IsFieldOption(std::string_view name) { return ValuesOf(name) >= 0; }

// Zero is a real answer here, for --required, so -1 marks a name that is no field option and
// IsFieldOption tests for >= 0.
int FormOptionsReader::ValuesOf(std::string_view name) {
  if (name == "--field") return 3;
  if (name == "--range") return 2;
  if (name == "--width" || name == "--decimals" || name == "--picture" || name == "--value") return 1;
  if (name == "--required") return 0;
  return -1;
}

// A text that fails gives 0, the same as a real zero, so Apply runs IsNumberText before relying on
// the result.
double ScriptNumber(std::string_view text) {
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() ? value : 0.0;
}

int DefaultFieldWidth(const FormField& f) {
  switch (f.type) {
    case FieldType::Text: return f.width > 0 ? f.width : 20;
    case FieldType::Number: return f.width > 0 ? f.width : 10;
    case FieldType::Date: return 10;  // four-digit years
    // A time is either hh:mm or hh:mm:ss; an unset width of 0 falls to 5.
    case FieldType::Time: return f.width == 8 ? 8 : 5;
    case FieldType::Logical: return 1;
  }
  return 1;
}

// The values are indexed without a size check: v must hold as many as ValuesOf gives for this
// name.
std::string FormOptionsReader::Apply(std::string_view name, const std::vector<std::string_view>& v,
                                     std::vector<FormField>& fields) {
  if (name == "--field") {
    if (static_cast<int>(fields.size()) >= kMaxFields)
      return "a form holds at most " + std::to_string(kMaxFields) + " fields";
    FormField f;
    if (!IsShellName(v[0])) return "a field's name is a shell variable name: " + std::string(v[0]);
    // With two equal names, the later shell assignment would overwrite the earlier one.
    for (const FormField& other : fields)
      if (other.name == v[0]) return "two fields named " + std::string(v[0]);
    f.name = v[0];
    f.label = v[1];
    // The unsigned cast lets UTF-8 bytes of 0x80 and above through; as signed chars they would be
    // below 0x20.
    for (char ch : f.label)
      if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
        return "a field's label holds a control character";
    bool typed = false;
    for (const TypeName& t : kTypes) {
      if (t.name == v[2]) {
        f.type = t.type;
        typed = true;
      }
    }
    if (!typed)
      return "a field's type is text, number, date, time or logical, not " + std::string(v[2]);
    // Appended after the last check, so a refused --field leaves the list unchanged.
    fields.push_back(f);
    return "";
  }
  if (fields.empty()) return std::string(name) + " follows a --field";
  FormField& f = fields.back();
  const std::string where = " (field " + f.name + ")";
  if (name == "--required") {
    if (f.type == FieldType::Logical) return "a logical field always has a value" + where;
    f.required = true;
  } else if (name == "--width") {
    const int high = f.type == FieldType::Text ? kMaxTextField : f.type == FieldType::Number ? kMaxNumberField : 8;
    if (f.type == FieldType::Date || f.type == FieldType::Logical)
      return "--width does not apply to a " + std::string(f.type == FieldType::Date ? "date" : "logical") + where;
    // For a time, ParseCount admits 1 to 8 and the second test narrows that to 5 or 8.
    if (!ParseCount(v[0], 1, high, f.width) || (f.type == FieldType::Time && f.width != 5 && f.width != 8))
      return "--width" + where + ": " + (f.type == FieldType::Time ? std::string("5 (hh:mm) or 8 (hh:mm:ss)")
                                                                   : "1 to " + std::to_string(high));
  } else if (name == "--decimals") {
    if (f.type != FieldType::Number) return "--decimals belongs to a number" + where;
    // Two columns stay free for a digit and the point: the default width of 10 allows up to 8
    // decimals.
    if (!ParseCount(v[0], 0, DefaultFieldWidth(f) - 2, f.decimals))
      return "--decimals" + where + ": 0 to the width less 2";
  } else if (name == "--range") {
    if (f.type != FieldType::Number) return "--range belongs to a number" + where;
    // Compared as numbers, since as text "10" would sort before "9". Equal bounds are accepted.
    if (!IsNumberText(v[0]) || !IsNumberText(v[1]) || ScriptNumber(v[0]) > ScriptNumber(v[1]))
      return "--range" + where + " takes two numbers, the lower first";
    f.has_range = true;
    f.low = v[0];
    f.high = v[1];
  } else if (name == "--picture") {
    if (f.type != FieldType::Text) return "--picture belongs to a text field" + where;
    if (v[0].empty() || v[0].size() > 255) return "--picture" + where + " is 1 to 255 characters";
    f.picture = v[0];
  } else {  // --value
    // This branch takes whatever name the tests above did not match, so the caller filters with
    // IsFieldOption first.
    if (f.type == FieldType::Logical) {
      f.value = LogicalValue(v[0]);
      if (f.value.empty()) return "a logical value is y or n" + where;
    } else if (f.type == FieldType::Number) {
      if (!IsNumberText(v[0])) return "--value" + where + " is a number";
      f.value = v[0];
    } else {
      // CP437 has one byte per character, so the size counts columns: "é" is two bytes in UTF-8
      // but one here.
      if (static_cast<int>(rezor::pc::Utf8ToCp437(v[0]).size()) > DefaultFieldWidth(f))
        return "--value" + where + " is longer than the field";
      f.value = v[0];
    }
  }
  return "";
}

}  // namespace quintaro
