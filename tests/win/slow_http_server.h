// An HTTP server of the test on 127.0.0.1 (no other address) that holds its
// answer back, as a hostile or broken lyrics service does: it accepts one
// connection, reads the request and then either
// - kSilent: says nothing for `ms` milliseconds, then answers in full;
// - kTrickle: sends the headers, then one byte of the body every `ms`.
// The status line is "200 OK" unless another one is given.
// Stop() (or the end of the object) cuts it short at once.
// RawHttpServer answers with bytes of the test's own making: a body cut
// short of its length, a connection that ends early, a redirect to another
// server, junk.
// ListenOnLoopback and ReadRequest serve any other test server of 127.0.0.1.
#pragma once

#include "toolkit/win32/win_api.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wintest {

// A socket listening on 127.0.0.1 at a free port, which goes to `*port`
// (WSAStartup done).
inline SOCKET ListenOnLoopback(int* port) {
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // any free port
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  listen(listener, 4);
  return listener;
}

// A request read up to the end of its headers, or as far as the peer sent it.
inline std::string ReadRequest(SOCKET client) {
  std::string request;
  char buffer[1024];
  while (request.find("\r\n\r\n") == std::string::npos) {
    const int got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, size_t(got));
  }
  return request;
}

class SlowHttpServer {
 public:
  enum Mode { kSilent, kTrickle };

  // `onRequest` runs on the server's thread once the request is read.
  SlowHttpServer(Mode mode, int ms, std::string body, std::function<void()> onRequest = nullptr,
                 std::string status = "200 OK")
      : mode_(mode),
        ms_(ms),
        body_(std::move(body)),
        onRequest_(std::move(onRequest)),
        status_(std::move(status)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    listener_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SlowHttpServer() {
    Stop();
    closesocket(listener_);  // ends accept()
    thread_.join();
    CloseHandle(stop_);
    WSACleanup();
  }
  SlowHttpServer(const SlowHttpServer&) = delete;
  SlowHttpServer& operator=(const SlowHttpServer&) = delete;

  void Stop() { SetEvent(stop_); }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  bool Requested() const { return requested_; }
  // The whole answer went out.
  bool Complete() const { return complete_; }
  int BodyBytesSent() const { return bodySent_; }

 private:
  bool Stopped(DWORD waitMs) { return WaitForSingleObject(stop_, waitMs) == WAIT_OBJECT_0; }
  bool Send(SOCKET client, const std::string& bytes) {
    return send(client, bytes.data(), int(bytes.size()), 0) == int(bytes.size());
  }

  void Serve() {
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;
    ReadRequest(client);
    requested_ = true;
    if (onRequest_) onRequest_();
    const std::string head = "HTTP/1.1 " + status_ +
                             "\r\nContent-Length: " + std::to_string(body_.size()) +
                             "\r\nConnection: close\r\n\r\n";
    if (mode_ == kSilent) {
      if (!Stopped(DWORD(ms_)) && Send(client, head + body_)) {
        bodySent_ = int(body_.size());
        complete_ = true;
      }
    } else if (Send(client, head)) {
      size_t k = 0;
      while (k < body_.size() && !Stopped(DWORD(ms_)) && Send(client, body_.substr(k, 1)))
        bodySent_ = int(++k);
      complete_ = k == body_.size();
    }
    shutdown(client, SD_SEND);
    closesocket(client);
  }

  Mode mode_;
  int ms_;
  std::string body_;
  std::function<void()> onRequest_;
  std::string status_;
  HANDLE stop_ = nullptr;
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::atomic<bool> requested_{false}, complete_{false};
  std::atomic<int> bodySent_{0};
  std::thread thread_;
};

// One chunk of a chunked body: its length in hex, the bytes, CR LF.
inline std::string FormatChunk(const std::string& bytes) {
  char size[16];
  snprintf(size, sizeof size, "%zx\r\n", bytes.size());
  return size + bytes + "\r\n";
}

// Answers each connection with the bytes that `answer` gives for the path
// of its request ("/dll/lyricsvr.dll?dl?Id=1&Code=2"), sent as they stand
// (status line, headers and body, true or not), then closes it.
class RawHttpServer {
 public:
  explicit RawHttpServer(std::function<std::string(const std::string& path)> answer)
      : answer_(std::move(answer)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawHttpServer() {
    stop_ = true;
    closesocket(listener_);  // ends accept()
    thread_.join();
    WSACleanup();
  }
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  int Port() const { return port_; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  // The paths asked for so far, in order, and the whole requests.
  std::vector<std::string> Paths() {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

  // A whole answer: status line, Content-Length and the body.
  static std::string Answer(const std::string& status, const std::string& body,
                            const std::string& headers = "") {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
  }

 private:
  void Serve() {
    while (!stop_) {
      SOCKET client = accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      const std::string request = ReadRequest(client);
      // "GET <path> HTTP/1.1"
      const size_t from = request.find(' ') + 1;
      const std::string path = request.substr(from, request.find(' ', from) - from);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.push_back(path);
        requests_.push_back(request);
      }
      const std::string bytes = answer_(path);
      send(client, bytes.data(), int(bytes.size()), 0);
      shutdown(client, SD_SEND);
      closesocket(client);
    }
  }

  std::function<std::string(const std::string&)> answer_;
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> paths_, requests_;
};

}  // namespace wintest
