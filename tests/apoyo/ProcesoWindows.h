#pragma once
#include <string>

// One argument of a Windows command line, quoted as the C runtime of the program started splits it back.
std::wstring Citado(const std::wstring& argumento);
