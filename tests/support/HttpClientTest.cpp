#include <winsock2.h>

#include "support/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace {

// A small HTTP server on 127.0.0.1 that answers each path in its own way,
// one thread per connection, every connection closed after its answer.
class CTestServer {
 public:
  CTestServer()
      : m_listener(INVALID_SOCKET), m_port(0), m_stop(CreateEventA(NULL, TRUE, FALSE, NULL)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address;
    memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int size = sizeof(address);
    if (bind(m_listener, (sockaddr*)&address, sizeof(address)) == 0 &&
        listen(m_listener, 16) == 0 && getsockname(m_listener, (sockaddr*)&address, &size) == 0)
      m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { Accept(); });
  }
  ~CTestServer() {
    SetEvent(m_stop);
    closesocket(m_listener);
    m_acceptor.join();
    std::lock_guard<std::mutex> lock(m_lock);
    for (std::thread& worker : m_workers) worker.join();
    CloseHandle(m_stop);
    WSACleanup();
  }

  int Port() const { return m_port; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
  }
  int Requests() const { return m_requests; }

  static std::string Binary() {
    std::string bytes;
    for (int i = 0; i < 300000; i++) bytes += (char)((i * 7) % 256);
    return bytes;
  }

 private:
  void Accept() {
    // Bounded: a test makes a few dozen requests at most.
    for (int count = 0; count < 200; count++) {
      SOCKET client = accept(m_listener, NULL, NULL);
      if (client == INVALID_SOCKET) return;
      std::lock_guard<std::mutex> lock(m_lock);
      m_workers.emplace_back([this, client] { Serve(client); });
    }
  }

  static void Send(SOCKET client, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const int n = send(client, bytes.data() + sent, (int)(bytes.size() - sent), 0);
      if (n <= 0) return;
      sent += (size_t)n;
    }
  }

  static std::string Head(const char* status, const std::string& extra) {
    return std::string("HTTP/1.1 ") + status + "\r\nConnection: close\r\n" + extra + "\r\n";
  }
  static std::string Redirect(const std::string& location) {
    return Head("302 Found", "Location: " + location + "\r\nContent-Length: 0\r\n");
  }
  static std::string Answer(const std::string& body) {
    return Head("200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
  }

  void Serve(SOCKET client) {
    DWORD timeout = 5000;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof(timeout));
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
      const int n = recv(client, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      request.append(buffer, n);
    }
    m_requests++;
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);

    if (path == "/page.html") {
      Send(client, Answer("<html><body>Hello from the test server</body></html>"));
    } else if (path == "/abc") {
      Send(client, Answer("abc"));
    } else if (path == "/zero") {
      Send(client, Answer(std::string("before\0after", 12)));
    } else if (path == "/image.bin") {
      Send(client, Answer(Binary()));
    } else if (path == "/missing") {
      Send(client, Head("404 Not Found", "Content-Length: 9\r\n") + "not here!");
    } else if (path == "/short") {
      Send(client, Head("200 OK", "Content-Length: 1000\r\n") + "only this");
    } else if (path == "/unannounced") {
      Send(client, Head("200 OK", "") + std::string(120000, 'u') + "end");
    } else if (path == "/huge") {
      Send(client, Head("200 OK", "Content-Length: 4000000000\r\n") + "tiny");
    } else if (path == "/garbled") {
      Send(client, Head("200 OK", "Content-Length: 12ab\r\n") + "abcdefghijkl");
    } else if (path == "/stall") {
      WaitForSingleObject(m_stop, 20000);
    } else if (path == "/stall-body") {
      Send(client, Head("200 OK", "Content-Length: 100\r\n") + "partial");
      WaitForSingleObject(m_stop, 20000);
    } else if (path == "/trickle" || path == "/trickle-unannounced") {
      // One byte every 200 ms: every wait for data ends well within any
      // time-out, the whole body takes 20 s.
      Send(client, Head("200 OK", path == "/trickle" ? "Content-Length: 100\r\n" : ""));
      for (int i = 0; i < 100 && WaitForSingleObject(m_stop, 200) == WAIT_TIMEOUT; i++)
        Send(client, "t");
    } else if (path == "/loop") {
      Send(client, Redirect("/loop"));
    } else if (path.compare(0, 5, "/hop/") == 0) {
      const int left = atoi(path.c_str() + 5);
      Send(client, left > 0 ? Redirect("/hop/" + std::to_string(left - 1)) : Answer("arrived"));
    } else if (path == "/absolute") {
      Send(client, Redirect("http://127.0.0.1:" + std::to_string(m_port) + "/abc"));
    } else if (path == "/elsewhere") {
      // The same server under another host name.
      Send(client, Redirect("http://localhost:" + std::to_string(m_port) + "/abc"));
    } else {
      Send(client, Head("500 Unknown", "Content-Length: 0\r\n"));
    }
    shutdown(client, SD_SEND);
    closesocket(client);
  }

  SOCKET m_listener;
  int m_port;
  HANDLE m_stop;
  std::thread m_acceptor;
  std::mutex m_lock;
  std::vector<std::thread> m_workers;
  std::atomic<int> m_requests{0};
};

// A port on which nothing listens.
int ClosedPort() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address;
  memset(&address, 0, sizeof(address));
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof(address);
  bind(s, (sockaddr*)&address, sizeof(address));
  getsockname(s, (sockaddr*)&address, &size);
  closesocket(s);
  WSACleanup();
  return ntohs(address.sin_port);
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
    EXPECT_LT(GetTickCount() - start, 4000u) << path;
  }
  const DWORD start = GetTickCount();
  EXPECT_FALSE(client.DownloadToFile(server.Url("/trickle").c_str(), folder.Path("t").c_str()));
  EXPECT_LT(GetTickCount() - start, 4000u);
  EXPECT_FALSE(CScratchFolder::Exists(folder.Path("t")));
  // The deadline counts from each request's start.
  EXPECT_STREQ("abc", client.FetchText(server.Url("/abc").c_str()));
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
