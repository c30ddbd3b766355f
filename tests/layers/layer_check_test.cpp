// The layer check on this source tree, and on small trees built here that hold
// each fault it must name.
#include "tests/layers/layer_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(LayerCheck, EveryIncludeOfTheLibraryFoldersPointsDown) {
  const std::vector<std::string> faults = layer_check::CheckLayers(QUINTARO_SOURCE_DIR);
  // Every fault becomes a failure of its own, so one run lists them all.
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  EXPECT_TRUE(faults.empty()) << faults.size() << " fault(s), each above";
}

// A tree of three layers, the middle one with a folder inside another as the
// screen core is: top/, then mid/ and side/, then mid/core/.
class LayerTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory must exist before the first Write, which builds its paths on root_.
    dir_.emplace("quintaro-layers");
    root_ = dir_->path();
    // The first fenced block must be ignored and the comments and trailing slashes dropped. That
    // leaves top at rank 2, mid and side at 1, and mid/core at 0.
    Write("docs/architecture.md",
          "Text before.\n\n```\nnot the order\n```\n\n```layers\n"
          "# highest first\ntop/\nmid side   # one layer\nmid/core\n```\n");
    for (const char* lib : {"top", "mid", "side", "mid/core"}) {
      Write(std::string(lib) + "/CMakeLists.txt", "quintaro_library(x)\n");
    }
    Write("top/a.cpp", "#include \"top/a.h\"\n#include \"mid/b.h\"\n#include <vector>\n");
    // side has the same rank as mid, so this file covers a sideways include as well as a downward
    // one.
    Write("mid/b.h", "#pragma once\n#include \"side/s.h\"\n#include \"mid/core/c.h\"\n");
    Write("mid/core/c.h", "#pragma once\n");
    Write("side/s.h", "#pragma once\n// #include \"top/a.h\" would point up\n");
    // Not libraries: their includes are not checked.
    Write("tests/t.cpp", "#include \"top/a.h\"\n");
    // This file marks build/ as a build tree; without it build/gen would be reported as a library
    // missing from the order.
    Write("build/CMakeCache.txt", "");
    Write("build/gen/CMakeLists.txt", "quintaro_library(generated)\n");
  }
  // May run more than once in a test: the case loop below calls it and the framework calls it
  // again at the end. Resetting an empty optional does nothing.
  void TearDown() override { dir_.reset(); }

  void Write(const std::string& relative, const std::string& text) {
    // ofstream does not create folders, so they are made first. Writing replaces the whole file,
    // and the temporary stream closes at the end of its statement, so a following Check reads the
    // complete text.
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }
  std::vector<std::string> Check() const { return layer_check::CheckLayers(root_); }

  std::optional<testing_support::TempDir> dir_;
  fs::path root_;
};

TEST_F(LayerTree, DownwardAndSameLayerIncludesPass) { EXPECT_THAT(Check(), IsEmpty()); }

TEST_F(LayerTree, EachFaultIsNamedWithItsFileAndLine) {
  const struct Case {
    std::string file, text;
    std::string fault;
  } cases[] = {
      {"mid/core/c.h", "#pragma once\n\n#include \"mid/b.h\"\n",
       "mid/core/c.h:3: #include \"mid/b.h\" points up: mid/core/ may include only its own "
       "layer and those below, not mid/"},
      {"side/s.h", "#pragma once\n  #  include \"top/a.h\"  // spaced\n",
       "side/s.h:2: #include \"top/a.h\" points up: side/ may include only its own layer and "
       "those below, not top/"},
      {"mid/b.h", "#include \"b.h\"\n",
       "mid/b.h:1: #include \"b.h\" names no folder; includes of ours start with their folder"},
      {"mid/core/c.h", "#include \"tests/t.h\"\n",
       "mid/core/c.h:1: #include \"tests/t.h\" points outside every layer of "
       "docs/architecture.md"},
      {"extra/CMakeLists.txt", "  quintaro_library(extra DEPS quintaro_top)\n",
       "extra/: a library folder the layer order in docs/architecture.md does not name; add it "
       "to its layer there"},
  };
  for (const Case& c : cases) {
    // Without this, the upward include written to mid/core/c.h by the first case would still be
    // there in the second and add a fault to it.
    TearDown();  // each case on a fresh tree
    SetUp();
    Write(c.file, c.text);
    // ElementsAre asks for exactly this one fault, so a stray extra message fails the case too.
    EXPECT_THAT(Check(), ElementsAre(c.fault)) << c.file;
  }
}

TEST_F(LayerTree, TheOrderMustBeThereAndNameOnlyLibraryFolders) {
  // The last case has a valid opening but no closing fence, and expects the same message as notes
  // with no block at all.
  const std::pair<std::string, std::string> cases[] = {
      {"```layers\ntop\nmid side\nmid/core\ngone\n```\n",
       "docs/architecture.md: the layer order names gone/, which is no library folder (no "
       "CMakeLists.txt calling quintaro_library)"},
      {"```layers\ntop\nmid side\nmid/core top\n```\n", "docs/architecture.md: top/ named twice"},
      {"No order here.\n",
       "docs/architecture.md: no fenced block marked `layers` with the layer order"},
      {"```layers\ntop\nmid side\n",
       "docs/architecture.md: no fenced block marked `layers` with the layer order"},
  };
  for (const auto& [notes, fault] : cases) {
    Write("docs/architecture.md", notes);
    // Contains is used because one change can cause several faults. Naming top again on the last
    // line drops it from rank 2 to 0, so its include of mid/b.h, at rank 1, points up as well. The
    // tree needs no rebuilding here, since every case overwrites the same notes file.
    EXPECT_THAT(Check(), ::testing::Contains(fault)) << notes;
  }
}

}  // namespace
