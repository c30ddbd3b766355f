// Placeholder until the DOS services land.
#include "platform/faults.h"
namespace pc::faults {
void DisarmAll() {}
}  // namespace pc::faults
