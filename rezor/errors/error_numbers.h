// The toolkit's own error numbers, named after their messages in the table of
// errors.cpp (ErrorMessage). DOS's numbers (1-88) are the platform's (pc::kDos*
// in rezor/platform/dos/dos.h): a failed DOS call raises the number DOS returned.
#pragma once

#include <cstdint>

namespace rezor {

// File operations.
constexpr std::uint16_t kDiskWriteError = 101;  // a write that stopped early: the disk is full
constexpr std::uint16_t kFileNotOpen = 103;

// Tables, GETs, windows and stacks.
constexpr std::uint16_t kNotDbaseFile = 210;
constexpr std::uint16_t kInvalidFieldType = 211;
constexpr std::uint16_t kRequestBeyondRange = 212;
constexpr std::uint16_t kUnexpectedEndOfFile = 213;
constexpr std::uint16_t kFileAlreadyInUse = 214;
constexpr std::uint16_t kNoDatabaseInUse = 215;
constexpr std::uint16_t kInvalidSize = 216;
constexpr std::uint16_t kInsufficientMemory = 217;
constexpr std::uint16_t kInvalidPointer = 218;  // also a pop from an empty stack
constexpr std::uint16_t kCannotDuplicateHandle = 219;
constexpr std::uint16_t kInvalidParameter = 220;
constexpr std::uint16_t kUnbalancedPushPop = 228;

constexpr std::uint16_t kVirtualFileManagerNotLinked = 1101;

}  // namespace rezor
