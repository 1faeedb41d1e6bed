#include "renderer/RenderReport.h"

#include "support/TextHelpers.h"

#ifdef _WIN32
#include "support/FileOps.h"
#endif

namespace {

// One render runs at a time on the generating thread; the text lives only
// from one call's start to its end.
CString& ReportText() {
  static CString text;
  return text;
}

// Reports of a pathological script stay readable.
const int kMaxReportLength = 64 * 1024;

}  // namespace

void ResetRenderReport() { ReportText().Empty(); }

void ReportElement(const char* kind, int number, const char* reason) {
  CString& text = ReportText();
  if (text.GetLength() > kMaxReportLength) return;
  text += FormatString("%s element %i: %s\n", kind != NULL ? kind : "script", number,
                       reason != NULL ? reason : "");
}

#ifdef _WIN32

void PublishRenderReport() {
  const CString& text = ReportText();
  if (!text.IsEmpty()) OutputDebugStringA("Paintrix: " + text);
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("DK_PAINTRIX_REPORT", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  WriteStringToFile(path, text);
}

#endif
