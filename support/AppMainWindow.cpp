#include "support/AppMainWindow.h"

#include <atomic>

namespace {

std::atomic<HWND> g_mainWindow(nullptr);

}  // namespace

void SetAppMainWindow(HWND window) { g_mainWindow.store(window); }

HWND GetAppMainWindow() { return g_mainWindow.load(); }
