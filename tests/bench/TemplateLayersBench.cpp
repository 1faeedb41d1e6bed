// Template layers benchmark: ten active templates of the stand-in renderer
// composed over a 1920x1080 wallpaper, beside the least any composition of
// them has to do, timed in the same run: load and free the renderer module
// ten times and read the template files fifty times. Best of five each;
// prints the times and their ratio, judges nothing.
//   template_layers_bench   (from its build folder, beside "Template\")
#include <stdio.h>

#include <chrono>
#include <string>

#include "engine/AppSettings.h"
#include "engine/TemplateLayers.h"
#include "support/FileOps.h"
#include "support/UserData.h"

namespace {

typedef std::chrono::steady_clock Clock;
const int kTemplates = 10;
const char kRenderer[] = "dk_standin_renderer.dll";

std::string TemplateFolder() { return std::string(GetProgramFolder()) + "Template\\"; }
std::string TemplateName(int i) { return "LayersBench" + std::to_string(i); }
std::string TemplatePath(int i) { return TemplateFolder() + TemplateName(i) + ".wpt"; }

// A renderer template that paints one block, with a page of comment text
// as real templates carry.
bool WriteTemplates() {
  for (int i = 0; i < kTemplates; ++i) {
    std::string text = "$=<RENDER:" + std::string(kRenderer) + ">LO!\nID:(bench" +
                       std::to_string(i) + ")\nPAINT:(" + std::to_string(20 + 40 * i) +
                       ",40,200,30,30)\n";
    while (text.size() < 4096) text += "A line describing what the template shows.\n";
    FILE* file = fopen(TemplatePath(i).c_str(), "wb");
    if (file == NULL) return false;
    const bool whole = fwrite(text.data(), 1, text.size(), file) == text.size();
    if (fclose(file) != 0 || !whole) return false;
  }
  return true;
}

void RemoveTemplates() {
  for (int i = 0; i < kTemplates; ++i) DeleteFileA(TemplatePath(i).c_str());
}

HBITMAP MakeWallpaper() {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 1920;
  info.bmiHeader.biHeight = 1080;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = NULL;
  return CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
}

template <class Work>
double BestOfFive(Work work) {
  double best = -1;
  for (int run = 0; run < 5; ++run) {
    const Clock::time_point start = Clock::now();
    work();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (best < 0 || ms < best) best = ms;
  }
  return best;
}

}  // namespace

int main() {
  SetEnvironmentVariableA("DK_RENDER_LOG", NULL);
  const std::string renderer = TemplateFolder() + kRenderer;
  if (GetFileAttributesA(renderer.c_str()) == INVALID_FILE_ATTRIBUTES) {
    fprintf(stderr, "template_layers_bench: no %s\n", renderer.c_str());
    return 1;
  }
  if (!WriteTemplates()) {
    fprintf(stderr, "template_layers_bench: cannot write into %s\n", TemplateFolder().c_str());
    RemoveTemplates();
    return 1;
  }
  objSettings.m_activeTemplates.RemoveAll();
  for (int i = 0; i < kTemplates; ++i) objSettings.m_activeTemplates.Add(TemplateName(i).c_str());
  objSettings.m_privacyState = 0;
  objSettings.m_changeInLowP = 0;

  HBITMAP wallpaper = MakeWallpaper();
  const double compose = BestOfFive([&wallpaper] { ComposeTemplateLayers(&wallpaper, 0); });
  const double reference = BestOfFive([&renderer] {
    for (int i = 0; i < kTemplates; ++i) FreeLibrary(LoadLibraryA(renderer.c_str()));
    CString text;
    for (int read = 0; read < 5 * kTemplates; ++read) {
      ReadFileToString(TemplatePath(read % kTemplates).c_str(), text);
    }
  });
  DeleteObject(wallpaper);
  RemoveTemplates();

  printf("%d templates over 1920x1080, best of 5\n", kTemplates);
  printf("ComposeTemplateLayers                     : %8.2f ms\n", compose);
  printf("10 module loads and frees + 50 file reads : %8.2f ms\n", reference);
  printf("ratio                                     : %8.2f\n",
         reference > 0.001 ? compose / reference : 0.0);
  return 0;
}
