#include "support/ImageCache.h"

#include <winsock2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/ArchiveMemberCache.h"
#include "support/BitmapUtils.h"
#include "support/FetchBudget.h"
#include "support/HttpClient.h"
#include "support/ImageLoaders.h"
#include "support/ShellRequests.h"
#include "support/ZipFormat.h"
#include "tests/support/GdiTestImages.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestHttpServer.h"

using namespace gdi_test;
using image_fixtures::Path;

namespace {

// A bitmap loaded through the cache, freed through it.
struct CLoaded {
  CBitmap* bitmap;
  explicit CLoaded(const std::string& path) : bitmap(GetImageCache().LoadImageFile(path.c_str())) {}
  ~CLoaded() { GetImageCache().FreeImage(&bitmap); }
  CPixels Pixels() const { return ReadPixels(bitmap ? (HBITMAP)bitmap->m_hObject : NULL); }
};

// Compares a loaded picture with ImageMagick's decode of it at points
// spread over the picture, away from the quadrant edges of the fixture.
void ExpectLike(const CPixels& pixels, const image_fixtures::CReference& reference, int tolerance,
                const std::string& what) {
  ASSERT_EQ(reference.width, pixels.width) << what;
  ASSERT_EQ(reference.height, pixels.height) << what;
  ASSERT_EQ((size_t)reference.width * reference.height * 3, reference.rgb.size()) << what;
  const int xs[] = {3, 12, 24, 40, 52, 60}, ys[] = {3, 10, 17, 31, 38, 45};
  for (int x : xs)
    for (int y : ys) {
      int px = x * reference.width / 64, py = y * reference.height / 48;
      EXPECT_LE(Distance(reference.At(px, py), pixels.At(px, py)), tolerance)
          << what << " at " << px << "," << py << ": ImageMagick " << std::hex << reference.At(px, py)
          << ", loaded " << pixels.At(px, py);
    }
}

TEST(ImageCache, EveryFixtureFormatLoadsLikeImageMagickDecodesIt) {
  struct Case {
    const char* name;
    int width, height, tolerance;
  } cases[] = {
      {"pic8.bmp", 64, 48, 0},      {"pic24.bmp", 64, 48, 0},      {"pic32.bmp", 64, 48, 0},
      {"pic.jpg", 64, 48, 6},       {"pic-progressive.jpg", 64, 48, 6},
      {"pic.gif", 64, 48, 0},       {"pic.png", 64, 48, 0},        {"pic-alpha.png", 64, 48, 1},
      {"pic.tif", 64, 48, 0},       {"pic.tga", 64, 48, 0},        {"pic-rle.tga", 64, 48, 0},
      {"pic8.tga", 64, 48, 0},      {"pic.pcx", 64, 48, 0},        {"pic8.pcx", 64, 48, 0},
      {"pic.ico", 32, 32, 0},
  };
  for (const Case& c : cases) {
    CLoaded loaded(Path(c.name));
    ASSERT_TRUE(loaded.bitmap != NULL) << c.name;
    ExpectLike(loaded.Pixels(), image_fixtures::Reference(c.name, c.width, c.height), c.tolerance, c.name);
  }
}

// A placeable metafile of 64 x 48 units at 96 per inch: four coloured
// quadrants.
std::string MakeWmf() {
  HDC dc = CreateMetaFileA(NULL);
  SetWindowOrgEx(dc, 0, 0, NULL);
  SetWindowExtEx(dc, 64, 48, NULL);
  const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
  for (int i = 0; i < 4; ++i) {
    HBRUSH brush = CreateSolidBrush(colours[i]);
    HGDIOBJ old = SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    int x = (i % 2) * 32, y = (i / 2) * 24;
    Rectangle(dc, x, y, x + 33, y + 25);
    SelectObject(dc, old);
    DeleteObject(brush);
  }
  HMETAFILE metafile = CloseMetaFile(dc);
  UINT size = GetMetaFileBitsEx(metafile, 0, NULL);
  std::string bits(size, '\0');
  GetMetaFileBitsEx(metafile, size, &bits[0]);
  DeleteMetaFile(metafile);
  WORD header[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 64, 48, 96, 0, 0, 0};
  for (int i = 0; i < 10; ++i) header[10] ^= header[i];
  return std::string((const char*)header, sizeof(header)) + bits;
}

TEST(ImageCache, MetafilesAreDrawnBySystem) {
  CScratchFolder folder;
  std::string path = folder.Path("quadrants.wmf");
  CScratchFolder::WriteFile(path, MakeWmf());
  CLoaded loaded(path);
  ASSERT_TRUE(loaded.bitmap != NULL);
  CPixels pixels = loaded.Pixels();
  EXPECT_EQ(64, pixels.width);
  EXPECT_EQ(48, pixels.height);
  EXPECT_EQ(Rgb(255, 0, 0), pixels.At(10, 10));
  EXPECT_EQ(Rgb(0, 255, 0), pixels.At(50, 10));
  EXPECT_EQ(Rgb(0, 0, 255), pixels.At(10, 40));
  EXPECT_EQ(Rgb(255, 255, 255), pixels.At(50, 40));
}

// An enhanced metafile of a filled rectangle: its records as the system
// writes them.
std::string MakeEmf() {
  const RECT frame = {0, 0, 1000, 800};  // hundredths of a millimetre
  HDC dc = CreateEnhMetaFileA(NULL, NULL, &frame, NULL);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  const RECT fill = {0, 0, 30, 20};
  FillRect(dc, &fill, brush);
  DeleteObject(brush);
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  const UINT size = GetEnhMetaFileBits(metafile, 0, NULL);
  std::string bits(size, '\0');
  GetEnhMetaFileBits(metafile, size, (BYTE*)&bits[0]);
  DeleteEnhMetaFile(metafile);
  return bits;
}

TEST(ImageCache, EnhancedMetafilesAreDrawnUnlessTheirRecordsDoNotFit) {
  CScratchFolder folder;
  const std::string emf = MakeEmf();
  const std::string good = folder.Path("good.emf");
  CScratchFolder::WriteFile(good, emf);
  CLoaded loaded(good);
  EXPECT_TRUE(loaded.bitmap != NULL);
  // A record of size 0 after the header: the system's loader would play it
  // for ever.
  std::string looping = emf;
  const DWORD headerBytes = *(const DWORD*)&emf[4], zero = 0;
  memcpy(&looping[headerBytes + 4], &zero, 4);
  const std::string bad = folder.Path("looping.emf");
  CScratchFolder::WriteFile(bad, looping);
  CLoaded refused(bad);
  EXPECT_TRUE(refused.bitmap == NULL);
  // The same after the end-of-file record, inside the size the header
  // declares: the system's loader walks on to that size.
  std::string trailing = emf + std::string(16, '\0');
  trailing[emf.size()] = 70;
  const DWORD declared = (DWORD)trailing.size();
  memcpy(&trailing[48], &declared, 4);
  const std::string after = folder.Path("trailing.emf");
  CScratchFolder::WriteFile(after, trailing);
  CLoaded refusedAfter(after);
  EXPECT_TRUE(refusedAfter.bitmap == NULL);
}

// The system's loader is handed bytes read with shared access: a picture
// that another reader holds open, or that other threads load at the same
// moment, loads every time.
TEST(ImageCache, PicturesLoadBesideOtherReaders) {
  for (const char* name : {"pic.gif", "pic.jpg"}) {
    const std::string path = Path(name);
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, held) << name;
    HBITMAP alone = LoadSystemPicture(path.c_str(), NULL);
    EXPECT_TRUE(alone != NULL) << name;
    DeleteObject(alone);
    std::atomic<int> loaded(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&loaded, &path] {
        for (int i = 0; i < 10; ++i) {
          CLoaded image(path);
          if (image.bitmap != NULL) ++loaded;
        }
      });
    for (std::thread& thread : threads) thread.join();
    CloseHandle(held);
    EXPECT_EQ(40, loaded.load()) << name;
  }
}

