// Another program listening for the instance message: a hidden top-level
// window that appends the wParam of each message with the given number to a
// log file, and ends after its first one or after twenty seconds.
//   dk_page_listener.exe MESSAGE-NUMBER LOG-FILE
// Its window's class is "DkPageListener", so a test can wait until it is
// there.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

static UINT g_message = 0;
static const char* g_log = NULL;

static LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_message != 0 && message == g_message) {
    FILE* file = fopen(g_log, "ab");
    if (file != NULL) {
      fprintf(file, "%lu\n", (unsigned long)wParam);
      fclose(file);
    }
    PostQuitMessage(0);
    return TRUE;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  g_message = (UINT)strtoul(argv[1], NULL, 10);
  g_log = argv[2];
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = ListenerProc;
  windowClass.hInstance = GetModuleHandleA(NULL);
  windowClass.lpszClassName = "DkPageListener";
  if (!RegisterClassA(&windowClass)) return 1;
  HWND window = CreateWindowA("DkPageListener", "listener", WS_OVERLAPPED, 0, 0, 10, 10, NULL,
                              NULL, windowClass.hInstance, NULL);
  if (window == NULL) return 1;
  SetTimer(window, 1, 20000, NULL);
  MSG msg;
  while (GetMessageA(&msg, NULL, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    DispatchMessageA(&msg);
  }
  DestroyWindow(window);
  return 0;
}
