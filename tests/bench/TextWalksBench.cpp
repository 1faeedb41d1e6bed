// Growth of the text walks of the renderer: "<text-transform-skiptags/>"
// over fetched pages of 200 KB to 1.6 MB (one tag in every 13 bytes),
// each size twice the one before. Writes each page to the folder given and
// prints its size, its tag count and the best of three times in
// milliseconds; the script beside it runs sed removing the same tags from
// the same files, a linear reference. Nothing is asserted.
//   textwalks_bench FOLDER
#include <stdio.h>

#include <chrono>
#include <string>

#include "renderer/TextTransforms.h"

namespace {

std::string Page(size_t bytes) {
  std::string page;
  page.reserve(bytes + 64);
  for (unsigned i = 0; page.size() < bytes; ++i) {
    page += (i % 3 == 0) ? "<p id=" + std::to_string(i) + ">" : std::string(i % 3 == 1 ? "<b>" : "</b>");
    page += "word ";
  }
  return page;
}

double BestMilliseconds(const std::string& page) {
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    CString text(page.c_str());
    const auto start = std::chrono::steady_clock::now();
    SkipTags(text);
    const auto end = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(end - start).count();
    if (ms < best) best = ms;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: textwalks_bench FOLDER\n");
    return 2;
  }
  for (size_t kb = 200; kb <= 1600; kb *= 2) {
    const std::string page = Page(kb * 1024);
    size_t tags = 0;
    for (char c : page) tags += c == '<';
    const std::string name = "page-" + std::to_string(kb) + "k.html";
    FILE* file = fopen((std::string(argv[1]) + "/" + name).c_str(), "wb");
    if (file == NULL) return 1;
    fwrite(page.data(), 1, page.size(), file);
    fclose(file);
    printf("%s %zu %zu %.3f\n", name.c_str(), page.size(), tags, BestMilliseconds(page));
  }
  return 0;
}
