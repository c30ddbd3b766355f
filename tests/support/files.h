// Files for the tests of every kind (the scripted-machine tests, the end-to-end
// tests, the checks of the tree): a temporary directory of one's own, and a
// file's bytes read and written whole. Header only, on the standard library
// alone, so that a test program linking none of our libraries can use it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testing_support {

// The whole file (empty when it cannot be read).
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file with exactly these bytes.
inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh directory under the system's temporary directory, named
// <prefix>-XXXXXX, removed with everything in it when the object goes. Rights a
// test took away inside are given back first, or the tree could not be removed.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + tmpl);
    path_ = tmpl;
  }
  ~TempDir() {
    GiveRightsBack(path_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Host path of a file or directory inside.
  std::string Path(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  // Each directory is opened to its owner before it is read, so that one of mode
  // 0 or 0111 can be listed and its entries removed.
  static void GiveRightsBack(const std::string& dir) {
    ::chmod(dir.c_str(), 0700);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.is_directory(ec) && !e.is_symlink(ec)) GiveRightsBack(e.path().string());
  }

  std::string path_;
};

}  // namespace testing_support
