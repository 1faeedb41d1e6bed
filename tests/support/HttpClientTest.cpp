#include <winsock2.h>

#include "support/HttpClient.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScratchFolder.h"
#include "tests/support/TestHttpServer.h"

namespace {

// Threads started in this process so far: a TLS callback of the program
// sees each one start.
LONG volatile g_threadsStarted = 0;

void NTAPI CountThread(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) InterlockedIncrement(&g_threadsStarted);
}

extern "C" __attribute__((used, section(".CRT$XLF"))) const PIMAGE_TLS_CALLBACK
    g_countThread = CountThread;

// The client's calls that read a body or ask what has arrived of it.
LONG volatile g_bodyCalls = 0;
CHttpClient::InternetReadFileFn g_read = NULL;
CHttpClient::InternetQueryDataAvailableFn g_available = NULL;

BOOL WINAPI CountedRead(HINTERNET handle, LPVOID buffer, DWORD size, LPDWORD read) {
  InterlockedIncrement(&g_bodyCalls);
  return g_read(handle, buffer, size, read);
}

BOOL WINAPI CountedAvailable(HINTERNET handle, LPDWORD available, DWORD flags, DWORD_PTR context) {
  InterlockedIncrement(&g_bodyCalls);
  return g_available(handle, available, flags, context);
}

void CountBodyCalls(CHttpClient& client) {
  g_read = client.m_internetReadFile;
  g_available = client.m_internetQueryDataAvailable;
  client.m_internetReadFile = CountedRead;
  if (client.m_internetQueryDataAvailable) client.m_internetQueryDataAvailable = CountedAvailable;
}

TEST(HttpClient, FetchesTexts) {
  CTestServer server;
  ASSERT_NE(0, server.Port());
  CHttpClient client;
  ASSERT_TRUE(client.m_session != NULL);
  client.SetFailureText("Failed to load x");
  EXPECT_STREQ("<html><body>Hello from the test server</body></html>",
               client.FetchText(server.Url("/page.html").c_str()));
  EXPECT_STREQ("abc", client.FetchText(server.Url("/abc").c_str()));
  EXPECT_STREQ("before", client.FetchText(server.Url("/zero").c_str()));
  // Without a length the body is gathered to its end.
  EXPECT_STREQ((std::string(120000, 'u') + "end").c_str(),
               client.FetchText(server.Url("/unannounced").c_str()));
  // A body that ends early gives what arrived.
  EXPECT_STREQ("only this", client.FetchText(server.Url("/short").c_str()));

  // Failures give the failure text.
  EXPECT_STREQ("Failed to load x", client.FetchText(server.Url("/missing").c_str()));
  EXPECT_STREQ("Failed to load x", client.FetchText(server.Url("/huge").c_str()));
  EXPECT_STREQ("Failed to load x", client.FetchText(server.Url("/garbled").c_str()));
  const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  EXPECT_STREQ("Failed to load x", client.FetchText(closed.c_str()));
  EXPECT_STREQ("Failed to load x", client.FetchText(""));
  EXPECT_STREQ("Failed to load x", client.FetchText(NULL));
  client.SetFailureText(NULL);
  EXPECT_STREQ("", client.FetchText(server.Url("/missing").c_str()));

  // Texts without a length are held to the largest size too.
  client.SetFailureText("too long");
  client.SetMaxLength(100000);
  EXPECT_STREQ("too long", client.FetchText(server.Url("/unannounced").c_str()));
}

TEST(HttpClient, DownloadsWholeFilesOnly) {
  CTestServer server;
  CScratchFolder folder;
  CHttpClient client;
  const std::string path = folder.Path("image.bin");
  EXPECT_TRUE(client.DownloadToFile(server.Url("/image.bin").c_str(), path.c_str()));
  EXPECT_TRUE(CTestServer::Binary() == CScratchFolder::ReadFile(path));

  const char* failures[] = {"/missing", "/short", "/unannounced", "/huge", "/garbled"};
  for (const char* failure : failures) {
    const std::string target = folder.Path(std::string("f") + (failure + 1));
    EXPECT_FALSE(client.DownloadToFile(server.Url(failure).c_str(), target.c_str())) << failure;
    EXPECT_FALSE(CScratchFolder::Exists(target)) << failure;
  }
  // A failed download leaves an earlier file as it was.
  EXPECT_FALSE(client.DownloadToFile(server.Url("/short").c_str(), path.c_str()));
  EXPECT_TRUE(CTestServer::Binary() == CScratchFolder::ReadFile(path));
  // Above the largest size nothing is read.
  client.SetMaxLength(1000);
  EXPECT_FALSE(
      client.DownloadToFile(server.Url("/image.bin").c_str(), folder.Path("capped").c_str()));
  EXPECT_FALSE(CScratchFolder::Exists(folder.Path("capped")));
  client.SetMaxLength(64u << 20);
  // A file that cannot be created.
  EXPECT_FALSE(client.DownloadToFile(server.Url("/abc").c_str(),
                                     folder.Path("no\\such\\folder\\x").c_str()));
  EXPECT_FALSE(client.DownloadToFile(server.Url("/abc").c_str(), ""));
}

