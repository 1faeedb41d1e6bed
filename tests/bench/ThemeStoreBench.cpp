// Times the theme store on large collections: loading and saving the
// themes file, rebuilding the rotation tables and random choices, beside
// reading and writing the same file as raw bytes in the same run.
//
//   theme_store_bench [folder]
//
// The themes files are written to the folder given (the system's temporary
// folder by default) and removed afterwards. Figures are the best of a few
// runs, in milliseconds; they are printed, never checked.
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/ThemeList.h"
#include "support/FileOps.h"

namespace {

const int kThemes = 20;
const int kChoices = 10000;
const int kRuns = 5;

double BestMilliseconds(const std::function<void()>& work, int runs = kRuns) {
  double best = 1e300;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    best = std::min(best, spent.count());
  }
  return best;
}

// A store of images spread over kThemes themes of equal weight; one image
// in twenty is excluded from the random choice.
void FillStore(CThemeList& store, int images) {
  std::vector<int> themes;
  for (int t = 0; t < kThemes; ++t) {
    CWallpaperEntry* theme = new CWallpaperEntry;
    char title[32];
    snprintf(title, sizeof(title), "Theme %02d", t);
    theme->m_sName = title;
    theme->m_nFlag = 1;
    theme->m_nWeightOrTheme = 100 / kThemes;
    theme->m_nDisplayMode = 3;
    themes.push_back(store.AddEntry(theme));
  }
  for (int i = 0; i < images; ++i) {
    CWallpaperEntry* image = new CWallpaperEntry;
    char name[96];
    snprintf(name, sizeof(name), "C:\\Pictures\\Collection %02d\\Holidays & trips\\image_%06d.jpg",
             i % kThemes, i);
    image->m_sName = name;
    image->m_nKind = kEntryImage;
    image->m_nFlag = (i / kThemes) % 20 == 7;
    image->m_nWeightOrTheme = themes[i % kThemes];
    store.AddEntry(image);
  }
}

struct Figures {
  int images;
  long bytes;
  double load, save, rawRead, rawWrite, rebuild, choices;
};

Figures Measure(int images, const std::string& folder) {
  Figures figures = {};
  figures.images = images;
  const std::string path = folder + "/dk_bench_themes_" + std::to_string(images) + ".xml";
  const std::string copy = path + ".raw";
  {
    CThemeList source;
    FillStore(source, images);
    source.RebuildRotation("", FALSE);
    source.SaveThemes(path.c_str());
  }
  figures.bytes = GetFileLength(path.c_str());

  CThemeList store;
  figures.load = BestMilliseconds([&] { store.LoadThemes(path.c_str()); });
  figures.save = BestMilliseconds([&] { store.SaveThemes(path.c_str()); });
  CString bytes;
  figures.rawRead = BestMilliseconds([&] { ReadFileToString(path.c_str(), bytes); });
  figures.rawWrite = BestMilliseconds([&] {
    FILE* file = fopen(copy.c_str(), "wb");
    if (!file) return;
    fwrite((const char*)bytes, 1, bytes.GetLength(), file);
    fclose(file);
  });
  figures.rebuild = BestMilliseconds([&] { store.RebuildRotation("", FALSE); });
  int chosen = 0;
  figures.choices = BestMilliseconds([&] {
    for (int i = 0; i < kChoices; ++i) chosen += store.ChooseNextImage(0) >= 0;
  });
  if (chosen != kRuns * kChoices) printf("warning: %d of %d choices found nothing\n", kRuns * kChoices - chosen, kRuns * kChoices);
  remove(path.c_str());
  remove(copy.c_str());
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code error;
  std::string folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path(error).string();
  if (folder.empty()) folder = ".";

  printf("Theme store, %d themes; best of %d runs, milliseconds\n", kThemes, kRuns);
  printf("Reference: the same themes file read and written as raw bytes.\n\n");
  std::vector<Figures> all;
  for (int images : {10000, 100000}) all.push_back(Measure(images, folder));

  printf("%-34s", "images");
  for (const Figures& f : all) printf("%14d", f.images);
  printf("%12s\n", "ratio");
  auto row = [&](const char* label, double Figures::*field) {
    printf("%-34s", label);
    for (const Figures& f : all) printf("%14.2f", f.*field);
    const double first = all.front().*field;
    if (first > 0) {
      printf("%11.1fx\n", all.back().*field / first);
    } else {
      printf("%12s\n", "-");
    }
  };
  printf("%-34s", "file size, bytes");
  for (const Figures& f : all) printf("%14ld", f.bytes);
  printf("%11.1fx\n", (double)all.back().bytes / (double)all.front().bytes);
  row("load (LoadThemes)", &Figures::load);
  row("  reference: raw read", &Figures::rawRead);
  row("save (SaveThemes)", &Figures::save);
  row("  reference: raw write", &Figures::rawWrite);
  row("rebuild (RebuildRotation)", &Figures::rebuild);
  row("10000 random choices", &Figures::choices);
  printf("%-34s", "one random choice, microseconds");
  for (const Figures& f : all) printf("%14.3f", f.choices * 1000.0 / kChoices);
  printf("\n");
  return 0;
}
