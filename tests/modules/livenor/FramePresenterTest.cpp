/*
 * Checks how finished frames reach an overlay surface, using a presenter that writes to memory
 * instead of a screen. The first test follows one presenter from before its set-up to the loss of
 * its surface; the second drives RecreateLostOverlay with invented tick counts, the caller's last
 * value carrying the time of the failed attempt between calls. The third is a table of driver
 * capabilities for OverlayCapsFit.
 */
#include "modules/livenor/FramePresenter.h"

#include <gtest/gtest.h>

#include "modules/livenor/MemoryPresenter.h"
#include "modules/livenor/OverlayCaps.h"

namespace {

// A memory presenter whose set-up can be made to fail.
class CFlakyPresenter : public CMemoryPresenter {
 public:
  int CreateOverlay(const CLivenorState& state) override {
    // Counted before the failure is decided, so failed set-ups are included.
    ++attempts;
    if (failing) return -1;
    return CMemoryPresenter::CreateOverlay(state);
  }
  int attempts = 0;
  int failing = 0;
};

TEST(FramePresenter, MemoryPresenterShowsFramesInItsFormatAtItsPitch) {
  CLivenorState state;
  state.options.frameWidth = 4;
  state.options.frameHeight = 2;
  ASSERT_EQ(1, state.AllocateFrame());
  for (int i = 0; i < 8; ++i) state.frame[i] = 0xFF0000;
  CMemoryPresenter presenter(kFormatRgb565, 3);
  // Without a set-up there is no surface, which is reported the same way as a lost one.
  EXPECT_EQ(kPresentLost, presenter.PresentFrame(state));
  ASSERT_EQ(0, presenter.CreateOverlay(state));
  // Four pixels of two bytes plus three spare bytes.
  EXPECT_EQ(11, presenter.m_pitch);
  EXPECT_EQ(kPresentShown, presenter.PresentFrame(state));
  EXPECT_EQ(0xF8, presenter.m_surface[11 + 7]);  // the last pixel of row 1, high byte
  EXPECT_EQ(0, presenter.m_surface[11 + 8]);     // the row's spare bytes
  presenter.LoseSurface();
  EXPECT_EQ(kPresentLost, presenter.PresentFrame(state));
  // Neither of the two lost presentations counts as a frame.
  EXPECT_EQ(1, presenter.m_frames);
}

TEST(FramePresenter, LostOverlayIsSetUpAgainAtMostOnceInTenSeconds) {
  CLivenorState state;
  state.options.frameWidth = 8;
  state.options.frameHeight = 4;
  ASSERT_EQ(1, state.AllocateFrame());
  CFlakyPresenter presenter;
  presenter.failing = 1;
  DWORD last = 0;
  // A failing set-up is tried at 1000, then not again until more than
  // 10000 ms have passed.
  struct Step {
    DWORD now;
    int attempts;
  } steps[] = {{1000, 1}, {1001, 1}, {6000, 1}, {11000, 1}, {11001, 2}, {15000, 2}, {21002, 3}};
  // At 11000 exactly 10000 ms have passed, which is not yet enough; 11001 tries again and becomes
  // the new start, so the next attempt comes at 21002.
  for (const Step& step : steps) {
    EXPECT_EQ(0, RecreateLostOverlay(&presenter, state, step.now, &last));
    EXPECT_EQ(step.attempts, presenter.attempts) << "at " << step.now;
  }
  // Success clears the note, so the next loss is handled at once.
  presenter.failing = 0;
  EXPECT_EQ(1, RecreateLostOverlay(&presenter, state, 40000, &last));
  EXPECT_EQ(0u, last);
  EXPECT_EQ(1, RecreateLostOverlay(&presenter, state, 40001, &last));
  // The tick count wrapping round does not block the next attempt.
  presenter.failing = 1;
  // Unsigned subtraction carries across the wrap: 0x2000 - 0xFFFFF000 is 0x3000, or 12288 ms,
  // while 0x100 below gives 0x1100, only 4352 ms.
  last = 0xFFFFF000;
  EXPECT_EQ(0, RecreateLostOverlay(&presenter, state, 0x2000, &last));
  EXPECT_EQ(0x2000u, last);
  presenter.attempts = 0;
  last = 0xFFFFF000;
  RecreateLostOverlay(&presenter, state, 0x100, &last);
  EXPECT_EQ(0, presenter.attempts);
}

TEST(OverlayCaps, TheDriverMustOfferEveryPieceOfTheOverlay) {
  // Stretch factors are in thousandths, so 500 to 4000 means half to four times the size.
  const COverlayCaps good = {1, 1, 500, 4000, 0, 0, 1};
  struct Case {
    COverlayCaps caps;
    int screen, frame, fits;
  } cases[] = {
      {good, 1024, 640, 1},
      {{0, 1, 500, 4000, 0, 0, 1}, 1024, 640, 0},
      {{1, 0, 500, 4000, 0, 0, 1}, 1024, 640, 0},
      {{1, 1, 500, 4000, 0, 0, 0}, 1024, 640, 0},
      {{1, 1, 1601, 4000, 0, 0, 1}, 1024, 640, 0},  // 1024 * 1000 / 640 = 1600
      {{1, 1, 1600, 1600, 0, 0, 1}, 1024, 640, 1},
      {{1, 1, 500, 1599, 0, 0, 1}, 1024, 640, 0},
      {{1, 1, 500, 4000, 3, 0, 1}, 1024, 640, 0},
      {{1, 1, 500, 4000, 8, 0, 1}, 1024, 640, 1},
      {{1, 1, 500, 4000, 0, 3, 1}, 1024, 640, 0},
      {{1, 1, 500, 4000, 0, 16, 1}, 1024, 640, 1},
      {good, 1024, 0, 0},
  };
  // Among the rows, alignments of 0, 8 and 16 fit but 3 does not, and a frame width of 0 is
  // refused rather than divided by.
  for (const Case& c : cases) {
    EXPECT_EQ(c.fits, OverlayCapsFit(c.caps, c.screen, c.frame))
        << c.caps.overlay << c.caps.stretch << c.caps.destinationKey << " " << c.caps.minStretch
        << "-" << c.caps.maxStretch << " align " << c.caps.alignDest << "/" << c.caps.alignSource;
  }
}

}  // namespace
