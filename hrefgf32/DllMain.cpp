// The library's entry for the system's loader on Windows. The C++ run-time is linked into the DLL,
// and its start-up sets aside a reserve for throwing exceptions when memory is short (some 73 KB)
// that nothing gives back when the DLL is unloaded; the program loads and unloads the library for
// each snapshot, so every snapshot would leave that much behind. It is given back here.
#include <windows.h>

namespace __gnu_cxx {
// The run-time's own call for giving back its reserves (made for leak checkers).
void __freeres() noexcept;
}  // namespace __gnu_cxx

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // Unloaded while the process goes on (reserved is null then): no exception is on its way in the
  // library, whose calls have all returned and whose threads have ended.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) __gnu_cxx::__freeres();
  return TRUE;
}
