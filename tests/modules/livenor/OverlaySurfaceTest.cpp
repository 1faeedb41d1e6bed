/*
 * Drives COverlaySurface against an in-memory device, so that format choice, set-up failures and
 * presenting can be checked without overlay hardware. The fixture supplies a red 320x200 frame and
 * a 1024x768 screen. CreateOverlay opens the device, tries formats, uploads the frame and shows
 * the overlay; PresentFrame then writes the back buffer and flips. Error texts land in the global
 * g_errors, which has to be cleared before each check that counts them.
 */
#include "modules/livenor/OverlaySurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/livenor/FrameUpload.h"

namespace {

std::vector<std::string> g_errors;
void CatchError(const char* text) { g_errors.push_back(text); }

// A DirectDraw driver in memory: each step can be made to fail, the
// overlay formats it accepts are chosen, and every call is logged.
class CFakeDevice : public IOverlayDevice {
 public:
  int Open() override {
    log.push_back("open");
    opened = openWorks;
    return openWorks;
  }
  int GetCaps(COverlayCaps* c) override {
    *c = caps;
    return 1;
  }
  int CreateOverlaySurface(int format, int width, int height) override {
    // Logged before the format is judged, so the log also holds the refused formats in the order
    // they were tried.
    log.push_back(OverlayFormatName(format));
    // One bit per format number; the default 0x3F accepts formats 0 to 5.
    if (!(accepted & (1 << format))) return 0;
    this->format = format;
    this->width = width;
    this->height = height;
    front.assign((size_t)Pitch() * height, 0);
    back = front;
    return 1;
  }
  int AttachBackBuffer() override {
    hasBack = attachWorks;
    return attachWorks;
  }
  int Lock(int surface, CSurfaceLock* lock) override {
    std::vector<BYTE>& memory = surface == kOverlayBack ? back : front;
    // The buffers are empty before creation and after Close, and locking then fails.
    if (memory.empty()) return 0;
    *lock = {memory.data(), Pitch(), width, height, format};
    return 1;
  }
  void Unlock(int) override {}
  DWORD PrimaryPixelValue(DWORD colour) override {
    keyAsked = colour;
    // A fixed value unlike any colour passed in, so a test can tell that Show received the
    // converted key and not the raw one.
    return 0xBEEF;
  }
  int Show(const RECT& s, const RECT& d, DWORD k) override {
    source = s;
    destination = d;
    key = k;
    return showWorks;
  }
  int HasSurfaces() override { return opened && !front.empty() && hasBack; }
  int PrimaryLost() override { return lost; }
  int Flip() override {
    // Counts attempts, failed ones included; the buffers change places only when the flip works.
    ++flips;
    if (flipWorks) front.swap(back);
    return flipWorks;
  }
  void Close() override {
    log.push_back("close");
    opened = 0;
    hasBack = 0;
    front.clear();
    back.clear();
  }
  // The 8 spare bytes make a row longer than its pixels, so an upload has to step by the pitch. At
  // four bytes a pixel, 320 pixels give 1288.
  int Pitch() const { return width * OverlayFormatBytes(format) + 8; }

  int openWorks = 1, attachWorks = 1, showWorks = 1, flipWorks = 1, lost = 0;
  int accepted = 0x3F;
  COverlayCaps caps = {1, 1, 100, 10000, 0, 0, 1};
  int opened = 0, hasBack = 0, format = -1, width = 0, height = 0, flips = 0;
  DWORD keyAsked = 0, key = 0;
  RECT source = {0, 0, 0, 0}, destination = {0, 0, 0, 0};
  std::vector<BYTE> front, back;
  std::vector<std::string> log;
};

class OverlaySurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_errors.clear();
    // The size is set before AllocateFrame, because the loop below fills 320 * 200 pixels of the
    // frame it provides.
    state.options.frameWidth = 320;
    state.options.frameHeight = 200;
    ASSERT_EQ(1, state.AllocateFrame());
    for (int i = 0; i < 320 * 200; ++i) state.frame[i] = 0xFF0000;
    surface.SetScreenSize(1024, 768);
  }
  CLivenorState state;
  CFakeDevice device;
  // Declared after the device it points to, so it is destroyed first.
  COverlaySurface surface{&device, CatchError};
};

