// The layer check: every #include "..." in a library folder must point at its own
// layer or a lower one, by the order written in docs/architecture.md.
//
// A library folder is a folder whose CMakeLists.txt calls quintaro_library; it may
// sit inside another (rezor/screen/core/ inside rezor/screen/). The order is the
// fenced block marked `layers` in the architecture notes: one layer a line,
// highest first, folders of one layer on one line; `#` starts a comment.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace layer_check {

// Folders of each layer, highest first; empty, with `error` saying why, when the
// notes hold no readable order.
std::vector<std::vector<std::string>> ReadLayerOrder(const std::filesystem::path& notes,
                                                     std::string& error);

// Every fault of the tree under root, one message each, naming the file and line
// ("rezor/screen/core/video.cpp:12: ...") or the folder. Empty when the layers hold.
std::vector<std::string> CheckLayers(const std::filesystem::path& root);

}  // namespace layer_check
