// quintaro-box's --help, --version and the short usage of its refusals.
#pragma once

#include <string_view>

namespace quintaro {

std::string_view BoxHelpText();
std::string_view BoxUsageText();
std::string_view BoxVersionText();

}  // namespace quintaro
