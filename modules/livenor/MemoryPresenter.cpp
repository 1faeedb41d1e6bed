/*
 * Copies frames into a plain memory surface. CreateOverlay has to succeed before PresentFrame
 * shows anything, and once the surface is lost only another CreateOverlay makes presenting work
 * again.
 */
#include "modules/livenor/MemoryPresenter.h"

CMemoryPresenter::CMemoryPresenter(int format, int extraPitch)
    : m_format(format),
      m_extraPitch(extraPitch),
      m_width(0),
      m_height(0),
      m_pitch(0),
      m_created(0),
      m_lost(0),
      m_frames(0),
      m_creations(0) {}

int CMemoryPresenter::CreateOverlay(const CLivenorState& state) {
  if (state.frame == NULL) return -1;
  m_width = state.frameWidth;
  m_height = state.frameHeight;
  // In bytes, not pixels: 320 pixels of 4 bytes with 16 extra bytes make a pitch of 1296.
  m_pitch = m_width * OverlayFormatBytes(m_format) + m_extraPitch;
  m_surface.assign((size_t)m_pitch * m_height, 0);
  // This first upload fills the surface but is not counted in m_frames.
  UploadFrame(state.frame, state.frameWidth, state.frameHeight, m_surface.data(), m_pitch, m_width,
              m_height, m_format);
  m_created = 1;
  m_lost = 0;
  ++m_creations;
  return 0;
}

void CMemoryPresenter::DestroyOverlay() {
  m_created = 0;
  m_surface.clear();
}

int CMemoryPresenter::PresentFrame(const CLivenorState& state) {
  if (!m_created || m_lost || state.frame == NULL) return kPresentLost;
  UploadFrame(state.frame, state.frameWidth, state.frameHeight, m_surface.data(), m_pitch, m_width,
              m_height, m_format);
  ++m_frames;
  return kPresentShown;
}
