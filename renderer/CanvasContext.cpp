/*
 * Keeps a render pass's canvas selected in a memory context for the object's lifetime; dc is set
 * only after both steps succeed, so the destructor undoes nothing that was not done.
 */
#include "renderer/CanvasContext.h"

#include "renderer/RenderReport.h"

CCanvasContext::CCanvasContext(const CRenderPass& pass, const char* kind, int number)
    : dc(NULL), m_old(NULL) {
  HDC made = CreateCompatibleDC(pass.display);
  if (made == NULL) {
    ReportElement(kind, number, "no working context: skipped");
    return;
  }
  m_old = SelectObject(made, pass.canvas);
  if (m_old == NULL) {
    ReportElement(kind, number, "the canvas cannot be selected: skipped");
    DeleteDC(made);
    return;
  }
  dc = made;
}

CCanvasContext::~CCanvasContext() {
  if (dc == NULL) return;
  // The old object goes back first: a bitmap can be selected into only one context at a time, and
  // the next element needs the canvas.
  SelectObject(dc, m_old);
  DeleteDC(dc);
}