// A large body is read in large blocks, a few calls for all of it: each
// call costs round trips through Wine's server, which a read of what has
// just arrived (some KB) paid a thousand times for a picture of 8 MB,
// making a download take three times the line's time on a loaded machine.
// Its bytes come whole and in order.
TEST(HttpClient, LargeBodiesAreReadInLargeBlocks) {
  CTestServer server;
  CScratchFolder folder;
  const size_t size = 8u << 20;
  std::string picture(size, '\0'), text(size, 'x');
  for (size_t i = 0; i < size; i++) {
    picture[i] = (char)((i * 2654435761u) >> 13);
    text[i] = (char)('a' + (i * 7 + i / 4099) % 26);
  }
  server.ServeFile("/large.jpg", picture);
  server.ServeFile("/large.txt", text);
  CHttpClient client;
  CountBodyCalls(client);
  const LONG megabytes = (LONG)(size >> 20);

  g_bodyCalls = 0;
  const std::string path = folder.Path("large.jpg");
  ASSERT_TRUE(client.DownloadToFile(server.Url("/large.jpg").c_str(), path.c_str()));
  EXPECT_TRUE(picture == CScratchFolder::ReadFile(path));
  EXPECT_LE(g_bodyCalls, 2 * megabytes + 2);

  g_bodyCalls = 0;
  EXPECT_TRUE(text == std::string(client.FetchText(server.Url("/large.txt").c_str())));
  EXPECT_LE(g_bodyCalls, 2 * megabytes + 2);
}

TEST(HttpClient, StalledServersTimeOut) {
  CTestServer server;
  CScratchFolder folder;
  CHttpClient client;
  client.SetTimeout(1000);
  client.SetFailureText("timed out");
  const DWORD start = GetTickCount();
  EXPECT_STREQ("timed out", client.FetchText(server.Url("/stall").c_str()));
  const DWORD headers = GetTickCount() - start;
  EXPECT_LT(headers, 10000u);
  EXPECT_FALSE(client.DownloadToFile(server.Url("/stall-body").c_str(), folder.Path("s").c_str()));
  EXPECT_LT(GetTickCount() - start, 20000u);
  EXPECT_FALSE(CScratchFolder::Exists(folder.Path("s")));
}

// What a loaded machine may add to a request that ends at its deadline: the
// test server's slow answers last 20 s, so a request that waited one out
// still breaks the bound.
const DWORD kLoadedMachineRoomMs = 8000;

TEST(HttpClient, ARequestEndsAtItsDeadline) {
  CTestServer server;
  CScratchFolder folder;
  CHttpClient client;
  client.SetDeadline(1500);
  client.SetFailureText("late");
  const char* const paths[] = {"/trickle", "/trickle-unannounced"};
  for (const char* path : paths) {
    const DWORD start = GetTickCount();
    EXPECT_STREQ("late", client.FetchText(server.Url(path).c_str())) << path;
    EXPECT_LT(GetTickCount() - start, 1500 + kLoadedMachineRoomMs) << path;
  }
  const DWORD start = GetTickCount();
  EXPECT_FALSE(client.DownloadToFile(server.Url("/trickle").c_str(), folder.Path("t").c_str()));
  EXPECT_LT(GetTickCount() - start, 1500 + kLoadedMachineRoomMs);
  EXPECT_FALSE(CScratchFolder::Exists(folder.Path("t")));
  // The deadline counts from each request's start.
  EXPECT_STREQ("abc", client.FetchText(server.Url("/abc").c_str()));
}

// Whatever length an answer announces, the request ends at its deadline,
// and one beyond the largest size is refused at once: the rest of the
// body is neither read nor waited for when the request is closed.
TEST(HttpClient, AnnouncedBodiesNeverHoldARequestPastItsDeadline) {
  CTestServer server;
  CScratchFolder folder;
  CHttpClient client;
  client.SetFailureText("failed");
  const struct {
    const char* path;
    DWORD deadline, bound;
  } cases[] = {
      // Refused at once: well within a deadline beyond the server's 20 s.
      {"/announced-huge", 30000, 10000},
      {"/announced-huge-trickle", 30000, 10000},
      {"/announced-huge-flood", 30000, 10000},
      {"/announced-big", 1500, 1500 + kLoadedMachineRoomMs},
      {"/announced-big-trickle", 1500, 1500 + kLoadedMachineRoomMs},
  };
  for (const auto& c : cases) {
    client.SetDeadline(c.deadline);
    const std::string target = folder.Path(c.path + 1);
    DWORD start = GetTickCount();
    EXPECT_FALSE(client.DownloadToFile(server.Url(c.path).c_str(), target.c_str())) << c.path;
    EXPECT_LT(GetTickCount() - start, c.bound) << c.path;
    EXPECT_FALSE(CScratchFolder::Exists(target)) << c.path;
    start = GetTickCount();
    EXPECT_STREQ("failed", client.FetchText(server.Url(c.path).c_str())) << c.path;
    EXPECT_LT(GetTickCount() - start, c.bound) << c.path;
  }
  // The client is good for the next request.
  EXPECT_STREQ("abc", client.FetchText(server.Url("/abc").c_str()));
}

