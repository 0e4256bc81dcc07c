// HTTP GET for the lyrics service over WinHTTP.
#include "toolkit/win32/win_api.h"

#include <winhttp.h>

#include "toolkit/win32/win32_platform.h"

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

}  // namespace

std::string Win32Platform::HttpGet(const std::string& url, bool* ok) {
  if (ok) *ok = false;
  if (!IsPlainAddress(url)) return {};
  const std::wstring wideUrl(url.begin(), url.end());  // ASCII only

  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = DWORD(-1);
  parts.dwUrlPathLength = DWORD(-1);
  parts.dwExtraInfoLength = DWORD(-1);
  parts.dwSchemeLength = DWORD(-1);
  if (!WinHttpCrackUrl(wideUrl.c_str(), DWORD(wideUrl.size()), 0, &parts)) return {};
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return {};
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring object(parts.lpszUrlPath, parts.dwUrlPathLength);
  object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (host.empty()) return {};
  if (object.empty()) object = L"/";

  HttpHandle session(WinHttpOpen(L"Orvik", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                 WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session.h) return {};
  WinHttpSetTimeouts(session.h, 10000, 10000, 20000, 20000);
  HttpHandle connection(WinHttpConnect(session.h, host.c_str(), parts.nPort, 0));
  if (!connection.h) return {};
  const DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  HttpHandle request(WinHttpOpenRequest(connection.h, L"GET", object.c_str(), nullptr,
                                        WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                        flags | WINHTTP_FLAG_ESCAPE_DISABLE |
                                            WINHTTP_FLAG_ESCAPE_DISABLE_QUERY));
  if (!request.h) return {};
  if (!WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                          0, 0) ||
      !WinHttpReceiveResponse(request.h, nullptr))
    return {};

  std::string body;
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request.h, &available)) return {};
    if (available == 0) break;
    if (body.size() + available > kHttpBodyLimit) return {};
    const size_t at = body.size();
    body.resize(at + available);
    DWORD got = 0;
    if (!WinHttpReadData(request.h, &body[at], available, &got)) return {};
    body.resize(at + got);
    if (got == 0) break;
  }
  if (ok) *ok = true;
  return body;
}

}  // namespace tk
