/*
 * Checks that the quoted includes of the project's library folders point only to their own layer
 * or to lower ones. The order is read from a fenced block in the architecture notes and turned
 * into a rank for each folder. The folders named there are then compared, in both directions, with
 * those whose CMakeLists.txt defines a library, and the sources of each ranked library are read
 * line by line. Faults are gathered as text so that one run can report many of them; only a
 * missing or unusable layer order ends the check at once.
 */
#include "tests/layers/layer_check.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "tests/support/files.h"

namespace layer_check {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNotes = "docs/architecture.md";

std::string Trim(const std::string& s) {
  // The carriage return is in the set so that lines of a file with CRLF ends compare equal to
  // plain ones.
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string ReadAll(const fs::path& path) { return testing_support::ReadBytes(path.string()); }

// Hand-written matching: std::regex draws false warnings from g++ 12 under the
// sanitizers, and these two line shapes are simple.
std::string_view SkipBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// A line calling quintaro_library(...).
bool DefinesLibrary(std::string_view line) {
  line = SkipBlanks(line);
  constexpr std::string_view kCall = "quintaro_library";
  if (line.substr(0, kCall.size()) != kCall) return false;
  // Requiring the bracket, with blanks allowed before it, keeps out longer names that merely begin
  // the same way, such as quintaro_library_extra.
  return SkipBlanks(line.substr(kCall.size())).substr(0, 1) == "(";
}

// The path of a line `#include "path"`, or false.
bool QuotedInclude(std::string_view line, std::string& path) {
  line = SkipBlanks(line);
  if (line.substr(0, 1) != "#") return false;
  line = SkipBlanks(line.substr(1));
  constexpr std::string_view kInclude = "include";
  if (line.substr(0, kInclude.size()) != kInclude) return false;
  line = SkipBlanks(line.substr(kInclude.size()));
  if (line.substr(0, 1) != "\"") return false;
  const std::size_t end = line.find('"', 1);
  // An end of 1 means the quotes are empty; this and a missing closing quote both count as no
  // include. Includes in angle brackets have already been turned away above.
  if (end == std::string_view::npos || end == 1) return false;
  path = std::string(line.substr(1, end - 1));
  return true;
}

// Folders (relative, with '/') whose CMakeLists.txt defines a library of ours.
// Build trees (a CMakeCache.txt) and hidden folders are not searched.
std::set<std::string> LibraryFolders(const fs::path& root) {
  std::set<std::string> found;
  // A list of folders still to visit takes the place of recursion. The root is only a starting
  // point and is not itself tested as a library.
  std::vector<fs::path> pending{root};
  while (!pending.empty()) {
    const fs::path dir = pending.back();
    pending.pop_back();
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      if (!entry.is_directory()) continue;
      const std::string name = entry.path().filename().string();
      if (name.empty() || name[0] == '.' || fs::exists(entry.path() / "CMakeCache.txt")) continue;
      // Queued whether or not it is a library, since one library folder may lie inside another, as
      // screen/core does in screen.
      pending.push_back(entry.path());
      std::istringstream cmake(ReadAll(entry.path() / "CMakeLists.txt"));
      for (std::string line; std::getline(cmake, line);) {
        if (DefinesLibrary(line)) {
          found.insert(fs::relative(entry.path(), root).generic_string());
          break;
        }
      }
    }
  }
  return found;
}

// The folder an include names: the longest folder of the order that holds the
// included path ("rezor/screen/core/video.h" is in screen/core, not screen).
std::string FolderOf(const std::string& include, const std::map<std::string, int>& rank) {
  std::string best;
  for (const auto& [folder, layer] : rank) {
    // The size test comes first so that reading the character after the folder name stays in
    // range. That character must be a slash, or 'rezor/screen' would also claim
    // 'rezor/screens/a.h'.
    if (include.size() > folder.size() && include.compare(0, folder.size(), folder) == 0 &&
        include[folder.size()] == '/' && folder.size() > best.size()) {
      best = folder;
    }
  }
  return best;
}

}  // namespace

