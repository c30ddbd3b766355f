// DOS name reading, wildcard matching, locale country codes and error mapping.
#include "rezor/platform/dos/dos_names.h"

#include <cerrno>
#include <cstddef>

#include "rezor/platform/pc/ascii.h"

namespace rezor::pc::dosname {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// One part (base or extension) against its pattern part.
bool MatchPart(std::string_view pattern, std::string_view part) {
  std::size_t j = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (j < part.size()) ++j;  // at the end, "?" stands for the blank padding
      continue;
    }
    if (j >= part.size() || pc::UpperAscii(p) != pc::UpperAscii(part[j])) return false;
    ++j;
  }
  return j == part.size();
}

void SplitAtLastDot(std::string_view s, std::string_view& base, std::string_view& ext) {
  const std::size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) {
    base = s;
    ext = {};
  } else {
    base = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

struct Territory {
  char code[3];
  std::uint16_t country;
};

// ISO 3166 territory to telephone country code, the numbering DOS uses for its
// country codes. Linear search: the table is short and read once per start.
constexpr Territory kTerritories[] = {
    {"US", 1},   {"CA", 1},   {"PR", 1},   {"RU", 7},   {"KZ", 7},   {"EG", 20},
    {"ZA", 27},  {"GR", 30},  {"NL", 31},  {"BE", 32},  {"FR", 33},  {"MC", 33},
    {"ES", 34},  {"HU", 36},  {"IT", 39},  {"SM", 39},  {"VA", 39},  {"RO", 40},
    {"CH", 41},  {"AT", 43},  {"GB", 44},  {"UK", 44},  {"DK", 45},  {"SE", 46},
    {"NO", 47},  {"PL", 48},  {"DE", 49},  {"PE", 51},  {"MX", 52},  {"CU", 53},
    {"AR", 54},  {"BR", 55},  {"CL", 56},  {"CO", 57},  {"VE", 58},  {"MY", 60},
    {"AU", 61},  {"ID", 62},  {"PH", 63},  {"NZ", 64},  {"SG", 65},  {"TH", 66},
    {"JP", 81},  {"KR", 82},  {"VN", 84},  {"CN", 86},  {"TR", 90},  {"IN", 91},
    {"PK", 92},  {"LK", 94},  {"IR", 98},  {"MA", 212}, {"DZ", 213}, {"TN", 216},
    {"NG", 234}, {"KE", 254}, {"PT", 351}, {"LU", 352}, {"IE", 353}, {"IS", 354},
    {"AL", 355}, {"MT", 356}, {"CY", 357}, {"FI", 358}, {"BG", 359}, {"LT", 370},
    {"LV", 371}, {"EE", 372}, {"MD", 373}, {"AM", 374}, {"BY", 375}, {"UA", 380},
    {"RS", 381}, {"ME", 382}, {"HR", 385}, {"SI", 386}, {"BA", 387}, {"MK", 389},
    {"CZ", 420}, {"SK", 421}, {"LI", 423}, {"HK", 852}, {"TW", 886}, {"LB", 961},
    {"JO", 962}, {"SY", 963}, {"IQ", 964}, {"KW", 965}, {"SA", 966}, {"AE", 971},
    {"IL", 972}, {"QA", 974}, {"AZ", 994}, {"GE", 995},
};

// A locale that names only its language ("de", "fr.UTF-8"): the language's home
// country. Languages spoken across many countries without one home (en, ar) and
// unknown ones give the default 1.
constexpr Territory kLanguages[] = {
    {"ru", 7},   {"el", 30},  {"nl", 31},  {"fr", 33},  {"es", 34},  {"hu", 36},
    {"it", 39},  {"ro", 40},  {"da", 45},  {"sv", 46},  {"nb", 47},  {"nn", 47},
    {"no", 47},  {"pl", 48},  {"de", 49},  {"ja", 81},  {"ko", 82},  {"zh", 86},
    {"tr", 90},  {"pt", 351}, {"is", 354}, {"fi", 358}, {"bg", 359}, {"uk", 380},
    {"hr", 385}, {"sl", 386}, {"cs", 420}, {"sk", 421}, {"he", 972},
};

}  // namespace

