// A presenter that keeps the frames in memory: a surface of the frame's
// size in one of the overlay formats, with a row pitch of its own, and a
// count of the frames shown. The test build of the module shows its frames
// here instead of through DirectDraw.
#ifndef MODULES_LIVENOR_MEMORYPRESENTER_H
#define MODULES_LIVENOR_MEMORYPRESENTER_H

#include <vector>

#include "modules/livenor/FramePresenter.h"
#include "modules/livenor/FrameUpload.h"

class CMemoryPresenter : public IFramePresenter {
 public:
  explicit CMemoryPresenter(int format = kFormatRgb32, int extraPitch = 0);
  virtual ~CMemoryPresenter() {}

  int CreateOverlay(const CLivenorState& state) override;
  void DestroyOverlay() override;
  int PresentFrame(const CLivenorState& state) override;

  // A surface that reports itself lost until the next CreateOverlay.
  void LoseSurface() { m_lost = 1; }

  int m_format;
  int m_extraPitch;
  int m_width;
  int m_height;
  int m_pitch;
  int m_created;
  int m_lost;
  long m_frames;
  long m_creations;
  std::vector<BYTE> m_surface;
};

#endif  // MODULES_LIVENOR_MEMORYPRESENTER_H
