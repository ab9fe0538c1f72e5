// The shell call that opens a document or web address on Windows: the system's ShellExecuteA.
#pragma once

#include "WinTypes.h"

#include <shellapi.h>