// Returns the layers in the order written, the top one first. On failure the result is empty and
// error says why; otherwise error is left alone.
std::vector<std::vector<std::string>> ReadLayerOrder(const fs::path& notes, std::string& error) {
  std::istringstream text(ReadAll(notes));
  std::vector<std::vector<std::string>> layers;
  bool inside = false, closed = false;
  for (std::string line; std::getline(text, line);) {
    const std::string trimmed = Trim(line);
    if (!inside) {
      inside = trimmed == "```layers";
      continue;
    }
    if (trimmed.rfind("```", 0) == 0) {
      closed = true;
      break;
    }
    // A '#' starts a remark that runs to the end of the line; without one, find gives npos and the
    // whole line is kept.
    std::istringstream words(trimmed.substr(0, trimmed.find('#')));
    std::vector<std::string> layer;
    for (std::string word; words >> word;) {
      while (word.size() > 1 && word.back() == '/') word.pop_back();
      layer.push_back(word);
    }
    // Blank lines and lines holding only a remark add no layer, so they do not shift the ranks.
    if (!layer.empty()) layers.push_back(layer);
  }
  // A block that is never closed is refused even if layers were read, because the text after it
  // would have been taken for folder names.
  if (!closed || layers.empty()) {
    error = "no fenced block marked `layers` with the layer order";
    layers.clear();
  }
  return layers;
}

std::vector<std::string> CheckLayers(const fs::path& root) {
  std::vector<std::string> faults;
  std::string error;
  const auto layers = ReadLayerOrder(root / kNotes, error);
  if (layers.empty()) return {std::string(kNotes) + ": " + error};

  // Rank 0 is the lowest layer, so an include may point at a rank <= its own.
  std::map<std::string, int> rank;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    for (const std::string& folder : layers[i]) {
      if (rank.count(folder)) faults.push_back(std::string(kNotes) + ": " + folder + "/ named twice");
      // Lines run from top to bottom, so the index is turned round: of three layers the first gets
      // rank 2 and the last rank 0. A folder named twice keeps the rank of its later place.
      rank[folder] = static_cast<int>(layers.size() - 1 - i);
    }
  }

  const std::set<std::string> libraries = LibraryFolders(root);
  for (const std::string& folder : libraries) {
    if (!rank.count(folder)) {
      faults.push_back(folder + "/: a library folder the layer order in " + kNotes +
                       " does not name; add it to its layer there");
    }
  }
  for (const auto& [folder, layer] : rank) {
    if (!libraries.count(folder)) {
      faults.push_back(std::string(kNotes) + ": the layer order names " + folder +
                       "/, which is no library folder (no CMakeLists.txt calling quintaro_library)");
    }
  }

  static const std::set<std::string> sources{".h", ".hpp", ".cpp", ".cc", ".inc"};
  for (const std::string& folder : libraries) {
    // Already reported above as missing from the order; without a rank there is nothing to
    // compare, and rank.at would throw.
    if (!rank.count(folder)) continue;
    const int own = rank.at(folder);
    std::vector<fs::path> files;
    // Looks only at files directly in the folder. A library in a subfolder has its own entry in
    // the set and is checked under its own rank.
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (entry.is_regular_file() && sources.count(entry.path().extension().string())) {
        files.push_back(entry.path());
      }
    }
    // The directory iterator promises no order, so sorting keeps the list of faults the same from
    // run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const std::string where = fs::relative(file, root).generic_string();
      std::istringstream text(ReadAll(file));
      int number = 0;
      for (std::string line; std::getline(text, line);) {
        ++number;
        std::string target;
        if (!QuotedInclude(line, target)) continue;
        const std::string at = where + ":" + std::to_string(number) + ": #include \"" + target + "\"";
        if (target.find('/') == std::string::npos) {
          faults.push_back(at + " names no folder; includes of ours start with their folder");
          continue;
        }
        // Both sides are written relative to the root with '/', so the include's text can be
        // matched to a folder without looking for the file on disk.
        const std::string to = FolderOf(target, rank);
        if (to.empty()) {
          faults.push_back(at + " points outside every layer of " + kNotes);
        } else if (rank.at(to) > own) {
          faults.push_back(at + " points up: " + folder + "/ may include only its own layer and those below, not " + to + "/");
        }
      }
    }
  }
  return faults;
}

}  // namespace layer_check
