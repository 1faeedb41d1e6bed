// Helpers of the theme-store tests: building stores entry by entry, a
// scripted and a seeded random source, and the tray hooks recorded.
#ifndef TESTS_ENGINE_THEMESTOREFIXTURE_H
#define TESTS_ENGINE_THEMESTOREFIXTURE_H

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "engine/ThemeList.h"
#include "engine/ThemeShellHooks.h"

// Random numbers for the store, taken from a script: each draw takes the
// next value (the low end of the range when the script is used up). A value
// outside the range asked for fails the test.
struct ScriptedRandom {
  static std::deque<int>& Script() {
    static std::deque<int> script;
    return script;
  }
  static std::vector<std::pair<int, int>>& Ranges() {
    static std::vector<std::pair<int, int>> ranges;
    return ranges;
  }
  static void Set(std::initializer_list<int> values) {
    Script().assign(values.begin(), values.end());
    Ranges().clear();
  }
  static int Draw(int a, int b) {
    Ranges().push_back(std::make_pair(a, b));
    if (Script().empty()) return a;
    const int value = Script().front();
    Script().pop_front();
    EXPECT_GE(value, a) << "scripted draw below the range " << a << ".." << b;
    EXPECT_LE(value, b) << "scripted draw above the range " << a << ".." << b;
    return value;
  }
};

// A reproducible generator for runs of many draws.
struct SeededRandom {
  static std::mt19937& Engine() {
    static std::mt19937 engine(1);
    return engine;
  }
  static void Seed(unsigned seed) { Engine().seed(seed); }
  static int Draw(int a, int b) {
    if (b < a) return a;
    return std::uniform_int_distribution<int>(a, b)(Engine());
  }
};

// The options of a test store, kept by the fixture.
struct TestThemeOptions {
  DWORD lastWallpaperNumber = 0;
  DWORD treatUnweightedRight = 1;
  DWORD themeSyncCount = 0;
  DWORD themeSyncRemoveBroken = 1;
  DWORD loadDirsRecursively = 1;
  DWORD appStarts = 1;

  void Apply(CThemeList& store, int (*random)(int, int)) {
    CThemeOptions options;
    options.lastWallpaperNumber = &lastWallpaperNumber;
    options.treatUnweightedRight = &treatUnweightedRight;
    options.themeSyncCount = &themeSyncCount;
    options.themeSyncRemoveBroken = &themeSyncRemoveBroken;
    options.loadDirsRecursively = &loadDirsRecursively;
    options.appStarts = &appStarts;
    options.randomInRange = random;
    store.SetOptions(options);
  }
};

inline int AddTheme(CThemeList& store, const char* title, int active, int weight, int mode = 3) {
  CWallpaperEntry* theme = new CWallpaperEntry;
  theme->m_sName = title;
  theme->m_nKind = kEntryTheme;
  theme->m_nFlag = active;
  theme->m_nWeightOrTheme = weight;
  theme->m_nDisplayMode = mode;
  return store.AddEntry(theme);
}

inline int AddImage(CThemeList& store, int theme, const char* name, int excluded = 0,
                    int mode = -1) {
  CWallpaperEntry* image = new CWallpaperEntry;
  image->m_sName = name;
  image->m_nKind = kEntryImage;
  image->m_nFlag = excluded;
  image->m_nWeightOrTheme = theme;
  image->m_nDisplayMode = mode;
  return store.AddEntry(image);
}

// The names of the images at the rotation positions, in order.
inline std::vector<std::string> PositionNames(const CThemeList& store) {
  std::vector<std::string> names;
  for (int p = 0; p < store.m_aPositions.GetSize(); ++p) {
    const CWallpaperEntry* entry = store.GetEntry((int)store.m_aPositions[p]);
    names.push_back(entry ? (const char*)entry->m_sName : "<null>");
  }
  return names;
}

// The name of the image at a rotation position ("" for none).
inline std::string NameAt(const CThemeList& store, int position) {
  const CWallpaperEntry* entry = store.GetEntry(store.GetEntryAtPosition(position));
  return entry ? (const char*)entry->m_sName : "";
}

// Records every call of the tray and themes-window hooks while it lives.
struct RecordedShellHooks {
  static std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
  }
  static int& WeightTotal() {
    static int total = 0;
    return total;
  }
  RecordedShellHooks() {
    Calls().clear();
    WeightTotal() = 0;
    CThemeShellHooks& hooks = GetThemeShellHooks();
    hooks.showBusyTrayIcon = [](int icon) { Calls().push_back("busy " + std::to_string(icon)); };
    hooks.showIdleTrayIcon = []() { Calls().push_back("idle"); };
    hooks.setTrayTip = [](const char* text) { Calls().push_back(std::string("tip ") + text); };
    hooks.addToActiveWeightTotal = [](int delta) { WeightTotal() += delta; };
  }
  ~RecordedShellHooks() { GetThemeShellHooks() = CThemeShellHooks(); }
};

#endif  // TESTS_ENGINE_THEMESTOREFIXTURE_H
