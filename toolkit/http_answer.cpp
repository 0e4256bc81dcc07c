#include "toolkit/http_answer.h"

#include "toolkit/http_address.h"

namespace tk {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string LowerText(std::string text) {
  for (char& c : text) c = Lower(c);
  return text;
}

bool IsNamed(const std::string& name, const char* wanted) { return LowerText(name) == wanted; }

// The value of the first header `name` (lower case), "" when there is none.
std::string HeaderValue(const HttpHead& head, const char* name) {
  for (const auto& header : head.headers)
    if (IsNamed(header.first, name)) return header.second;
  return {};
}

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool ParseHttpHead(const std::string& text, HttpHead* head) {
  *head = HttpHead();
  size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first) {
      // "HTTP/1.1 200 OK": the version, a blank, three digits.
      first = false;
      if (line.compare(0, 5, "HTTP/") != 0) return false;
      const size_t blank = line.find(' ');
      if (blank == std::string::npos || line.size() < blank + 4) return false;
      const std::string code = line.substr(blank + 1, 3);
      if (!IsDigits(code) || (line.size() > blank + 4 && line[blank + 4] != ' ')) return false;
      head->status = std::stoi(code);
      continue;
    }
    if (line.empty()) break;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;  // no header: passed over
    head->headers.emplace_back(Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
  }
  return !first;
}

HttpFailure BodyLengthOf(const HttpHead& head, uint64_t* length) {
  bool named = false;
  uint64_t value = 0;
  for (const auto& header : head.headers) {
    if (IsNamed(header.first, "transfer-encoding")) return HttpFailure::kNoLength;
    if (!IsNamed(header.first, "content-length")) continue;
    // "40abc", "+40", "4 0", "": no length a client can trust.  Leading
    // zeros are still a plain number; a number too long to be any body
    // this client takes is too large.
    const std::string& text = header.second;
    if (!IsDigits(text)) return HttpFailure::kBadLength;
    const size_t first = text.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? "0" : text.substr(first);
    const uint64_t here = digits.size() > 15 ? kHttpBodyLimit + 1 : std::stoull(digits);
    if (named && here != value) return HttpFailure::kBadLength;
    named = true;
    value = here;
  }
  if (!named) return HttpFailure::kNoLength;
  if (value > kHttpBodyLimit) return HttpFailure::kTooLarge;
  *length = value;
  return HttpFailure::kNone;
}

std::string ContentTypeOf(const HttpHead& head) {
  const std::string value = HeaderValue(head, "content-type");
  return LowerText(Trimmed(value.substr(0, value.find(';'))));
}

HttpAnswer RunHttpGet(const std::string& url, HttpTransport& transport) {
  std::string address = url;
  for (int hop = 0;; ++hop) {
    HttpAnswer answer;
    std::string text;
    answer.failure = transport.SendRequest(address, &text);
    if (!answer.ok()) return answer;
    HttpHead head;
    if (!ParseHttpHead(text, &head)) {
      answer.failure = HttpFailure::kNotHttp;
      return answer;
    }
    answer.status = head.status;
    answer.contentType = ContentTypeOf(head);
    if (IsRedirectStatus(head.status)) {
      answer.location = HeaderValue(head, "location");
      const std::string next = SameServerRedirect(address, answer.location);
      if (!next.empty()) {
        if (hop == kMaxRedirects) {
          answer.failure = HttpFailure::kRedirectLoop;
          return answer;
        }
        address = next;
        continue;
      }
      if (NamesAnotherServer(address, answer.location)) {
        answer.failure = HttpFailure::kRedirectAway;
        return answer;
      }
    }
    // Only a success carries a body anybody uses; every other answer is
    // told by its status, whatever its body says.
    if (head.status < 200 || head.status > 299 || head.status == 204) return answer;
    uint64_t length = 0;
    answer.failure = BodyLengthOf(head, &length);
    if (!answer.ok()) return answer;
    std::string body;
    if (!transport.ReadBody(length, &body)) {
      // The same as no answer at all: whether the deadline passes before or
      // after the head came is a matter of timing, not of the server.
      return HttpAnswer();
    }
    if (body.size() < length) {
      answer.failure = HttpFailure::kCut;
      return answer;
    }
    body.resize(size_t(length));  // what a server sends beyond its length is no part of it
    answer.body = std::move(body);
    return answer;
  }
}

}  // namespace tk
