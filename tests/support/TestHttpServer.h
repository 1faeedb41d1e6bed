// The tests' HTTP server on 127.0.0.1: each path answers in its own way
// (texts, failures, stalls, trickles, slow headers, redirects), one thread
// per connection, every connection closed after its answer.
#ifndef TESTS_SUPPORT_TESTHTTPSERVER_H
#define TESTS_SUPPORT_TESTHTTPSERVER_H

#include <winsock2.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
  // From now on path answers these bytes (status 200, with their length).
  void ServeFile(const std::string& path, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(m_filesLock);
    m_files[path] = bytes;
  }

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

  // False when the client has gone.
  static bool Send(SOCKET client, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const int n = send(client, bytes.data() + sent, (int)(bytes.size() - sent), 0);
      if (n <= 0) return false;
      sent += (size_t)n;
    }
    return true;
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

    std::string file;
    bool served = false;
    {
      std::lock_guard<std::mutex> lock(m_filesLock);
      const auto found = m_files.find(path);
      served = found != m_files.end();
      if (served) file = found->second;
    }
    if (served) {
      Send(client, Answer(file));
    } else if (path == "/page.html") {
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
    } else if (path == "/stall-body" || path == "/stall-unannounced") {
      Send(client, Head("200 OK", path == "/stall-body" ? "Content-Length: 100\r\n" : "") +
                       "partial");
      WaitForSingleObject(m_stop, 20000);
    } else if (path.compare(0, 8, "/trickle") == 0) {
      // One byte every 200 ms: every wait for data ends well within any
      // time-out, the whole body takes 20 s. Any path that begins so
      // ("/trickle.jpg", "/trickle?3"); announced unless it says not.
      const bool announced = path.find("unannounced") == std::string::npos;
      Send(client, Head("200 OK", announced ? "Content-Length: 100\r\n" : ""));
      for (int i = 0; i < 100 && WaitForSingleObject(m_stop, 200) == WAIT_TIMEOUT; i++)
        Send(client, "t");
    } else if (path.compare(0, 10, "/announced") == 0) {
      // A length the body never reaches in time: "/announced-huge..."
      // beyond the default size cap, "/announced-big..." within it; then a byte
      // every 50 ms ("...-trickle"), as much as the client takes
      // ("...-flood") or nothing more, for 20 s at most.
      const bool huge = path.compare(0, 15, "/announced-huge") == 0;
      // Kept alive, as most servers do: the client may think of reusing the
      // connection.
      Send(client, std::string("HTTP/1.1 200 OK\r\nContent-Length: ") +
                       (huge ? "500000000" : "60000000") + "\r\n\r\n" + std::string(1000, 'a'));
      const bool trickle = path.find("trickle") != std::string::npos;
      const bool flood = path.find("flood") != std::string::npos;
      const std::string chunk(flood ? 65536 : 1, 'a');
      const DWORD start = GetTickCount();
      while (GetTickCount() - start < 20000 &&
             WaitForSingleObject(m_stop, flood ? 0 : 50) == WAIT_TIMEOUT)
        if ((trickle || flood) && !Send(client, chunk)) break;
    } else if (path == "/slow-headers") {
      // The status line at once, then the headers one byte every 500 ms
      // (20 s in all).
      Send(client, "HTTP/1.1 200 OK\r\n");
      const std::string rest = "X-Slow: " + std::string(30, 's') + "\r\n\r\n";
      for (size_t i = 0; i < rest.size() && WaitForSingleObject(m_stop, 500) == WAIT_TIMEOUT; i++)
        Send(client, rest.substr(i, 1));
    } else if (path.compare(0, 5, "/loop") == 0) {
      // To itself for ever ("/loop", "/loop.jpg").
      Send(client, Redirect(path));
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
  std::mutex m_filesLock;  // not m_lock: that one is held while the workers end
  std::map<std::string, std::string> m_files;
  std::atomic<int> m_requests{0};
};

// A port on which nothing listens.
inline int ClosedPort() {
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

#endif  // TESTS_SUPPORT_TESTHTTPSERVER_H
