// SPDX-License-Identifier: MIT
// The names a built library exports: the dynamic symbol table of the POSIX
// shared object, or the export directory of the Windows DLL.
#pragma once

#include <set>
#include <string>

std::set<std::string> exported_names();
