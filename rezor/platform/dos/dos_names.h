// The pure half of the DOS services: how a DOS name is read (drive, components,
// "." and ".."), which components DOS accepts, DOS wildcard matching, the host
// locale's country code and the host error to DOS error mapping. No file system
// access here, so all of it is tested with tables of cases.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rezor::pc::dosname {

// A DOS name after the lexical pass. DOS canonicalises a name as text before it
// looks at the disk, so "." and ".." are resolved here ("MISSING\..\A" is "A").
struct ParsedName {
  char drive = 'C';                     // the prefix's letter, upper case
  std::vector<std::string> components;  // from the root, normalised
  bool trailing_separator = false;      // "CTL\": the name must be a directory
  bool last_is_dot_dir = false;         // the last piece was "." or ".."
  bool valid = true;                    // false: some piece is no valid DOS name
  bool invalid_is_last = false;         // ... and it was the last piece
};

// Reads a DOS name: optional drive prefix ("c:" or "C:"), "\" or "/" separators,
// absolute or relative to the current directory, which is always the root.
// wildcards_in_last allows * and ? in the last piece (find-first patterns).
ParsedName Parse(std::string_view name, bool wildcards_in_last = false);

// DOS ignores trailing blanks and dots of a name ("FOO." and "FOO " are "FOO"); a
// piece that is nothing but dots and blanks (other than "." and "..") is invalid.
std::string StripTrailing(std::string_view piece);

// Characters DOS refuses in a name, plus everything the host would read in a way
// DOS does not: control characters (NUL included), ":" (only a drive prefix may
// hold one). "/" and "\" never reach here: they separate pieces.
bool ValidComponent(std::string_view piece, bool allow_wildcards);
bool HasWildcards(std::string_view piece);

// ASCII letters only: DOS folds names through the country's upper-case table, but
// names on the host are bytes and the program passes plain upper-case ASCII.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// DOS pattern matching, generalised from 8.3 names to host names: name and pattern
// split at their last "." into base and extension, each part matched on its own;
// "*" matches the rest of its part (what follows it in that part is ignored), "?"
// one character or the end of the part. "*.*" matches every name, "*" only names
// without an extension. Case-insensitive.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Country code (the international telephone code, as DOS uses it) of a locale name
// such as "de_DE.UTF-8" or "fr_CA@euro"; 1 for "C", "POSIX", empty or unknown.
std::uint16_t CountryCodeOfLocale(std::string_view locale);

// What a host error means as a DOS error for a kind of call.
enum class Op : std::uint8_t { Name, Read, Write };
std::uint16_t DosErrorOf(int host_errno, Op op);

}  // namespace rezor::pc::dosname
