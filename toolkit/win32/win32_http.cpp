// HTTP GET for the lyrics service over WinHTTP.
//
// The request runs on a thread of its own while the calling thread keeps
// handling its window messages, and it ends at an overall deadline.
// WinHTTP's own time-outs count per operation: a server that sends one byte
// every few seconds never trips them and could hold a request for as long
// as it likes.  So every operation of the worker gets only the time that is
// left, and the waiting thread gives up at the deadline whatever the worker
// is doing (a name lookup, for one, does not always honour its time-out).
//
// What comes back is only ever a whole answer of the server asked: the
// worker follows redirects itself, within that server alone, and checks
// the body against its announced length.
#include "toolkit/win32/win_api.h"

#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "toolkit/http_address.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tk {
namespace {

// Closes a WinHTTP handle when it goes out of scope.
struct HttpHandle {
  HINTERNET h = nullptr;
  explicit HttpHandle(HINTERNET handle) : h(handle) {}
  HttpHandle(const HttpHandle&) = delete;
  HttpHandle& operator=(const HttpHandle&) = delete;
  ~HttpHandle() {
    if (h) WinHttpCloseHandle(h);
  }
};

// Printable ASCII without blanks: the only addresses this client sends.
bool IsPlainAddress(const std::string& url) {
  if (url.empty()) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

// Where one request goes: the parts of an address that WinHTTP takes.
struct Target {
  std::wstring host, object;
  INTERNET_PORT port = 0;
  DWORD flags = 0;
};

bool SplitAddress(const std::string& url, Target* target) {
  if (!IsPlainAddress(url)) return false;
  const std::wstring wideUrl(url.begin(), url.end());  // ASCII only
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = DWORD(-1);
  parts.dwUrlPathLength = DWORD(-1);
  parts.dwExtraInfoLength = DWORD(-1);
  parts.dwSchemeLength = DWORD(-1);
  if (!WinHttpCrackUrl(wideUrl.c_str(), DWORD(wideUrl.size()), 0, &parts)) return false;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
  target->host.assign(parts.lpszHostName, parts.dwHostNameLength);
  target->object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  target->object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (target->host.empty()) return false;
  if (target->object.empty()) target->object = L"/";
  target->port = parts.nPort;
  target->flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  return true;
}

// A few hops within the same server are enough for any service; more is a
// loop.
constexpr int kMaxRedirects = 5;

bool IsRedirectStatus(DWORD code) {
  return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

// One request, shared by the waiting thread and the worker.  Whichever lets
// go last frees it, so a worker that outlives an abandoned wait still
// writes into memory of its own.
struct HttpJob {
  std::string url;
  DWORD startTick = 0;
  DWORD deadlineMs = 0;
  HANDLE done = nullptr;               // set by the worker when it has finished
  std::atomic<bool> abandoned{false};  // the waiting thread has given up
  // The answer; read by the waiting thread only once `done` is set.
  bool answered = false;
  int status = 0;
  std::string body;

  ~HttpJob() {
    if (done) CloseHandle(done);
  }
  // Milliseconds left before the deadline; 0 once it has passed.
  DWORD Left() const {
    const DWORD spent = GetTickCount() - startTick;
    return spent >= deadlineMs ? 0 : deadlineMs - spent;
  }
  bool GivenUp() const { return abandoned; }
};

// Every WinHTTP time-out of `h` cut to `left` ms (never 0, which WinHTTP
// takes as no time-out at all).
void LimitTimeouts(HINTERNET h, DWORD left, bool request) {
  const int ms = int(std::max<DWORD>(1, std::min<DWORD>(left, 0x7FFFFFFF)));
  WinHttpSetTimeouts(h, ms, ms, ms, ms);
  if (request) {
    DWORD value = DWORD(ms);
    WinHttpSetOption(h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &value, sizeof value);
  }
}

// WinHTTP follows every redirect on its own, to any host; this client
// follows them itself, and only within the server it was sent to.
void RefuseAutomaticRedirects(HINTERNET request) {
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(request, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
  DWORD disable = WINHTTP_DISABLE_REDIRECTS;
  WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &disable, sizeof disable);
}

// The address a redirect answer names, "" when it names none in ASCII.
std::string LocationOf(HINTERNET request) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                      WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
  if (size == 0 || size > 8192) return {};
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, &value[0],
                           &size, WINHTTP_NO_HEADER_INDEX))
    return {};
  value.resize(size / sizeof(wchar_t));
  std::string narrow;
  for (wchar_t c : value) {
    if (c <= 0x20 || c >= 0x7F) return {};
    narrow.push_back(char(c));
  }
  return narrow;
}

