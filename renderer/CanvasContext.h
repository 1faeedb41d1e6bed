// The canvas of a render pass selected into a memory context of its own
// while one element draws on it.
#include "renderer/Elements.h"

#ifndef RENDERER_CANVASCONTEXT_H
#define RENDERER_CANVASCONTEXT_H

class CCanvasContext {
 public:
  // kind and number name the element in the report when the context
  // cannot be made or the canvas cannot be selected; dc is then null.
  CCanvasContext(const CRenderPass& pass, const char* kind, int number);
  // Puts the canvas back out of the context and deletes it.
  ~CCanvasContext();
  CCanvasContext(const CCanvasContext&) = delete;
  CCanvasContext& operator=(const CCanvasContext&) = delete;

  HDC dc;

 private:
  HGDIOBJ m_old;
};

#endif  // RENDERER_CANVASCONTEXT_H
