// Pieces of the table-file layer that the work-area layer and the tests reach
// below the public routines: closing without raising (so a work area can be
// released before its error is reported) and the flush for a given DOS version.
#pragma once

#include <cstdint>
#include <string>

#include "rezor/platform/dos/dos.h"
#include "rezor/tables/dbf_file.h"

namespace rezor::detail {

// CloseDbf's work without RaiseError: answers the error number (0 when all went
// well); the block is closed and its memory released in every case.
std::uint16_t CloseDbfQuiet(DbfControl& control);
// CloseDbf's location text for a table of that name.
std::string CloseDbfWhere(std::string_view name);
// FlushFile as it runs under the given DOS version.
void FlushFileOn(pc::DosHandle file, pc::DosVersionInfo version);

}  // namespace rezor::detail
