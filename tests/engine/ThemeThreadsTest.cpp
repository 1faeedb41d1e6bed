// The theme store shared by threads: two threads choose wallpapers while a
// third edits the store and rebuilds its tables.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "tests/engine/ThemeStoreFixture.h"

namespace {

const int kThemes = 6;
const int kImagesPerTheme = 40;
const int kMaxEntries = kThemes * (kImagesPerTheme + 1) + 400;

int ThreadRandom(int a, int b) {
  thread_local std::mt19937 engine(std::hash<std::thread::id>()(std::this_thread::get_id()));
  if (b < a) return a;
  return std::uniform_int_distribution<int>(a, b)(engine);
}

void Fill(CThemeList& store) {
  for (int t = 0; t < kThemes; ++t) {
    const std::string title = "theme " + std::to_string(t);
    const int theme = AddTheme(store, title.c_str(), t != 2, t == 4 ? 0 : 25);
    for (int i = 0; i < kImagesPerTheme; ++i) {
      const std::string name = "C:\\t" + std::to_string(t) + "\\" + std::to_string(i) + ".jpg";
      AddImage(store, theme, name.c_str(), i % 7 == 3);
    }
  }
}

TEST(ThemeStoreThreads, TwoChoosersAndARebuilderRunForASecondWithoutHarm) {
  TestThemeOptions options;
  CThemeList store;
  options.Apply(store, ThreadRandom);
  Fill(store);
  store.RebuildRotation("", FALSE);

  std::atomic<bool> stop(false);
  std::atomic<int> outOfRange(0), chosen(0), busy(0), rebuilds(0);
  auto choose = [&](int firstDirection) {
    int direction = firstDirection;
    while (!stop) {
      const int position = store.ChooseNextImage(direction);
      direction = (direction + 2) % 3 - 1;  // 0, 1, -1, 0 ...
      if (position == kThemeStoreBusy) {
        ++busy;
        continue;
      }
      if (position == kNoImageToChoose) continue;
      if (position < 0 || position >= kMaxEntries) {
        ++outOfRange;
        continue;
      }
      {
        // The number the choice steps from is read under the store's lock:
        // it is written under it too.
        CSingleLock lock(&store.m_lock, TRUE);
        options.lastWallpaperNumber = (DWORD)position;
      }
      CString path, title;
      int mode = 0;
      store.GetImageInfo(store.GetEntryAtPosition(position), path, title, mode);
      ++chosen;
    }
  };

  std::thread first(choose, 0), second(choose, 1);
  std::mt19937 engine(3);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
    if (round % 25 == 24) {
      store.Clear();  // a new load: everything goes, the store is busy
      Fill(store);
    } else {
      // Edits of the themes window: switch a theme, add and remove images.
      CSingleLock lock(&store.m_lock, TRUE);
      CWallpaperEntry* theme = store.GetEntry((int)(engine() % kThemes) * (kImagesPerTheme + 1));
      if (theme) theme->SetActive(theme->m_nFlag ? 0 : 1);
      if (store.GetEntryCount() < kMaxEntries) {
        AddImage(store, (int)(engine() % kThemes) * (kImagesPerTheme + 1), "added");
      }
      store.RemoveEntry((int)(engine() % store.GetEntryCount()));
    }
    store.RebuildRotation("", round % 2 == 0);
    ++rebuilds;
  }
  stop = true;
  first.join();
  second.join();

  EXPECT_EQ(0, outOfRange.load());
  EXPECT_GT(chosen.load(), 0);
  EXPECT_GT(rebuilds.load(), 0);
  EXPECT_FALSE(store.IsBusy());
}

}  // namespace