TEST_F(OverlaySurfaceTest, DriverTakingOnlyYuy2GetsItAfterTheOtherFormats) {
  device.accepted = 1 << kFormatYuy2;
  ASSERT_EQ(0, surface.CreateOverlay(state));
  EXPECT_EQ(kFormatYuy2, surface.Format());
  EXPECT_EQ((std::vector<std::string>{"open", "RGB32", "RGB24", "RGB565", "RGB555", "UYVY", "YUY2"}),
            device.log);
  EXPECT_TRUE(g_errors.empty());
  // Shown over the whole screen, keyed to the key colour as the primary
  // surface stores it, with the current frame already uploaded.
  EXPECT_EQ(0x100008u, device.keyAsked);
  EXPECT_EQ(0xBEEFu, device.key);
  EXPECT_EQ(320, device.source.right);
  EXPECT_EQ(200, device.source.bottom);
  EXPECT_EQ(1024, device.destination.right);
  EXPECT_EQ(768, device.destination.bottom);
  // YUY2 stores two pixels as Y, U, Y, V, with 128 as neutral chroma. Red lies below it in U and
  // above it in V.
  EXPECT_LT(device.front[1], 128);  // U of red
  EXPECT_GT(device.front[3], 128);  // V of red
}

TEST_F(OverlaySurfaceTest, EachSetUpFailureHasItsOneMessage) {
  // Each case spoils one step of a device that otherwise works. DirectDraw gives stretch factors
  // in thousandths, so 320 to 1024 pixels needs 3200, over the limit of 3000; and 320 is no
  // multiple of 7, which breaks the source alignment.
  struct Case {
    const char* what;
    void (*spoil)(CFakeDevice*);
    const char* text;
  } cases[] = {
      {"open", [](CFakeDevice* d) { d->openWorks = 0; }, kOverlayInitFailed},
      {"no overlay", [](CFakeDevice* d) { d->caps.overlay = 0; }, kOverlayNoHardware},
      {"no stretch", [](CFakeDevice* d) { d->caps.stretch = 0; }, kOverlayNoHardware},
      {"stretch limit", [](CFakeDevice* d) { d->caps.maxStretch = 3000; }, kOverlayNoHardware},
      {"source alignment", [](CFakeDevice* d) { d->caps.alignSource = 7; }, kOverlayNoHardware},
      {"no destination key", [](CFakeDevice* d) { d->caps.destinationKey = 0; }, kOverlayNoHardware},
      {"no format", [](CFakeDevice* d) { d->accepted = 0; }, kOverlayCreateFailed},
      {"no back buffer", [](CFakeDevice* d) { d->attachWorks = 0; }, kOverlayCreateFailed},
      {"not shown", [](CFakeDevice* d) { d->showWorks = 0; }, kOverlayShowFailed},
  };
  for (const Case& c : cases) {
    CFakeDevice fake;
    c.spoil(&fake);
    COverlaySurface overlay(&fake, CatchError);
    overlay.SetScreenSize(1024, 768);
    g_errors.clear();
    EXPECT_EQ(-1, overlay.CreateOverlay(state)) << c.what;
    // Comparing the whole vector also rules out a second message from the clean-up.
    EXPECT_EQ(std::vector<std::string>{c.text}, g_errors) << c.what;
    EXPECT_FALSE(fake.opened) << c.what << ": everything is released again";
    EXPECT_EQ(-1, overlay.Format());
  }
}

TEST_F(OverlaySurfaceTest, PresentingUploadsToTheBackBufferAndFlips) {
  // No surfaces exist before CreateOverlay, and that is reported as lost.
  EXPECT_EQ(kPresentLost, surface.PresentFrame(state));
  ASSERT_EQ(0, surface.CreateOverlay(state));
  EXPECT_EQ(kFormatRgb32, surface.Format());
  for (int i = 0; i < 320 * 200; ++i) state.frame[i] = 0x123456;
  EXPECT_EQ(kPresentShown, surface.PresentFrame(state));
  // 0x123456 lies in memory as 56 34 12 00, so byte 0 is blue and byte 2 is red.
  EXPECT_EQ(0x56, device.front[0]);  // the back buffer became the front
  EXPECT_EQ(0x12, device.front[2]);
  device.flipWorks = 0;
  EXPECT_EQ(kPresentFlipFailed, surface.PresentFrame(state));
  device.flipWorks = 1;
  device.lost = 1;
  EXPECT_EQ(kPresentLost, surface.PresentFrame(state));
  // The shown frame and the failed flip make two; a lost primary is noticed before flipping.
  EXPECT_EQ(2, device.flips);
  surface.DestroyOverlay();
  EXPECT_EQ("close", device.log.back());
  EXPECT_EQ(kPresentLost, surface.PresentFrame(state));
}

}  // namespace
