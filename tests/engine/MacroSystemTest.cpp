// The macro language with the program's own environment: the system's date
// and time formats, machine registry values, URLs served on 127.0.0.1 and
// the theme store's rotation.
#include <winsock2.h>

#include "engine/MacroEnvironmentWin.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/AppSettings.h"
#include "engine/TemplateMacros.h"
#include "tests/engine/ThemeStoreFixture.h"

namespace {

// Expands a copy of the input with the macro environment set at the time of the call.
std::string Expanded(const std::string& input) {
  CString text(input.c_str());
  ExpandTemplateMacrosFor(text, NULL);
  return std::string((const char*)text);
}

// Answers every request with one body, then closes; ends with the test.
class COneAnswerServer {
 public:
  // The port stays 0 in the zeroed address, so the system picks a free one and getsockname reads
  // it back for Url(). The socket already listens when the thread starts, so a client that
  // connects before the first accept waits in the queue.
  explicit COneAnswerServer(const std::string& body) : m_body(body) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof(address);
    bind(m_listener, (sockaddr*)&address, sizeof(address));
    listen(m_listener, 8);
    getsockname(m_listener, (sockaddr*)&address, &size);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  // The order matters: closing the listener makes the blocked accept fail, which ends Serve. A
  // join before that would wait forever, and the cleanup has to come after the thread's last
  // socket call.
  ~COneAnswerServer() {
    closesocket(m_listener);
    m_thread.join();
    WSACleanup();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/text"; }

 private:
  void Serve() {
    for (;;) {
      SOCKET client = accept(m_listener, NULL, NULL);
      if (client == INVALID_SOCKET) return;
      char buffer[4096];
      // The request is read once and not parsed, so the path in it makes no difference to the
      // answer.
      recv(client, buffer, sizeof(buffer), 0);
      // Content-Length counts the bytes of the body alone: 11 for "<p>it's</p>".
      const std::string answer = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                                 std::to_string(m_body.size()) + "\r\n\r\n" + m_body;
      send(client, answer.data(), (int)answer.size(), 0);
      shutdown(client, SD_SEND);
      closesocket(client);
    }
  }
  std::string m_body;
  SOCKET m_listener;
  int m_port;
  std::thread m_thread;
};

int ClosedPort() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof(address);
  bind(s, (sockaddr*)&address, sizeof(address));
  getsockname(s, (sockaddr*)&address, &size);
  closesocket(s);
  WSACleanup();
  return ntohs(address.sin_port);
}

TEST(MacroSystem, LocalDateAndTimeAreTheSystemFormatsOfTheMoment) {
  CSystemMacroEnvironment environment;
  SYSTEMTIME moment = {};
  moment.wYear = 2005;
  moment.wMonth = 12;
  moment.wDay = 7;
  moment.wDayOfWeek = 3;
  moment.wHour = 22;
  moment.wMinute = 5;
  moment.wSecond = 9;
  // With the clock fixed, the expansion and the expected strings below describe the same moment.
  environment.FixMoment(moment);
  IMacroEnvironment* previous = SetMacroEnvironment(&environment);
  char date[64] = "", time[64] = "";
  // The expected text comes from the system's own formatting calls, so the test holds under any
  // regional settings.
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &moment, NULL, date, sizeof(date));
  GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_FORCE24HOURFORMAT, &moment, NULL, time, sizeof(time));
  EXPECT_EQ(std::string(date) + "|" + time, Expanded("$=<LOCAL_DATE>|$=<LOCAL_TIME>"));
  // Day 7 comes out as "7", without a leading zero.
  EXPECT_EQ("7 12 2005 22", Expanded("$=<DAY> $=<MONTH> $=<YEAR> $=<HOUR>"));
  // The environment is a local of this test, so the earlier one must be back before it goes out of
  // scope.
  SetMacroEnvironment(previous);
}

