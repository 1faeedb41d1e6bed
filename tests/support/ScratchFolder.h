// A fresh, empty folder for one test, removed with everything in it when the
// test ends.
#ifndef TESTS_SUPPORT_SCRATCHFOLDER_H
#define TESTS_SUPPORT_SCRATCHFOLDER_H

#include <stdio.h>
#include <time.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "classlib/Core.h"

#ifndef _WIN32
#include <unistd.h>
#endif

// Owns the folder for as long as the object lives, so paths from Path() lose their files once it
// is destroyed. Declare it before whatever keeps files open there, so that those are closed first.
class CScratchFolder {
 public:
#ifdef _WIN32
  static constexpr char kSeparator = '\\';
#else
  static constexpr char kSeparator = '/';
#endif

  CScratchFolder() {
    // Separates folders made by one process within the same second; the process number in the name
    // separates programs running at once.
    static std::atomic<int> counter(0);
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    char name[64];
    snprintf(name, sizeof(name), "dk_support_%lu_%lu_%d", ProcessNumber(),
             (unsigned long)time(NULL), ++counter);
    m_root = (base / name).string();
    // Clears what an earlier process with the same number might have left under this name. Errors
    // go into the code instead of being thrown, so a failure shows only when the test uses the
    // folder.
    fs::remove_all(m_root, error);
    fs::create_directories(m_root, error);
  }
  ~CScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
  }

  // The folder itself, without a trailing separator.
  const std::string& Root() const { return m_root; }
  // A path inside the folder.
  std::string Path(const std::string& name) const { return m_root + kSeparator + name; }

  // Binary mode keeps line ends as given. A file that cannot be opened is skipped silently.
  static void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  }
  // A missing file and an empty one both give an empty string; Exists tells them apart.
  static std::string ReadFile(const std::string& path) {
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, count);
    fclose(file);
    return bytes;
  }
  static bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
  }

 private:
  static unsigned long ProcessNumber() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return (unsigned long)getpid();
#endif
  }

  std::string m_root;
};

#endif  // TESTS_SUPPORT_SCRATCHFOLDER_H