// The body of the answer to `request`, read to its end; false when it did
// not come whole: the connection failed or ended before the length that
// the answer announced, the deadline passed, or the body is too long.
bool ReadWholeBody(HttpJob& job, HINTERNET request, std::string* body) {
  for (;;) {
    const DWORD left = job.Left();
    if (left == 0 || job.GivenUp()) return false;
    LimitTimeouts(request, left, true);
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) return false;
    if (available == 0) break;
    if (body->size() + available > Platform::kHttpBodyLimit) return false;
    const size_t at = body->size();
    body->resize(at + available);
    DWORD got = 0;
    if (!WinHttpReadData(request, &(*body)[at], available, &got)) return false;
    body->resize(at + got);
    if (got == 0) break;
  }
  // A connection that closes early looks like the end of the body to the
  // reads above; only the announced length tells the two apart.  A server
  // may not send a chunked body to an HTTP/1.0 request; one that does
  // could have been cut anywhere.
  DWORD encodingSize = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_TRANSFER_ENCODING, WINHTTP_HEADER_NAME_BY_INDEX,
                      WINHTTP_NO_OUTPUT_BUFFER, &encodingSize, WINHTTP_NO_HEADER_INDEX);
  if (encodingSize > 0) return false;
  DWORD length = 0, size = sizeof length;
  if (WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX) &&
      body->size() != length)
    return false;
  return true;
}

void RunRequest(HttpJob& job) {
  HttpHandle session(WinHttpOpen(L"Orvik", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session.h || job.Left() == 0) return;
  LimitTimeouts(session.h, job.Left(), false);
  std::string url = job.url;
  for (int hop = 0;; ++hop) {
    Target target;
    if (!SplitAddress(url, &target)) return;
    HttpHandle connection(WinHttpConnect(session.h, target.host.c_str(), target.port, 0));
    if (!connection.h) return;
    // HTTP/1.0: the answer's body then ends where its Content-Length says,
    // or where the server closes the connection; no chunked body, whose cut
    // short form WinHTTP takes for a whole one.
    HttpHandle request(WinHttpOpenRequest(
        connection.h, L"GET", target.object.c_str(), L"HTTP/1.0", WINHTTP_NO_REFERER,
        WINHTTP_DEFAULT_ACCEPT_TYPES,
        target.flags | WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY));
    if (!request.h || job.Left() == 0) return;
    RefuseAutomaticRedirects(request.h);
    LimitTimeouts(request.h, job.Left(), true);
    if (!WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                            0, 0))
      return;
    if (job.Left() == 0 || job.GivenUp()) return;
    LimitTimeouts(request.h, job.Left(), true);
    if (!WinHttpReceiveResponse(request.h, nullptr)) return;

    DWORD code = 0, size = sizeof code;
    if (!WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &code, &size, WINHTTP_NO_HEADER_INDEX))
      return;
    // A redirect within the same server is followed; one that leaves it
    // is the answer itself, for the caller to refuse.
    if (IsRedirectStatus(code) && hop < kMaxRedirects) {
      const std::string next = SameServerRedirect(url, LocationOf(request.h));
      if (!next.empty()) {
        url = next;
        continue;
      }
    }
    std::string body;
    if (!ReadWholeBody(job, request.h, &body)) return;
    job.status = int(code);
    job.body = std::move(body);
    job.answered = true;
    return;
  }
}

DWORD WINAPI HttpWorker(void* parameter) {
  const std::unique_ptr<std::shared_ptr<HttpJob>> job(
      static_cast<std::shared_ptr<HttpJob>*>(parameter));
  RunRequest(**job);
  SetEvent((*job)->done);
  return 0;
}

// Handles this thread's window messages until the worker is done (true),
// or the deadline passes or the program is asked to quit (false).
bool WaitHandlingMessages(const HttpJob& job) {
  const auto finished = [&] { return WaitForSingleObject(job.done, 0) == WAIT_OBJECT_0; };
  for (;;) {
    const DWORD left = job.Left();
    if (left == 0) return finished();
    HANDLE done = job.done;
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &done, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) return true;
    if (woke != WAIT_OBJECT_0 + 1) return finished();
    // As the program's own loop handles them, keys included: Esc closes a
    // window here too.  The commands run in this pause find their state
    // again themselves.
    if (!Win32Toolkit::HandleWaitingMessages()) return finished();  // asked to quit
  }
}

}  // namespace

std::string Win32Platform::HttpGet(const std::string& url, bool* ok, int* status) {
  if (ok) *ok = false;
  if (status) *status = 0;
  const DWORD start = GetTickCount();
  Target target;
  if (!SplitAddress(url, &target)) return {};
  auto job = std::make_shared<HttpJob>();
  job->url = url;
  job->startTick = start;
  job->deadlineMs = DWORD(std::clamp<int64_t>(httpDeadlineMs, 1, 0x7FFFFFFF));
  job->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!job->done) return {};

  auto* handoff = new std::shared_ptr<HttpJob>(job);
  HANDLE thread = CreateThread(nullptr, 0, HttpWorker, handoff, 0, nullptr);
  if (!thread) {
    delete handoff;
    return {};
  }
  CloseHandle(thread);
  if (!WaitHandlingMessages(*job)) {
    job->abandoned = true;  // the worker ends on its own
    return {};
  }
  if (!job->answered) return {};
  if (ok) *ok = true;
  if (status) *status = job->status;
  return std::move(job->body);
}

}  // namespace tk
