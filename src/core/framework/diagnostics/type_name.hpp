#pragma once

#include <string>
#include <typeinfo>

namespace Vinesnap::Framework::Diagnostics {

// The readable name of a type for log messages ("Vinesnap::GameMain::MenuController").
std::string TypeName(const std::type_info& type);

} // namespace Vinesnap::Framework::Diagnostics
