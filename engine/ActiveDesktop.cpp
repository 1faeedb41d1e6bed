/*
 * Reads and switches the desktop's web content through a replaceable shell object. The free
 * functions ask GetDesktopShell on each call, so an installed replacement takes effect at once.
 * Switching needs COM, then a link object, then the options, and finally the step that applies
 * them.
 */
#include "engine/ActiveDesktop.h"

// The Active Desktop declarations of the shell header need the Internet
// header's types first.
#include <wininet.h>
#include <shlobj.h>
#include <shlguid.h>

namespace {

// Takes over the caller's reference without adding one and releases it on destruction, so the
// pointer must not be null.
class CShellActiveDesktop : public IActiveDesktopLink {
 public:
  explicit CShellActiveDesktop(IActiveDesktop* object) : m_object(object) {}
  ~CShellActiveDesktop() override { m_object->Release(); }

  HRESULT SetDesktopItemOptions(BOOL enableComponents, BOOL activeDesktop) override {
    COMPONENTSOPT options;
    // The shell identifies the structure by its size, so this must be set before the call.
    options.dwSize = sizeof(options);
    options.fEnableComponents = enableComponents;
    options.fActiveDesktop = activeDesktop;
    return m_object->SetDesktopItemOptions(&options, 0);
  }
  HRESULT SetWallpaperOptions(DWORD style) override {
    WALLPAPEROPT options;
    options.dwSize = sizeof(options);
    options.dwStyle = style;
    return m_object->SetWallpaperOptions(&options, 0);
  }
  HRESULT SetWallpaper(const wchar_t* path) override { return m_object->SetWallpaper(path, 0); }
  HRESULT ApplyChanges(DWORD flags) override { return m_object->ApplyChanges(flags); }

 private:
  IActiveDesktop* m_object;
};

typedef void(WINAPI* SHGetSettingsFn)(LPSHELLFLAGSTATE, DWORD);

class CSystemDesktopShell : public IDesktopShell {
 public:
  BOOL SetSystemWallpaper(const char* path) override {
    return SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (void*)path,
                                 SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
  }
  BOOL IsDesktopHtmlOn() override {
    // Older shells have no such setting: no web content then.
    HMODULE shell = GetModuleHandleA("shell32.dll");
    if (shell == NULL) shell = LoadLibraryA("shell32.dll");
    SHGetSettingsFn getSettings =
        shell ? (SHGetSettingsFn)(void*)GetProcAddress(shell, "SHGetSettings") : NULL;
    if (getSettings == NULL) return FALSE;
    SHELLFLAGSTATE state;
    memset(&state, 0, sizeof(state));
    // The mask requests this one setting; the cleared structure keeps the other fields at zero.
    getSettings(&state, SSF_DESKTOPHTML);
    return state.fDesktopHTML ? TRUE : FALSE;
  }
  IActiveDesktopLink* OpenActiveDesktop() override {
    IActiveDesktop* object = NULL;
    const HRESULT created = CoCreateInstance(CLSID_ActiveDesktop, NULL, CLSCTX_INPROC_SERVER,
                                             IID_IActiveDesktop, (void**)&object);
    if (FAILED(created) || object == NULL) return NULL;
    return new CShellActiveDesktop(object);
  }
};

CSystemDesktopShell g_systemShell;
// Not owned: whoever installs a shell must keep it alive until it is replaced.
IDesktopShell* g_installedShell = NULL;

}  // namespace

// CoInitialize also succeeds when COM was already initialised on the thread, and that call needs
// its own CoUninitialize too. After a failure none is due.
CComThreadScope::CComThreadScope() : m_initialised(SUCCEEDED(CoInitialize(NULL))) {}

CComThreadScope::~CComThreadScope() {
  if (m_initialised) CoUninitialize();
}

IDesktopShell& GetDesktopShell() {
  return g_installedShell ? *g_installedShell : g_systemShell;
}

IDesktopShell* SetDesktopShell(IDesktopShell* shell) {
  IDesktopShell* previous = g_installedShell;
  g_installedShell = shell;
  return previous;
}

int IsActiveDesktopEnabled() { return GetDesktopShell().IsDesktopHtmlOn() ? 1 : 0; }

int EnableActiveDesktop(int on) {
  // Declared first so that it is destroyed last: the link is deleted while COM is still up.
  CComThreadScope com;
  IActiveDesktopLink* desktop = GetDesktopShell().OpenActiveDesktop();
  if (desktop == NULL) return 0;
  const BOOL flag = on ? TRUE : FALSE;
  HRESULT result = desktop->SetDesktopItemOptions(flag, flag);
  // The options take effect through ApplyChanges, which is skipped if setting them failed; the
  // link is deleted either way.
  if (SUCCEEDED(result)) result = desktop->ApplyChanges(AD_APPLY_ALL);
  delete desktop;
  return SUCCEEDED(result) ? 1 : 0;
}
