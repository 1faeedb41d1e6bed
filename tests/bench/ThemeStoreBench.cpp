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
#include "support/TextBetween.h"
#include "support/XmlStore.h"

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

// The best time of loading a themes file of the given number of themes
// with two images each: the look-up of each theme must not start over.
double MeasureManyThemes(int themes, const std::string& folder) {
  const std::string path = folder + "/dk_bench_many_themes_" + std::to_string(themes) + ".xml";
  {
    CThemeList source;
    for (int t = 0; t < themes; ++t) {
      CWallpaperEntry* theme = new CWallpaperEntry;
      theme->m_sName.Format("Theme %d", t);
      theme->m_nFlag = 1;
      theme->m_nWeightOrTheme = 1;
      const int index = source.AddEntry(theme);
      for (int i = 0; i < 2; ++i) {
        CWallpaperEntry* image = new CWallpaperEntry;
        image->m_sName.Format("C:\\Pictures\\t%d\\%d.jpg", t, i);
        image->m_nKind = kEntryImage;
        image->m_nWeightOrTheme = index;
        source.AddEntry(image);
      }
    }
    source.RebuildRotation("", FALSE);
    source.SaveThemes(path.c_str());
  }
  CThemeList store;
  const double best = BestMilliseconds([&] { store.LoadThemes(path.c_str()); }, 3);
  remove(path.c_str());
  return best;
}

// A walk with ScanTextBetween over every marker of a text of the given
// number of "<i>n</i>" items.
double MeasureTextWalk(int markers, int* found) {
  CString text;
  for (int i = 0; i < markers; ++i) {
    char item[32];
    snprintf(item, sizeof(item), "<i>%d</i> ", i);
    text += item;
  }
  *found = 0;
  return BestMilliseconds([&] {
    int count = 0;
    for (int position = 0; position >= 0 && position < text.GetLength();) {
      const CString value = ScanTextBetween("<i>", "</i>", text, 0, position);
      if (position >= 0) ++count;
    }
    *found = count;
  }, 3);
}

// Reading a numbered list of the given number of entries, as the
// configuration file keeps its lists ("dkrm-custIcon0", ...), from a
// document that holds other values too.
double MeasureNumberedList(int entries, int* read) {
  CXmlStore store("");
  for (int i = 0; i < 50; ++i) store.PutValue(("dkrm-option" + std::to_string(i)).c_str(), "1");
  for (int i = 0; i < entries; ++i)
    store.PutValue(("dkrm-custIcon" + std::to_string(i)).c_str(),
                   ("C:\\Icons\\icon_" + std::to_string(i) + ".ico").c_str());
  CXmlStore document(store.GetXmlText());
  *read = 0;
  return BestMilliseconds([&] {
    CStringArray list;
    document.GetNumberedValues("dkrm-custIcon", list);
    *read = (int)list.GetSize();
  }, 3);
}

// "x.xx" or "-" when the reference is too small to divide by.
std::string Ratio(double value, double reference) {
  if (!(reference > 0.001)) return "-";
  char text[32];
  snprintf(text, sizeof(text), "%.2f", value / reference);
  return text;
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
  printf("\n\n");

  // The ratios the store is held to: load and save within 5 times the raw
  // read and write of the same bytes, and 10 times the images in at most
  // 11 times the time.
  for (const Figures& f : all)
    printf("%d images: load / raw read %s, save / raw write %s (targets at most 5)\n", f.images,
           Ratio(f.load, f.rawRead).c_str(), Ratio(f.save, f.rawWrite).c_str());
  printf("10x the images: load %sx, save %sx the time (target at most 11)\n",
         Ratio(all.back().load, all.front().load).c_str(),
         Ratio(all.back().save, all.front().save).c_str());

  // Growth checks of the look-ups that walk a text.
  const double fewThemes = MeasureManyThemes(800, folder);
  const double manyThemes = MeasureManyThemes(8000, folder);
  printf("\nload of 800 themes %.2f ms, of 8000 themes %.2f ms: %sx (target at most 11)\n",
         fewThemes, manyThemes, Ratio(manyThemes, fewThemes).c_str());
  int fewFound = 0, manyFound = 0;
  const double fewMarkers = MeasureTextWalk(16000, &fewFound);
  const double manyMarkers = MeasureTextWalk(160000, &manyFound);
  printf("walk over %d markers %.2f ms, over %d markers %.2f ms: %sx (target at most 11)\n",
         fewFound, fewMarkers, manyFound, manyMarkers, Ratio(manyMarkers, fewMarkers).c_str());
  int fewEntries = 0, manyEntries = 0;
  const double fewList = MeasureNumberedList(2000, &fewEntries);
  const double manyList = MeasureNumberedList(20000, &manyEntries);
  printf("numbered list of %d entries %.2f ms, of %d entries %.2f ms: %sx (target at most 11)\n",
         fewEntries, fewList, manyEntries, manyList, Ratio(manyList, fewList).c_str());
  return 0;
}