// Records the notices instead of showing them.
struct CNoticeRecorder {
  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }
  static INT_PTR Show(const CShellNotice& notice) {
    Texts().push_back((const char*)(notice.title + ": " + notice.text));
    return 0;
  }
  static int Ask(const CShellQuestion&) { return IDNO; }
  CShellRequestHandlers handlers = {&Show, &Ask};
  const CShellRequestHandlers* previous;
  CNoticeRecorder() : previous(SetShellRequestHandlers(&handlers)) { Texts().clear(); }
  ~CNoticeRecorder() { SetShellRequestHandlers(previous); }
};

TEST(ImageCache, DamagedPicturesGiveNullQuietly) {
  // Cut-off pictures of every format give null; pictures whose middle was
  // overwritten may still decode (their structure can be intact) but never
  // crash and never give a bitmap of another size.
  CNoticeRecorder notices;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(Path("damaged\\*").c_str(), &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  int tried = 0;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string name = found.cFileName;
    CLoaded loaded(Path("damaged\\" + name));
    ++tried;
    if (name.compare(0, 6, "noise-") != 0) {
      EXPECT_TRUE(loaded.bitmap == NULL) << name;
    } else if (loaded.bitmap != NULL) {
      SIZE size = GetBitmapSize(loaded.bitmap);
      int expected = name.find(".ico") != std::string::npos ? 32 : 64;
      EXPECT_EQ(expected, size.cx) << name;
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  EXPECT_EQ(47, tried);
  EXPECT_TRUE(CNoticeRecorder::Texts().empty());

  CLoaded missing(Path("missing.png"));
  EXPECT_TRUE(missing.bitmap == NULL);
  CLoaded empty("");
  EXPECT_TRUE(empty.bitmap == NULL);
  EXPECT_TRUE(GetImageCache().LoadImageFile(NULL) == NULL);
}

// Whether another thread can take the image lock now.
bool ImageLockIsFree() {
  bool free = false;
  std::thread other([&free] {
    CRITICAL_SECTION* lock = GetImageLoadLock();
    free = TryEnterCriticalSection(lock) != 0;
    if (free) LeaveCriticalSection(lock);
  });
  other.join();
  return free;
}

struct CLockCheckingRecorder : CNoticeRecorder {
  static INT_PTR ShowChecked(const CShellNotice& notice) {
    LockWasFree() = ImageLockIsFree();
    return Show(notice);
  }
  static bool& LockWasFree() {
    static bool free = false;
    return free;
  }
  CLockCheckingRecorder() {
    handlers.showNotice = &ShowChecked;
    SetShellRequestHandlers(&handlers);
  }
};

TEST(ImageCache, APictureTooLargeForABitmapIsReported) {
  // A metafile that claims to be 32767 inches wide.
  CScratchFolder folder;
  std::string wmf = MakeWmf();
  WORD* header = (WORD*)&wmf[0];
  header[5] = header[6] = 32767;
  header[7] = 1;
  header[10] = 0;
  for (int i = 0; i < 10; ++i) header[10] ^= header[i];
  std::string path = folder.Path("huge.wmf");
  CScratchFolder::WriteFile(path, wmf);

  CLockCheckingRecorder notices;
  CLoaded loaded(path);
  EXPECT_TRUE(loaded.bitmap == NULL);
  ASSERT_EQ(1u, CNoticeRecorder::Texts().size());
  EXPECT_EQ(0u, CNoticeRecorder::Texts()[0].find("Error loading image: " + path + "\n"))
      << CNoticeRecorder::Texts()[0];
  EXPECT_TRUE(CLockCheckingRecorder::LockWasFree()) << "the notice waits for no lock";
}

TEST(ImageCache, BmpFilesThatTheSystemRejectsGoToThePictureLoader) {
  CScratchFolder folder;
  std::string path = folder.Path("really-a-gif.bmp");
  CScratchFolder::WriteFile(path, image_fixtures::Read(Path("pic.gif")));
  CLoaded loaded(path);
  ASSERT_TRUE(loaded.bitmap != NULL);
  ExpectLike(loaded.Pixels(), image_fixtures::Reference("pic.gif", 64, 48), 0, "gif named .bmp");
}

// The same bitmap file stored top-down: rows reversed, height negated.
// Only for uncompressed files with an information header.
std::string TopDown(const std::string& file) {
  auto dword = [&file](size_t at) {
    const unsigned char* p = (const unsigned char*)file.data() + at;
    return (long)(p[0] | (p[1] << 8) | (p[2] << 16) | ((unsigned long)p[3] << 24));
  };
  const long offset = dword(10), width = dword(18), height = dword(22);
  const int bits = (unsigned char)file[28] | ((unsigned char)file[29] << 8);
  const size_t row = (size_t)((width * bits + 31) / 32 * 4);
  std::string flipped = file.substr(0, (size_t)offset);
  for (long y = height - 1; y >= 0; --y) flipped += file.substr((size_t)offset + y * row, row);
  const long negative = -height;
  memcpy(&flipped[22], &negative, 4);
  return flipped;
}

TEST(ImageCache, BitmapFilesOfEveryLayoutLoadLikeImageMagickDecodesThem) {
  struct Case {
    const char* name;
    bool flips;  // also tried stored top-down
    int tolerance;
  } cases[] = {
      {"pic1.bmp", true, 0},     {"pic4.bmp", true, 0},    {"pic8.bmp", false, 0},
      {"pic8-plain.bmp", true, 0}, {"pic16.bmp", true, 8}, {"pic24.bmp", true, 0},
      {"pic32.bmp", true, 0},    {"pic32v5.bmp", true, 0}, {"pic-os2.bmp", false, 0},
  };
  CScratchFolder folder;
  for (const Case& c : cases) {
    const image_fixtures::CReference reference = image_fixtures::Reference(c.name, 64, 48);
    {
      CLoaded loaded(Path(c.name));
      ASSERT_TRUE(loaded.bitmap != NULL) << c.name;
      ExpectLike(loaded.Pixels(), reference, c.tolerance, c.name);
    }
    if (!c.flips) continue;
    const std::string path = folder.Path(std::string("top-down-") + c.name);
    CScratchFolder::WriteFile(path, TopDown(image_fixtures::Read(Path(c.name))));
    CLoaded loaded(path);
    ASSERT_TRUE(loaded.bitmap != NULL) << path;
    ExpectLike(loaded.Pixels(), reference, c.tolerance, path);
  }
}

// The bytes of an icon file holding one entry of the given bytes.
std::string IconFileOf(const std::string& entry, int width, int height) {
  std::string file("\0\0\1\0\1\0", 6);
  const unsigned char record[16] = {(unsigned char)width, (unsigned char)height, 0, 0, 1, 0, 32, 0,
                                    (unsigned char)entry.size(), (unsigned char)(entry.size() >> 8),
                                    (unsigned char)(entry.size() >> 16), 0, 22, 0, 0, 0};
  return file + std::string((const char*)record, 16) + entry;
}

TEST(ImageCache, IconsAreDrawnWithTheirAlpha) {
  CScratchFolder folder;
  const std::string pngIcon = folder.Path("png-entry.ico");
  CScratchFolder::WriteFile(pngIcon, IconFileOf(image_fixtures::Read(Path("pic-alpha.png")), 64, 48));
  struct Case {
    std::string path, reference;
    int width, height;
  } cases[] = {
      {Path("pic-alpha.ico"), "pic-alpha.ico", 32, 32},
      {Path("pic-multi.ico"), "pic-multi.ico", 32, 32},
      {pngIcon, "pic-alpha.png", 64, 48},
  };
  for (const Case& c : cases) {
    CLoaded loaded(c.path);
    ASSERT_TRUE(loaded.bitmap != NULL) << c.path;
    ExpectLike(loaded.Pixels(), image_fixtures::Reference(c.reference, c.width, c.height), 1, c.path);
    // The alpha stays with the picture: none at the top left, half in the
    // box towards the bottom right.
    DIBSECTION section;
    ASSERT_EQ((int)sizeof(section), GetObjectA(loaded.bitmap->m_hObject, sizeof(section), &section))
        << c.path;
    ASSERT_EQ(32, section.dsBm.bmBitsPixel) << c.path;
    const BYTE* bits = (const BYTE*)section.dsBm.bmBits;
    const int stride = section.dsBm.bmWidthBytes, rows = section.dsBm.bmHeight;
    EXPECT_EQ(0, bits[(size_t)(rows - 1) * stride + 3]) << c.path;
    const int x = 48 * c.width / 64, y = 36 * c.height / 48;
    EXPECT_NEAR(128, bits[(size_t)(rows - 1 - y) * stride + x * 4 + 3], 2) << c.path;
  }
}

TEST(ImageCache, AnIconWithoutAlphaBytesIsCutOutByItsMask) {
  // The 32 x 32 icon with every alpha byte 0 and the mask set over the top
  // left 16 x 16 pixels (the mask's rows run from the bottom).
  std::string icon = image_fixtures::Read(Path("pic.ico"));
  const size_t colours = 22 + 40, mask = colours + 32 * 32 * 4;
  ASSERT_EQ(mask + 32 * 4, icon.size());
  for (size_t i = colours + 3; i < mask; i += 4) icon[i] = 0;
  for (int row = 16; row < 32; ++row) icon[mask + row * 4] = icon[mask + row * 4 + 1] = '\xFF';
  CScratchFolder folder;
  const std::string path = folder.Path("masked.ico");
  CScratchFolder::WriteFile(path, icon);
  CLoaded loaded(path);
  ASSERT_TRUE(loaded.bitmap != NULL);
  const CPixels pixels = loaded.Pixels();
  const image_fixtures::CReference reference = image_fixtures::Reference("pic.ico", 32, 32);
  ASSERT_EQ(32, pixels.width);
  ASSERT_EQ(32, pixels.height);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const DWORD expected = x < 16 && y < 16 ? 0 : reference.At(x, y);
      ASSERT_LE(Distance(expected, pixels.At(x, y)), 1) << x << "," << y;
    }
}

TEST(ImageCache, IconsWhoseDirectoryDoesNotFitTheFileAreRefusedUnread) {
  // The system's loader reads any file that begins with two zero bytes as
  // an icon, whatever its name, and walks the count its directory claims.
  const std::string icon = image_fixtures::Read(Path("pic.ico"));
  std::string claimsMany = icon;
  claimsMany[4] = (char)(5000 & 0xFF);
  claimsMany[5] = (char)(5000 >> 8);
  std::string pastTheEnd = icon;
  pastTheEnd[14] = '\x10';  // the entry's size grows by 4 KB
  CScratchFolder folder;
  CNoticeRecorder notices;
  for (const char* name : {"many.ico", "many.jpg", "many.gif"}) {
    const std::string path = folder.Path(name);
    CScratchFolder::WriteFile(path, claimsMany);
    CLoaded loaded(path);
    EXPECT_TRUE(loaded.bitmap == NULL) << name;
  }
  // A PNG entry that claims 20000 x 20000 pixels is not decoded by anyone.
  std::string png = image_fixtures::Read(Path("pic.png"));
  for (size_t at : {16, 20}) png.replace(at, 4, std::string("\0\0\x4E\x20", 4));
  const DWORD crc = UpdateZipCrc(0, png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = (char)(crc >> (24 - 8 * i));
  for (const auto& bytes : {std::make_pair("past-the-end.ico", pastTheEnd),
                            std::make_pair("huge-png.ico", IconFileOf(png, 0, 0))}) {
    const std::string path = folder.Path(bytes.first);
    CScratchFolder::WriteFile(path, bytes.second);
    CLoaded loaded(path);
    EXPECT_TRUE(loaded.bitmap == NULL) << bytes.first;
  }
  EXPECT_TRUE(CNoticeRecorder::Texts().empty());
}

TEST(ImageCache, ArchiveMembersNamedInUtf8OrAfterADotFolder) {
  if (GetACP() != 1252) GTEST_SKIP() << "written for code page 1252";
  const std::string archive = Path("names.zip");
  CLoaded accented(archive + "\\caf\xE9.png");
  ASSERT_TRUE(accented.bitmap != NULL);
  ExpectLike(accented.Pixels(), image_fixtures::Reference("pic.png", 64, 48), 0, "UTF-8 name");
  CLoaded dotted(archive + "\\pic.jpg");
  ASSERT_TRUE(dotted.bitmap != NULL);
  ExpectLike(dotted.Pixels(), image_fixtures::Reference("pic.jpg", 64, 48), 6, "./ name");
}

std::string TempFolder() {
  char folder[MAX_PATH + 1] = {0};
  GetTempPathA(MAX_PATH, folder);
  return folder;
}

TEST(ImageCache, ArchiveMembersAreExtractedOnceAndLoaded) {
  CScratchFolder folder;
  std::string archive = folder.Path("pics.zip");
  CScratchFolder::WriteFile(archive, image_fixtures::Read(Path("pics.zip")));
  std::string member = archive + "\\sub\\pic.png";

  CString file = GetArchiveMemberFile(member.c_str());
  std::string name = (const char*)file;
  ASSERT_EQ(0u, name.find(TempFolder() + "DKZ")) << name;
  EXPECT_NE(std::string::npos, name.find("_sub#pic.png")) << name;
  EXPECT_EQ(image_fixtures::Read(Path("pic.png")), CScratchFolder::ReadFile(name));
  {
    CLoaded loaded(member);
    ASSERT_TRUE(loaded.bitmap != NULL);
    ExpectLike(loaded.Pixels(), image_fixtures::Reference("pic.png", 64, 48), 0, "member png");
  }
  // Asked again, the extracted file serves without the archive.
  MoveFileA(archive.c_str(), (archive + ".moved").c_str());
  EXPECT_EQ(file, GetArchiveMemberFile(member.c_str()));
  CLoaded again(member);
  EXPECT_TRUE(again.bitmap != NULL);
  MoveFileA((archive + ".moved").c_str(), archive.c_str());

  // ".zpk" archives and members loaded by other loaders.
  std::string zpk = folder.Path("Pics.ZPK");
  CopyFileA(archive.c_str(), zpk.c_str(), FALSE);
  CLoaded jpeg(zpk + "\\pic.jpg");
  ASSERT_TRUE(jpeg.bitmap != NULL);
  ExpectLike(jpeg.Pixels(), image_fixtures::Reference("pic.jpg", 64, 48), 6, "member jpg");
  CLoaded tga(archive + "\\pic.tga");
  EXPECT_TRUE(tga.bitmap != NULL);
  CLoaded bmp(archive + "\\pic24.bmp");
  EXPECT_TRUE(bmp.bitmap != NULL);

  // A member that is not there, an archive that is not one.
  CLoaded absent(archive + "\\nothing.png");
  EXPECT_TRUE(absent.bitmap == NULL);
  std::string notZip = folder.Path("fake.zip");
  CScratchFolder::WriteFile(notZip, "not an archive");
  CLoaded fake(notZip + "\\pic.png");
  EXPECT_TRUE(fake.bitmap == NULL);
}

TEST(ImageCache, ArchiveCachePurgesItsFiles) {
  CScratchFolder folder;
  std::string archive = folder.Path("pics.zip");
  CScratchFolder::WriteFile(archive, image_fixtures::Read(Path("pics.zip")));
  CString first, second;
  {
    CArchiveMemberCache cache;
    // A folder of its own: test programs running beside it share the
    // temporary folder, and their caches' "DKZ0_", "DKZ1_" ... files
    // have the same names.
    cache.m_tempFolder = folder.Path("").c_str();
    first = cache.GetFile((archive + "\\pic.jpg").c_str());
    EXPECT_TRUE(CScratchFolder::Exists((const char*)first));
    EXPECT_EQ(1, cache.m_extractions);
    // A missing extracted file is extracted again, under a new number.
    DeleteFileA(first);
    second = cache.GetFile((archive + "\\pic.jpg").c_str());
    EXPECT_NE(first, second);
    EXPECT_TRUE(CScratchFolder::Exists((const char*)second));
    // More than 100 minutes after the last purge, the next request purges.
    cache.m_lastPurge = GetTickCount() - CArchiveMemberCache::kPurgeIntervalMs - 1000;
    CString third = cache.GetFile((archive + "\\sub\\pic.png").c_str());
    EXPECT_FALSE(CScratchFolder::Exists((const char*)second));
    EXPECT_TRUE(CScratchFolder::Exists((const char*)third));
    EXPECT_EQ(1, cache.m_members.GetCount());
    EXPECT_EQ(std::string("plain.png"), std::string(cache.GetFile("plain.png")));
  }
  // Destroyed: its files are gone.
  EXPECT_FALSE(CScratchFolder::Exists((const char*)second));
}

// Serves the fixture folder over HTTP on 127.0.0.1 from a thread.
class CFixtureServer {
 public:
  CFixtureServer() : m_listener(INVALID_SOCKET), m_port(0), m_requests(0) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address;
    memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof(address);
    if (bind(m_listener, (sockaddr*)&address, sizeof(address)) == 0 && listen(m_listener, 8) == 0 &&
        getsockname(m_listener, (sockaddr*)&address, &size) == 0)
      m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  ~CFixtureServer() {
    closesocket(m_listener);
    m_thread.join();
    WSACleanup();
  }
  std::string Url(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
  }
  int Requests() const { return m_requests; }

 private:
  void Serve() {
    for (;;) {
      SOCKET client = accept(m_listener, NULL, NULL);
      if (client == INVALID_SOCKET) return;
      ++m_requests;
      std::string request;
      char buffer[2048];
      while (request.find("\r\n\r\n") == std::string::npos) {
        int got = recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0) break;
        request.append(buffer, got);
      }
      std::string name;
      size_t start = request.find(' '), end = request.find(' ', start + 1);
      if (start != std::string::npos && end != std::string::npos) name = request.substr(start + 2, end - start - 2);
      size_t query = name.find_first_of("?&");
      if (query != std::string::npos) name = name.substr(0, query);
      std::string body = name.empty() || name.find("..") != std::string::npos ? "" : image_fixtures::Read(Path(name));
      std::string head = body.empty() ? "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n"
                                      : "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                            "\r\nContent-Type: application/octet-stream\r\n\r\n";
      std::string answer = head + body;
      send(client, answer.data(), (int)answer.size(), 0);
      shutdown(client, SD_SEND);
      closesocket(client);
    }
  }

  SOCKET m_listener;
  int m_port;
  std::atomic<int> m_requests;
  std::thread m_thread;
};

int CountDownloadFiles() {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((TempFolder() + "dk_temp*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do ++count;
  while (FindNextFileA(search, &found));
  FindClose(search);
  return count;
}

TEST(ImageCache, PicturesOnTheWeb) {
  CFixtureServer server;
  int filesBefore = CountDownloadFiles();
  {
    // Pixport's formats are downloaded to a temporary file first.
    CLoaded png(server.Url("pic.png?size=big&x=1"));
    ASSERT_TRUE(png.bitmap != NULL);
    ExpectLike(png.Pixels(), image_fixtures::Reference("pic.png", 64, 48), 0, "png url");
    CLoaded tga(server.Url("pic8.tga"));
    EXPECT_TRUE(tga.bitmap != NULL);
  }
  EXPECT_EQ(filesBefore, CountDownloadFiles()) << "the downloads are deleted";
  {
    // Other pictures go to the system's loader with their address.
    CLoaded jpeg(server.Url("pic.jpg"));
    ASSERT_TRUE(jpeg.bitmap != NULL);
    ExpectLike(jpeg.Pixels(), image_fixtures::Reference("pic.jpg", 64, 48), 6, "jpg url");
  }
  // A failed download gives null without a second try by the system
  // loader, and leaves no file.
  int requests = server.Requests();
  CLoaded missing(server.Url("missing.png"));
  EXPECT_TRUE(missing.bitmap == NULL);
  EXPECT_EQ(requests + 1, server.Requests());
  EXPECT_EQ(filesBefore, CountDownloadFiles());
}

// Every picture by address goes through the HTTP client: a redirect loop
// ends at the redirect cap, a trickling answer, or one that announces more
// than it sends, at the time the running change has left for the web.
// A request ends at the deadline it was given. The bound measured here is
// that deadline with room for a loaded machine: the server's slow answers
// last 20 s, so a fetch that waited for one still fails it.
TEST(ImageCache, PicturesOnTheWebAreFetchedWithinBounds) {
  const DWORD kDeadline = 1500, kRoom = 8000;
  CTestServer server;
  const int filesBefore = CountDownloadFiles();
  const int requests = server.Requests();
  // A redirect loop is followed so far and no further.
  CLoaded loop(server.Url("/loop.jpg"));
  EXPECT_TRUE(loop.bitmap == NULL);
  EXPECT_EQ(requests + 1 + CHttpClient::kMaxRedirects, server.Requests());
  const char* const trickles[] = {"/trickle.jpg", "/trickle.png", "/announced-huge-flood.jpg",
                                  "/announced-big-trickle.jpg"};
  for (const char* trickle : trickles) {
    const CFetchBudget budget(kDeadline);
    const DWORD start = GetTickCount();
    CLoaded slow(server.Url(trickle));
    EXPECT_TRUE(slow.bitmap == NULL) << trickle;
    EXPECT_LT(GetTickCount() - start, kDeadline + kRoom) << trickle;
  }
  EXPECT_EQ(filesBefore, CountDownloadFiles());
}

TEST(ImageCache, StoredImagesAndTheirSizes) {
  CImageCache cache;
  LONG marks = GetMenuCheckMarkDimensions();
  int expectedWidth = LOWORD(marks) <= 13 ? LOWORD(marks) + 1 : LOWORD(marks);
  int expectedHeight = HIWORD(marks) <= 13 ? HIWORD(marks) + 1 : HIWORD(marks);
  EXPECT_EQ(expectedWidth, cache.DefaultWidth());
  EXPECT_EQ(expectedHeight, cache.DefaultHeight());

  CBitmap source;
  source.Attach(MakeBitmap(40, 30, [](int, int) { return Rgb(9, 8, 7); }));
  CBitmap* stored = cache.StoreImage("one", &source, 0, 0);
  ASSERT_TRUE(stored != NULL);
  EXPECT_NE(source.m_hObject, stored->m_hObject);
  EXPECT_EQ(expectedWidth, GetBitmapSize(stored).cx);
  EXPECT_EQ(expectedHeight, GetBitmapSize(stored).cy);
  EXPECT_EQ(stored, cache.FindImage("one"));
  EXPECT_EQ(stored, cache.GetCachedImage("one", 0, 0));
  EXPECT_TRUE(cache.HasImage("one"));
  EXPECT_TRUE(cache.FindImage("two") == NULL);

  // Storing under the same name deletes the earlier bitmap.
  HGDIOBJ oldHandle = stored->m_hObject;
  CBitmap* replaced = cache.AddImage("one", &source, 20, 10);
  EXPECT_EQ(20, GetBitmapSize(replaced).cx);
  BITMAP info;
  EXPECT_EQ(0, GetObjectA(oldHandle, sizeof(info), &info));
  EXPECT_EQ(1, cache.RemoveImage("one"));
  EXPECT_EQ(0, cache.RemoveImage("one"));
  EXPECT_FALSE(cache.HasImage("one"));
  EXPECT_TRUE(cache.StoreImage("none", NULL, 0, 0) == NULL);

  // File images: width 0 keeps the picture's own size; a key names the
  // entry, and a second request finds it without loading.
  CBitmap* file = cache.LoadFileImage(Path("pic.png").c_str(), 0, 0, NULL);
  ASSERT_TRUE(file != NULL);
  EXPECT_EQ(64, GetBitmapSize(file).cx);
  EXPECT_EQ(file, cache.FindImage(Path("pic.png").c_str()));
  CBitmap* keyed = cache.GetFileImage(Path("pic.gif").c_str(), "thumb", 16, 12);
  ASSERT_TRUE(keyed != NULL);
  EXPECT_EQ(16, GetBitmapSize(keyed).cx);
  EXPECT_EQ(keyed, cache.GetFileImage("elsewhere.gif", "thumb", 16, 12));
  EXPECT_TRUE(cache.LoadFileImage(Path("missing.png").c_str(), 0, 0, "gone") == NULL);
  EXPECT_FALSE(cache.HasImage("gone"));

  // Resources and icons.
  EXPECT_EQ(std::string("ID_1234"), std::string(CImageCache::MakeResourceImageName(1234, NULL)));
  EXPECT_EQ(std::string("ID_7_small"), std::string(CImageCache::MakeResourceImageName(7, "_small")));
  EXPECT_TRUE(cache.GetResourceImage(4321, 0, 0, NULL) == NULL);
  CBitmap* icon = cache.StoreIcon("IML_0", LoadIcon(NULL, IDI_APPLICATION), 0, 0, NULL);
  ASSERT_TRUE(icon != NULL);
  EXPECT_EQ(expectedWidth, GetBitmapSize(icon).cx);

  CBitmap* first = cache.LoadImageByBaseName(Path("pic").c_str());
  ASSERT_TRUE(first != NULL);
  ExpectLike(ReadPixels((HBITMAP)first->m_hObject), image_fixtures::Reference("pic.jpg", 64, 48), 6,
             "base name");
  EXPECT_EQ(1, cache.FreeImage(&first));
  EXPECT_TRUE(first == NULL);
  EXPECT_EQ(1, cache.FreeImage(&first));
}

TEST(ImageCache, LoadsAndNameChangesFromSeveralThreads) {
  std::atomic<int> loaded(0), named(0), removed(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&loaded, &named, &removed, t] {
      const char* names[] = {"pic.png", "pic.jpg", "pic.tga", "pic8.pcx"};
      for (int i = 0; i < 8; ++i) {
        CLoaded image(Path(names[(i + t) % 4]));
        if (image.bitmap) ++loaded;
        std::string key = "thread" + std::to_string(t) + "_" + std::to_string(i % 2);
        CBitmap* stored = GetImageCache().LoadFileImage(Path(names[i % 4]).c_str(), 8, 8, key.c_str());
        // The name holds this thread's picture until this thread removes it.
        if (stored != NULL && GetImageCache().FindImage(key.c_str()) == stored &&
            GetBitmapSize(stored).cx == 8)
          ++named;
        if (GetImageCache().RemoveImage(key.c_str()) == 1 && !GetImageCache().HasImage(key.c_str()))
          ++removed;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(24, loaded.load());
  EXPECT_EQ(24, named.load());
  EXPECT_EQ(24, removed.load());
}

TEST(PixportBinding, TypeCodesByExtension) {
  struct Case {
    const char* path;
    int code;
  } cases[] = {
      {"C:\\a\\b.png", 3},        {"C:\\a\\b.PNG", 3},           {"b.tif", 5},
      {"b.tiff", 5},              {"b.tga", 6},                  {"b.pcx", 7},
      {"b.jpg", 0},               {"b.png.bak", 0},              {"noextension", 0},
      {"http://h/x.png?v=1", 3},  {"http://h/x.tga&a=b.jpg", 6}, {"http://h.png/x", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, CPixportBinding::GetTypeCode(c.path)) << c.path;
}

TEST(PixportBinding, MissingModuleOrExports) {
  CPixportBinding missing("NoSuchModule.dkm");
  EXPECT_TRUE(missing.LoadBmp(Path("pic.png").c_str()) == NULL);
  EXPECT_EQ(0, missing.ConvertToJpg(Path("pic24.bmp").c_str(), "x.jpg", 90));
  EXPECT_TRUE(missing.m_module == NULL);
  // A module of the program folder without the exports (the test's stand-in
  // keyboard hook).
  CPixportBinding wrong("Keytrap.dll");
  EXPECT_TRUE(wrong.LoadBmp(Path("pic.png").c_str()) == NULL);
  EXPECT_TRUE(wrong.m_module != NULL);
  EXPECT_EQ(0, wrong.ConvertToJpg(Path("pic24.bmp").c_str(), "x.jpg", 90));
  // Other extensions never load the module.
  CPixportBinding unused;
  EXPECT_TRUE(unused.LoadBmp(Path("pic.jpg").c_str()) == NULL);
  EXPECT_TRUE(unused.m_module == NULL);
}

// The program folder's module only: a copy of Pixport planted in the
// current folder, or found on the library search path, is never loaded.
TEST(PixportBinding, AModuleOutsideTheProgramFolderIsNotLoaded) {
  CScratchFolder folder;
  char program[MAX_PATH];
  GetModuleFileNameA(NULL, program, MAX_PATH);
  std::string own = program;
  own = own.substr(0, own.rfind('\\') + 1) + "Pixport.dkm";
  ASSERT_TRUE(CopyFileA(own.c_str(), folder.Path("Planted.dkm").c_str(), FALSE));
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(folder.Path("").c_str()));
  CPixportBinding planted("Planted.dkm");
  HBITMAP bitmap = planted.LoadBmp(Path("pic.png").c_str());
  SetCurrentDirectoryA(previous);
  EXPECT_TRUE(bitmap == NULL);
  if (bitmap) DeleteObject(bitmap);
  EXPECT_TRUE(planted.m_module == NULL);
  EXPECT_TRUE(GetModuleHandleA("Planted.dkm") == NULL);
  // The program's own one is found from there all the same.
  ASSERT_TRUE(SetCurrentDirectoryA(folder.Path("").c_str()));
  CPixportBinding programs;
  bitmap = programs.LoadBmp(Path("pic.png").c_str());
  SetCurrentDirectoryA(previous);
  EXPECT_TRUE(bitmap != NULL);
  if (bitmap) DeleteObject(bitmap);
}

TEST(PixportBinding, ConvertsPicturesToJpeg) {
  CScratchFolder folder;
  std::string target = folder.Path("adopted.jpg");
  const char* sources[] = {"pic24.bmp", "pic.png", "pic.tif", "pic8.pcx"};
  for (const char* source : sources) {
    DeleteFileA(target.c_str());
    ASSERT_NE(0, GetPixportBinding().ConvertToJpg(Path(source).c_str(), target.c_str(), 95)) << source;
    CLoaded loaded(target);
    ASSERT_TRUE(loaded.bitmap != NULL) << source;
    ExpectLike(loaded.Pixels(), image_fixtures::Reference(source, 64, 48), 12, source);
  }
  EXPECT_EQ(0, GetPixportBinding().ConvertToJpg(Path("damaged\\half-pic.png").c_str(), target.c_str(), 90));
  EXPECT_EQ(0, GetPixportBinding().ConvertToJpg(Path("missing.bmp").c_str(), target.c_str(), 90));
}

}  // namespace
