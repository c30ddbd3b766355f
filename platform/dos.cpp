// Placeholder until the DOS services land.
#include "platform/dos.h"
namespace pc {
void DosCloseAll() {}
}  // namespace pc
namespace pc {
namespace { std::string g_root; }
void DosSetRoot(const std::string& d) { g_root = d; }
const std::string& DosRoot() { return g_root; }
}  // namespace pc
