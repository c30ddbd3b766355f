// A fresh drive C: per test: a temporary directory `outer` holding the home `root`
// (which becomes C:\) and, beside it, things a DOS name must never reach.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "rezor/platform/dos/dos.h"
#include "rezor/platform/dos/faults.h"
#include "tests/support/files.h"

namespace dostest {

namespace fs = std::filesystem;

class DosDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    outer_dir_.emplace("quintaro-dos");
    outer_ = outer_dir_->path();
    root_ = outer_ + "/home";
    fs::create_directory(root_);
    rezor::pc::DosCloseAll();
    rezor::pc::faults::DisarmAll();
    rezor::pc::DosSetRoot(root_);
  }

  void TearDown() override {
    rezor::pc::DosCloseAll();
    rezor::pc::faults::DisarmAll();
    outer_dir_.reset();  // every right a test took away given back, then removed
  }

  std::string Host(const std::string& rel) const { return root_ + "/" + rel; }

  void Put(const std::string& rel, const std::string& content) const {
    testing_support::WriteBytes(Host(rel), content);
  }
  void Dir(const std::string& rel) const { fs::create_directories(Host(rel)); }
  void Link(const std::string& rel, const std::string& target) const {
    fs::create_symlink(target, Host(rel));
  }
  std::string Get(const std::string& rel) const { return testing_support::ReadBytes(Host(rel)); }
  bool HostHas(const std::string& rel) const {
    return fs::exists(fs::symlink_status(Host(rel)));
  }

  // Reads a whole DOS file through the services (at most 4 KiB).
  static std::string ReadAll(rezor::pc::DosHandle h) {
    std::string out(4096, '\0');
    std::uint16_t done = 0;
    EXPECT_EQ(rezor::pc::DosRead(h, out.data(), static_cast<std::uint16_t>(out.size()), done), 0);
    out.resize(done);
    return out;
  }

  std::optional<testing_support::TempDir> outer_dir_;
  std::string outer_;
  std::string root_;
};

// A name for test output: control bytes as escapes.
inline std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x20) {
      out += "\\x" + std::to_string(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return "\"" + out + "\"";
}

}  // namespace dostest