TEST(MacroSystem, RegistryValuesOfTheMachineAsText) {
  HKEY key = NULL;
  // Creating a key under HKEY_LOCAL_MACHINE needs the rights for it; without them the test ends
  // here.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\DekoramaMacroTest", 0,
                                           NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
  // The sizes count the terminating zero: 5 + 1 for "hello", 6 + 1 for "%TEMP%".
  RegSetValueExA(key, "text", 0, REG_SZ, (const BYTE*)"hello", 6);
  RegSetValueExA(key, "path", 0, REG_EXPAND_SZ, (const BYTE*)"%TEMP%", 7);
  const DWORD number = 5;
  RegSetValueExA(key, "number", 0, REG_DWORD, (const BYTE*)&number, sizeof(number));
  // Stored without its terminating zero.
  RegSetValueExA(key, "bare", 0, REG_SZ, (const BYTE*)"abc", 3);
  const std::string big(400, 'b');
  RegSetValueExA(key, "big", 0, REG_SZ, (const BYTE*)big.c_str(), (DWORD)big.size() + 1);
  RegCloseKey(key);
  // Six fields in the order of the request: REG_EXPAND_SZ keeps its variable unexpanded, and the
  // value without a zero is read whole. The number, the 400-character text and the missing key
  // each give an empty field.
  EXPECT_EQ("hello|%TEMP%||abc||",
            Expanded("$=<REGKEY(HKLM:SOFTWARE\\DekoramaMacroTest,text)>|"
                     "$=<REGKEY(HKLM:SOFTWARE\\DekoramaMacroTest,path)>|"
                     "$=<REGKEY(HKLM:SOFTWARE\\DekoramaMacroTest,number)>|"
                     "$=<REGKEY(HKLM:SOFTWARE\\DekoramaMacroTest,bare)>|"
                     "$=<REGKEY(HKLM:SOFTWARE\\DekoramaMacroTest,big)>|"
                     "$=<REGKEY(HKLM:SOFTWARE\\NoSuchKeyHere,text)>"));
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\DekoramaMacroTest");
}

TEST(MacroSystem, UrlsFromALocalServerAndAClosedPort) {
  COneAnswerServer server("<p>it's</p>");
  // ASIS inserts the body unchanged; without it the markup is escaped, the apostrophe as &#39;.
  EXPECT_EQ("<p>it's</p>|&lt;p&gt;it&#39;s&lt;/p&gt;",
            Expanded("$=<DECLARE_URL(" + server.Url() + ",ASIS)>|$=<DECLARE_URL(" + server.Url() +
                     ")>"));
  const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
  EXPECT_EQ("Failed to load " + closed, Expanded("$=<DECLARE_URL(" + closed + ",ASIS)>"));
  // The check is given 300 ms; a slow machine may add some seconds.
  const DWORD started = GetTickCount();
  EXPECT_EQ("false", Expanded("$=<TEST_URL(" + closed + ",300)>"));
  // The unsigned difference stays right even if the tick count wraps to zero in between.
  EXPECT_LT(GetTickCount() - started, 10000u);
}

TEST(MacroSystem, WallpaperDrawsAdvanceTheThemeStoresRotation) {
  CThemeList store;
  TestThemeOptions options;
  ScriptedRandom::Set({});
  options.Apply(store, &ScriptedRandom::Draw);
  const int theme = AddTheme(store, "T", 1, 10);
  AddImage(store, theme, "C:\\one.jpg");
  AddImage(store, theme, "C:\\two.jpg");
  AddImage(store, theme, "C:\\three.jpg");
  store.RebuildRotation(CString(), FALSE);
  CThemeList* previous = objSettings.m_pThemes;
  // The settings hold a plain pointer to a local store, so the previous one has to be put back
  // before the test returns.
  objSettings.m_pThemes = &store;
  // Random draws count in the cycle: three draws, three pictures.
  const std::string drawn = Expanded("$=<RND_WALLPAPER()>|$=<RND_WALLPAPER()>|$=<RND_WALLPAPER()>");
  // Three draws that contain all three names cannot have repeated one; their order is left open.
  for (const char* name : {"C:\\one.jpg", "C:\\two.jpg", "C:\\three.jpg"}) {
    EXPECT_NE(std::string::npos, drawn.find(name)) << drawn;
  }
  EXPECT_EQ(0u, Expanded("$=<RND_WALLPAPER(next)>").find("C:\\"));
  EXPECT_EQ(0u, Expanded("$=<RND_WALLPAPER(num)>").find("dk-id://"));
  EXPECT_EQ(0u, Expanded("$=<RND_WALLPAPER(def)>").find("C:\\"));
  CThemeList empty;
  objSettings.m_pThemes = &empty;
  // The brackets show that a store without themes yields empty text and that the tag itself is
  // gone.
  EXPECT_EQ("[]", Expanded("[$=<RND_WALLPAPER(num)>]"));
  objSettings.m_pThemes = previous;
}

}  // namespace
