// The translating module's twin that translates nothing: built the same
// way, it shows what a load and free of such a module keeps by itself (the
// i686 runtime keeps a small block each time), so that the translating
// module is measured against it.
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI TranslateOnce() { return 1; }
