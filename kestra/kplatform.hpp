// The platform the front end is written against: the Win32 headers on
// Windows, our own Win32 layer elsewhere.  Included after the standard
// headers (the layer maps the C run time's fopen onto Windows paths).
#ifndef KESTRA_KPLATFORM_HPP
#define KESTRA_KPLATFORM_HPP

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <commdlg.h>
#include <io.h>
#else
#include "outside/win32/win32.h"
#endif

#include "outside/znpmount/znpmount.h"

#endif
