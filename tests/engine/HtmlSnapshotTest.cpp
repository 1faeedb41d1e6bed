// The off-screen HTML renderer with a fake browser that completes, fails
// or never finishes pages on timers of the renderer thread, and the real
// path under Wine, which has no HTML engine.
#include "engine/HtmlSnapshot.h"

#include <gtest/gtest.h>
#include <mshtmdid.h>
#include <olectl.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "engine/AppSettings.h"
#include "engine/BrowserHostWnd.h"
#include "engine/SettingsParts.h"
#include "engine/GenerateWallpaper.h"
#include "engine/RenderRequest.h"
#include "tests/engine/GenerationTestSupport.h"
#include "tests/support/ShellRequestRecorder.h"

namespace {

const COLORREF kUnfinished = RGB(200, 0, 0);
// A time-out that a page done, failed or never begun ends long before,
// even on a slow machine: a wait of a third of it has waited it out.
const unsigned kLongTimeoutMs = 30000;
const SIZE kViewSize = {64, 48};

// What the fake browser has been asked to do, read by the test thread.
std::atomic<int> g_creations(0);
std::atomic<int> g_navigations(0);
std::atomic<int> g_destroyed(0);
std::atomic<bool> g_failCreation(false);

// Stand-ins for the frames the browser reports; never called.
char g_topFrameObject, g_innerFrameObject;
IDispatch* const kTopFrame = reinterpret_cast<IDispatch*>(&g_topFrameObject);
IDispatch* const kInnerFrame = reinterpret_cast<IDispatch*>(&g_innerFrameObject);

// The colour of the finished page number n.
COLORREF PageColour(int n) { return RGB(0, (n * 40) & 0xFF, 200); }

class CFakeBrowserHost;

// The fake's timers, on the renderer thread only.
struct CPendingEvent {
  CFakeBrowserHost* host;
  int navigation;
  enum { kInnerComplete, kTopComplete, kTopError } kind;
};
std::map<UINT_PTR, CPendingEvent>& PendingEvents() {
  static std::map<UINT_PTR, CPendingEvent> events;
  return events;
}

// Pages are named by what the fake does with them: "done:MS" completes
// after MS, "frames:MS" completes an inner frame at once and the page
// after MS, "error" fails, anything else never completes.
class CFakeBrowserHost : public CBrowserHostWnd {
 public:
  ~CFakeBrowserHost() override {
    for (auto it = PendingEvents().begin(); it != PendingEvents().end();) {
      if (it->second.host == this) {
        ::KillTimer(NULL, it->first);
        it = PendingEvents().erase(it);
      } else {
        ++it;
      }
    }
    ++g_destroyed;
  }
  int Create(const char* page) override {
    ++g_creations;
    if (g_failCreation) return 0;
    Navigate(page);
    return 1;
  }
  void StopBrowser() override {}
  void DestroyHost() override {}

  void Fire(const CPendingEvent& event) {
    if (event.navigation != m_navigation) return;  // a page left behind
    if (event.kind == CPendingEvent::kTopError) {
      VARIANT_BOOL cancel = VARIANT_FALSE;
      OnNavigateError(kTopFrame, NULL, NULL, NULL, &cancel);
      return;
    }
    if (event.kind == CPendingEvent::kTopComplete) m_finished = true;
    OnDocumentComplete(event.kind == CPendingEvent::kTopComplete ? kTopFrame : kInnerFrame, NULL);
  }

 protected:
  void StartNavigation(const char* page) override {
    ++g_navigations;
    ++m_navigation;
    m_finished = false;
    const std::string name(page);
    if (name == "error") {
      Schedule(10, CPendingEvent::kTopError);
    } else if (name.compare(0, 5, "done:") == 0) {
      Schedule((UINT)atoi(name.c_str() + 5), CPendingEvent::kTopComplete);
    } else if (name.compare(0, 7, "frames:") == 0) {
      Schedule(10, CPendingEvent::kInnerComplete);
      Schedule((UINT)atoi(name.c_str() + 7), CPendingEvent::kTopComplete);
    }
  }
  BOOL IsTopLevelFrame(IDispatch* frame) override { return frame == kTopFrame; }
  SIZE GetViewSize() override { return kViewSize; }
  BOOL DrawView(HDC dc, const RECT& rect) override {
    HBRUSH brush = CreateSolidBrush(m_finished ? PageColour(m_navigation) : kUnfinished);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    return TRUE;
  }