std::string StripTrailing(std::string_view piece) {
  std::size_t n = piece.size();
  while (n > 0 && (piece[n - 1] == ' ' || piece[n - 1] == '.')) --n;
  return std::string(piece.substr(0, n));
}

bool HasWildcards(std::string_view piece) {
  return piece.find_first_of("*?") != std::string_view::npos;
}

bool ValidComponent(std::string_view piece, bool allow_wildcards) {
  if (piece.empty()) return false;
  for (char ch : piece) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
    switch (ch) {
      case '"': case '+': case ',': case ':': case ';': case '<': case '=':
      case '>': case '[': case ']': case '|': case '\\': case '/':
        return false;
      case '*': case '?':
        if (!allow_wildcards) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

ParsedName Parse(std::string_view name, bool wildcards_in_last) {
  ParsedName out;
  if (name.size() >= 2 && name[1] == ':') {
    out.drive = pc::UpperAscii(name[0]);
    name.remove_prefix(2);
  }
  // Pieces between separators; a leading separator only says "from the root",
  // which is where a relative name starts too.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || IsSeparator(name[i])) {
      pieces.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  if (!pieces.empty() && pieces.front().empty()) pieces.erase(pieces.begin());
  if (!pieces.empty() && pieces.back().empty()) {
    pieces.pop_back();
    out.trailing_separator = !pieces.empty();
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool last = i + 1 == pieces.size();
    std::string_view piece = pieces[i];
    // Blanks go first, so ".. " is still the parent.
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    if (piece == "." || piece == "..") {
      if (piece == ".." && !out.components.empty()) out.components.pop_back();
      if (last) out.last_is_dot_dir = true;
      continue;
    }
    std::string stripped = StripTrailing(piece);
    if (!ValidComponent(stripped, wildcards_in_last && last)) {
      if (out.valid) out.invalid_is_last = last;
      out.valid = false;
    }
    out.components.push_back(std::move(stripped));
  }
  return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (pc::UpperAscii(a[i]) != pc::UpperAscii(b[i])) return false;
  }
  return true;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::string_view pbase, pext, nbase, next;
  SplitAtLastDot(pattern, pbase, pext);
  SplitAtLastDot(name, nbase, next);
  return MatchPart(pbase, nbase) && MatchPart(pext, next);
}

std::uint16_t CountryCodeOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::size_t end = locale.find_first_of(".@");
  if (end != std::string_view::npos) locale = locale.substr(0, end);
  const std::size_t sep = locale.find('_');
  const std::string_view language = locale.substr(0, sep);
  if (sep != std::string_view::npos) {
    const std::string territory = UpperAscii(locale.substr(sep + 1));
    // DOS has a code of its own for French Canada.
    if (territory == "CA" && language == "fr") return 2;
    for (const Territory& t : kTerritories) {
      if (territory == t.code) return t.country;
    }
    return 1;
  }
  for (const Territory& l : kLanguages) {
    if (language == l.code) return l.country;
  }
  return 1;
}

std::uint16_t DosErrorOf(int host_errno, Op op) {
  switch (host_errno) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EISDIR: case EEXIST: case ETXTBSY: case EBUSY:
      return 5;
    case EBADF: return 6;
    case EROFS: return 19;
    case ENOSPC: case EDQUOT: case EFBIG:
      // A write reports these as a short count; elsewhere (a full directory, no
      // room for a new entry) DOS says access denied.
      return op == Op::Write ? 29 : 5;
    case EIO:
      return op == Op::Read ? 30 : op == Op::Write ? 29 : 31;
    case EINVAL:
      return op == Op::Name ? 3 : 31;
    default:
      return 31;
  }
}

}  // namespace rezor::pc::dosname
