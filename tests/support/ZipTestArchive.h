// Test helpers for zip archives: building archives in memory with the
// archive writer, reading them back from memory, patching their bytes, and
// the archives made by other tools for these tests.
#ifndef TESTS_SUPPORT_ZIPTESTARCHIVE_H
#define TESTS_SUPPORT_ZIPTESTARCHIVE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/Core.h"
#include "support/ZipArchiveWriter.h"
#include "support/ZipDirectory.h"
#include "support/ZipFormat.h"
#include "tests/support/ScratchFolder.h"

struct CTestMember {
  std::string m_name;
  std::string m_data;
  int m_method = Z_DEFLATED;
  std::string m_password;
};

// Writes the members with the low-level writer into a file of the folder and
// returns the archive's bytes (empty when writing failed).
inline std::string BuildArchive(const CScratchFolder& folder,
                                const std::vector<CTestMember>& members,
                                const char* comment = NULL) {
  const std::string path = folder.Path("built.zip");
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return std::string();
  bool ok = true;
  for (const CTestMember& member : members) {
    zip_fileinfo info;
    memset(&info, 0, sizeof(info));
    info.dosDate = 0x52A46B2E;  // 4 May 2021, 13:25:28
    const DWORD crc = UpdateZipCrc(0, member.m_data.data(), member.m_data.size());
    ok = ok && zipOpenNewFileInZip3(
                   zip, member.m_name.c_str(), &info, NULL, 0, NULL, 0, NULL, member.m_method,
                   Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                   member.m_password.empty() ? NULL : member.m_password.c_str(), crc) == ZIP_OK;
    ok = ok &&
         zipWriteInFileInZip(zip, member.m_data.data(), (unsigned)member.m_data.size()) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  ok = zipClose(zip, comment) == ZIP_OK && ok;
  std::string bytes = ok ? CScratchFolder::ReadFile(path) : std::string();
  remove(path.c_str());
  return bytes;
}

// Reads an archive held in memory.
inline BOOL ReadFromMemory(void* source, DWORD offset, void* buffer, DWORD size) {
  const std::string& bytes = *(const std::string*)source;
  if (offset > bytes.size() || bytes.size() - offset < size) return FALSE;
  if (size) memcpy(buffer, bytes.data() + offset, size);
  return TRUE;
}

struct CTestEntry {
  std::string m_name;  // as stored, "\" as separator
  bool m_extracted = false;
  std::string m_data;
};

// Loads the archive and extracts every entry; false when it does not load.
inline bool ReadArchive(const std::string& bytes, std::vector<CTestEntry>& entries) {
  entries.clear();
  CZipDirectory directory;
  std::string copy = bytes;
  if (!directory.Load((DWORD)copy.size(), ReadFromMemory, &copy)) return false;
  for (int i = 0; i < directory.GetCount(); i++) {
    CZipCentralHeader header;
    if (!directory.GetHeader(i, header)) return false;
    CTestEntry entry;
    entry.m_name.assign(directory.GetName(i), header.m_nameLength);
    BYTE* data = NULL;
    DWORD size = 0;
    entry.m_extracted = directory.Extract(i, ReadFromMemory, &copy, &data, &size) != FALSE;
    if (data) entry.m_data.assign((const char*)data, size);
    free(data);
    entries.push_back(entry);
  }
  return true;
}

// Offsets of the records in an archive built without comments.
inline size_t EndRecordOffset(const std::string& bytes) { return bytes.size() - 22; }
inline size_t CentralHeaderOffset(const std::string& bytes, int index) {
  size_t offset = ReadZipDword((const BYTE*)bytes.data() + EndRecordOffset(bytes) + 16);
  for (int i = 0; i < index; i++) {
    const BYTE* header = (const BYTE*)bytes.data() + offset;
    offset += 46 + ReadZipWord(header + 28) + ReadZipWord(header + 30) + ReadZipWord(header + 32);
  }
  return offset;
}
inline size_t LocalHeaderOffset(const std::string& bytes, int index) {
  return ReadZipDword((const BYTE*)bytes.data() + CentralHeaderOffset(bytes, index) + 42);
}

inline void PatchDword(std::string& bytes, size_t offset, DWORD value) {
  WriteZipDword((BYTE*)&bytes[offset], value);
}
inline void PatchWord(std::string& bytes, size_t offset, WORD value) {
  WriteZipWord((BYTE*)&bytes[offset], value);
}

// Compares byte strings, telling sizes and the first difference rather
// than printing both.
inline ::testing::AssertionResult SameBytes(const std::string& expected,
                                            const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) at++;
  return ::testing::AssertionFailure() << "expected " << expected.size() << " bytes, got "
                                       << actual.size() << ", first difference at " << at;
}

// Deterministic bytes that deflate well (text) or not at all (noise).
inline std::string SampleText(size_t size) {
  std::string text;
  for (int line = 0; text.size() < size; line++)
    text += "Sample line " + std::to_string(line) + " of the member.\r\n";
  text.resize(size);
  return text;
}
inline std::string SampleNoise(size_t size, unsigned seed) {
  std::string noise(size, '\0');
  for (size_t i = 0; i < size; i++) {
    seed = seed * 1103515245u + 12345u;
    noise[i] = (char)(seed >> 16);
  }
  return noise;
}

// The folder of archives made by zip and by Python's zipfile, and the tree
// of files they hold (its "src" folder), as a path for this platform.
inline std::string ZipFixturePath(const std::string& name) {
#ifdef _WIN32
  std::string path = std::string("Z:") + DK_ZIP_FIXTURES + "/" + name;
  for (char& ch : path)
    if (ch == '/') ch = '\\';
  return path;
#else
  return std::string(DK_ZIP_FIXTURES) + "/" + name;
#endif
}

// The archives of the fixture folder.
inline std::vector<std::string> ZipFixtureArchives() {
  return {"zip-deflated.zip", "zip-stored.zip", "zip-stream.zip", "python.zip",
          "python-stream.zip"};
}

#endif  // TESTS_SUPPORT_ZIPTESTARCHIVE_H