 private:
  void Schedule(UINT ms, int kind) {
    const UINT_PTR id = ::SetTimer(NULL, 0, ms ? ms : 1, &OnTimer);
    PendingEvents()[id] = CPendingEvent{this, m_navigation, (decltype(CPendingEvent::kind))kind};
  }
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(NULL, id);
    auto it = PendingEvents().find(id);
    if (it == PendingEvents().end()) return;
    const CPendingEvent event = it->second;
    PendingEvents().erase(it);
    event.host->Fire(event);
  }

  int m_navigation = 0;
  bool m_finished = false;
};

CBrowserHostWnd* MakeFake() { return new CFakeBrowserHost(); }

class HtmlSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_creations = 0;
    g_navigations = 0;
    g_destroyed = 0;
    g_failCreation = false;
    m_previousFactory = SetBrowserHostFactory(&MakeFake);
    m_supportHtml = objSettings.m_supportHTML;
    objSettings.m_supportHTML = 1;
    OleInitialize(NULL);
  }
  void TearDown() override {
    m_client.reset();
    // The renderer thread ends by itself and deletes its host window.
    for (int i = 0; i < 200 && g_creations > g_destroyed; ++i) Sleep(10);
    EXPECT_EQ(g_creations.load(), g_destroyed.load());
    SetBrowserHostFactory(m_previousFactory);
    objSettings.m_supportHTML = m_supportHtml;
    OleUninitialize();
  }
  CSnapshotClient& Client() {
    if (!m_client) m_client.reset(new CSnapshotClient());
    return *m_client;
  }
  // Navigates and waits; the milliseconds it took go to *elapsed (the
  // client's thread started before).
  int Show(const char* page, unsigned timeoutMs, int* timedOut, DWORD* elapsed = NULL) {
    CSnapshotClient& client = Client();
    const DWORD start = GetTickCount();
    const int result = client.NavigateAndWait(page, timeoutMs, timedOut);
    if (elapsed) *elapsed = GetTickCount() - start;
    return result;
  }
  // The colour of a copy of the snapshot at 32 x 24, CLR_INVALID without one.
  COLORREF CopiedColour() {
    HBITMAP copy = NULL;
    if (!Client().CopySnapshot(&copy, 32, 24) || copy == NULL) return CLR_INVALID;
    CPixelImage image = ReadPicture(copy);
    DeleteObject(copy);
    if (image.Width() != 32 || image.Height() != 24) return CLR_INVALID;
    const COLORREF corner = PixelAt(image, 0, 0);
    return PixelAt(image, 31, 23) == corner ? corner : CLR_INVALID;
  }

  std::unique_ptr<CSnapshotClient> m_client;
  BrowserHostFactory m_previousFactory = NULL;
  DWORD m_supportHtml = 1;
};

}  // namespace

TEST_F(HtmlSnapshotTest, CompletedPageIsCopiedAtTheSizeAsked) {
  int timedOut = -1;
  DWORD elapsed = 0;
  // Shown when it completes, long before the time-out.
  EXPECT_EQ(1, Show("done:50", kLongTimeoutMs, &timedOut, &elapsed));
  EXPECT_EQ(0, timedOut);
  EXPECT_LT(elapsed, kLongTimeoutMs / 3);
  EXPECT_EQ(PageColour(1), CopiedColour());
  EXPECT_EQ(1, g_creations.load());
}