// The deadline covers the wait for the answer's headers too, when they
// come a byte at a time and no single wait runs out.
TEST(HttpClient, SlowHeadersEndAtTheDeadline) {
  CTestServer server;
  CScratchFolder folder;
  CHttpClient client;
  client.SetDeadline(1500);
  client.SetFailureText("late");
  DWORD start = GetTickCount();
  EXPECT_STREQ("late", client.FetchText(server.Url("/slow-headers").c_str()));
  EXPECT_LT(GetTickCount() - start, 1500 + kLoadedMachineRoomMs);
  start = GetTickCount();
  EXPECT_FALSE(
      client.DownloadToFile(server.Url("/slow-headers").c_str(), folder.Path("h").c_str()));
  EXPECT_LT(GetTickCount() - start, 1500 + kLoadedMachineRoomMs);
  EXPECT_FALSE(CScratchFolder::Exists(folder.Path("h")));
  // The client is good for the next request, and a deadline of 0 fails
  // every request at once.
  EXPECT_STREQ("abc", client.FetchText(server.Url("/abc").c_str()));
  client.SetDeadline(0);
  const int requests = server.Requests();
  EXPECT_STREQ("late", client.FetchText(server.Url("/abc").c_str()));
  EXPECT_EQ(requests, server.Requests());
}

// A body whose next bytes do not come within the time-out has failed, with
// most of the deadline still left: it is no short body.
TEST(HttpClient, AFailedReadIsAFailureWhateverTimeIsLeft) {
  CTestServer server;
  CHttpClient client;
  client.SetTimeout(500);
  client.SetDeadline(10000);
  client.SetFailureText("failed");
  const char* const paths[] = {"/stall-body", "/stall-unannounced"};
  for (const char* path : paths) {
    const DWORD start = GetTickCount();
    EXPECT_STREQ("failed", client.FetchText(server.Url(path).c_str())) << path;
    EXPECT_LT(GetTickCount() - start, 500 + kLoadedMachineRoomMs) << path;
  }
}

TEST(HttpClient, RedirectsAreFollowedWithinTheSiteAndCapped) {
  CTestServer server;
  CHttpClient client;
  client.SetFailureText("refused");
  EXPECT_STREQ("arrived", client.FetchText(server.Url("/hop/5").c_str()));
  EXPECT_STREQ("abc", client.FetchText(server.Url("/absolute").c_str()));
  int before = server.Requests();
  EXPECT_STREQ("refused", client.FetchText(server.Url("/hop/6").c_str()));
  EXPECT_EQ(before + 6, server.Requests());
  before = server.Requests();
  const DWORD start = GetTickCount();
  EXPECT_STREQ("refused", client.FetchText(server.Url("/loop").c_str()));
  EXPECT_LT(GetTickCount() - start, 5000u);
  EXPECT_EQ(before + 6, server.Requests());
  // Another host name is another site: not followed.
  before = server.Requests();
  EXPECT_STREQ("refused", client.FetchText(server.Url("/elsewhere").c_str()));
  EXPECT_EQ(before + 1, server.Requests());
}

// The sends of a client's requests, redirects and all, are made by one
// worker thread that the client keeps, not by a new thread each.
TEST(HttpClient, RequestsReuseTheClientsWorkerThread) {
  CTestServer server;
  CHttpClient client;
  EXPECT_STREQ("abc", client.FetchText(server.Url("/abc").c_str()));
  const LONG threads = g_threadsStarted;
  const int requests = server.Requests();
  EXPECT_STREQ("arrived", client.FetchText(server.Url("/hop/5").c_str()));
  EXPECT_STREQ("abc", client.FetchText(server.Url("/abc").c_str()));
  // The server's own: one per connection.
  EXPECT_EQ(server.Requests() - requests, g_threadsStarted - threads);
}

TEST(HttpClient, ChecksConnectionsToTheLocalServer) {
  CTestServer server;
  CHttpClient client;
  const DWORD forced = FLAG_ICC_FORCE_CONNECTION;
  EXPECT_TRUE(client.CheckConnection(server.Url("/").c_str(), forced));
  const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  EXPECT_FALSE(client.CheckConnection(closed.c_str(), forced));
  EXPECT_FALSE(client.CheckConnection(NULL, forced));
}

}  // namespace