TEST_F(HtmlSnapshotTest, ShortTimeOutsAreTakenAsFiveSeconds) {
  for (unsigned timeoutMs : {0u, 999u}) {
    int timedOut = -1;
    // The page takes longer than the time-out asked, not than five seconds.
    EXPECT_EQ(1, Show("done:1500", timeoutMs, &timedOut)) << timeoutMs;
    EXPECT_EQ(0, timedOut) << timeoutMs;
  }
}

TEST_F(HtmlSnapshotTest, HtmlSwitchedOffAsksNothing) {
  objSettings.m_supportHTML = 0;
  int timedOut = -1;
  EXPECT_EQ(0, Show("done:10", 2000, &timedOut));
  EXPECT_EQ(0, timedOut);
  Sleep(200);
  EXPECT_EQ(0, g_creations.load());
  EXPECT_EQ(0, g_navigations.load());
}

TEST_F(HtmlSnapshotTest, UnfinishedPageTimesOutAndIsCapturedAsDrawnSoFar) {
  int timedOut = 0;
  DWORD elapsed = 0;
  EXPECT_EQ(1, Show("never", 1000, &timedOut, &elapsed));
  EXPECT_EQ(1, timedOut);
  EXPECT_GE(elapsed, 990u);
  EXPECT_EQ(kUnfinished, CopiedColour());
  // A second is a second, not the five seconds of shorter time-outs: a
  // page complete after four is not waited for.
  EXPECT_EQ(1, Show("done:4000", 1000, &timedOut));
  EXPECT_EQ(1, timedOut);
}

TEST_F(HtmlSnapshotTest, BrowserThatCannotBeMadeFailsAtOnce) {
  g_failCreation = true;
  for (int round = 0; round < 2; ++round) {
    int timedOut = -1;
    DWORD elapsed = 0;
    EXPECT_EQ(0, Show("done:10", kLongTimeoutMs, &timedOut, &elapsed));
    EXPECT_EQ(0, timedOut);
    EXPECT_LT(elapsed, kLongTimeoutMs / 3);
    EXPECT_EQ(CLR_INVALID, CopiedColour());
  }
  EXPECT_EQ(1, g_creations.load());
}

TEST_F(HtmlSnapshotTest, AFrameCompletingFirstIsNoSnapshot) {
  int timedOut = -1;
  DWORD elapsed = 0;
  EXPECT_EQ(1, Show("frames:400", 3000, &timedOut, &elapsed));
  EXPECT_EQ(0, timedOut);
  EXPECT_GE(elapsed, 350u);
  EXPECT_EQ(PageColour(1), CopiedColour());
}

TEST_F(HtmlSnapshotTest, LaterPagesReuseTheBrowserAndNeverShowAnEarlierOne) {
  int timedOut = -1;
  EXPECT_EQ(1, Show("done:20", 3000, &timedOut));
  EXPECT_EQ(PageColour(1), CopiedColour());
  EXPECT_EQ(1, Show("done:20", 3000, &timedOut));
  EXPECT_EQ(0, timedOut);
  EXPECT_EQ(PageColour(2), CopiedColour());
  // A slow third page is captured as it stands, not as the second one.
  EXPECT_EQ(1, Show("never", 1000, &timedOut));
  EXPECT_EQ(1, timedOut);
  EXPECT_EQ(kUnfinished, CopiedColour());
  EXPECT_EQ(1, g_creations.load());
  EXPECT_EQ(3, g_navigations.load());
}

TEST_F(HtmlSnapshotTest, APageThatFailsToLoadGivesNothing) {
  int timedOut = -1;
  DWORD elapsed = 0;
  EXPECT_EQ(0, Show("error", kLongTimeoutMs, &timedOut, &elapsed));
  EXPECT_EQ(0, timedOut);
  EXPECT_LT(elapsed, kLongTimeoutMs / 3);
  // The next page is shown again.
  EXPECT_EQ(1, Show("done:20", 3000, &timedOut));
  EXPECT_EQ(PageColour(2), CopiedColour());
}

TEST_F(HtmlSnapshotTest, ALateCompletionLeavesACopyWhole) {
  int timedOut = 0;
  EXPECT_EQ(1, Show("done:1100", 1000, &timedOut));
  EXPECT_EQ(1, timedOut);
  // Copies made around the late completion are each one picture: the
  // capture of the unfinished page or the finished page, never a mixture.
  for (int i = 0; i < 20; ++i) {
    const COLORREF colour = CopiedColour();
    EXPECT_TRUE(colour == kUnfinished || colour == PageColour(1)) << i;
    Sleep(20);
  }
  EXPECT_EQ(PageColour(1), CopiedColour());
}

TEST(HtmlSnapshot, DownloadControlForbidsDownloadedCodeButKeepsScripts) {
  CBrowserHostWnd host;
  VARIANT value;
  VariantInit(&value);
  ASSERT_TRUE(host.OnAmbientProperty(DISPID_AMBIENT_DLCONTROL, &value));
  ASSERT_EQ(VT_I4, value.vt);
  const DWORD flags = (DWORD)value.lVal;
  for (DWORD wanted : {DLCTL_NO_DLACTIVEXCTLS, DLCTL_NO_JAVA, DLCTL_SILENT, DLCTL_DLIMAGES}) {
    EXPECT_EQ(wanted, flags & wanted) << std::hex << wanted;
  }
  for (DWORD unwanted : {DLCTL_NO_SCRIPTS, DLCTL_NO_RUNACTIVEXCTLS}) {
    EXPECT_EQ(0u, flags & unwanted) << std::hex << unwanted;
  }
  EXPECT_FALSE(host.OnAmbientProperty(DISPID_AMBIENT_USERMODE, &value));
}

namespace {

BOOL CALLBACK FindVisibleBrowserPopup(HWND window, LPARAM found) {
  char title[32] = "";
  GetWindowTextA(window, title, sizeof(title));
  if (strcmp(title, "IPV6_BROWSER") == 0 && IsWindowVisible(window)) *(bool*)found = true;
  return TRUE;
}

}  // namespace

// Wine has no HTML engine: the real browser is never made, the page fails
// quickly, no bitmap comes of it and no popup ever shows; the user is told
// of the page as of a broken picture.
TEST(HtmlSnapshotRealBrowser, WebPageFailsQuicklyWithoutAnHtmlEngine) {
  CGenerationSettingsScope settings;
  CShellRequestRecorder requests;
  UsePlainGenerationOptions();
  objSettings.m_supportHTML = 1;
  // A page that is waited for would take the whole minute.
  objSettings.m_HTMLTimeout = 60;
  CScratchFolder scratch;
  const std::string page = scratch.Path("page.html");
  CScratchFolder::WriteFile(page, "<html><body bgcolor='red'>clock</body></html>");

  std::atomic<bool> done(false);
  int result = -1;
  HBITMAP source = (HBITMAP)1, picture = (HBITMAP)1;
  DWORD elapsed = 0;
  std::thread generation([&] {
    OleInitialize(NULL);
    CRenderRequest request;
    request.sImagePath = page.c_str();
    request.nDisplayMode = 2;
    const DWORD start = GetTickCount();
    result = GenerateWallpaper(&request);
    elapsed = GetTickCount() - start;
    source = request.hSource;
    picture = request.hResult;
    OleUninitialize();
    done = true;
  });
  bool popupSeen = false;
  while (!done) {
    EnumWindows(&FindVisibleBrowserPopup, (LPARAM)&popupSeen);
    Sleep(10);
  }
  generation.join();
  EXPECT_EQ(0, result);
  EXPECT_EQ(NULL, source);
  EXPECT_EQ(NULL, picture);
  EXPECT_LT(elapsed, 20000u);
  EXPECT_FALSE(popupSeen);
  const std::vector<CShellNotice> notices = requests.Notices();
  ASSERT_EQ(1u, notices.size());
  EXPECT_STREQ("Broken image link", notices[0].title);
  DestroySnapshotClient(objSettings.m_pHtmlRenderer);
  objSettings.m_pHtmlRenderer = NULL;
}
