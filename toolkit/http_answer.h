// The one HTTP GET of the program, as both toolkit layers run it: which
// answers count as whole, which redirects are followed and how many, and
// why a GET gave nothing to use.  A layer supplies only the transport (one
// request, its head, its body); the rules live here, so that the native
// tests see the very rules the program applies.
//
// A body is taken only when its end is known: the answer names one
// Content-Length, and that many bytes came.  The request is one of
// HTTP/1.0, so a server may also end a body by closing the connection; a
// body cut short by a broken connection then looks exactly like a whole
// one, and for lyrics a fragment would take the place of the whole text.
// Such an answer is refused, as is a chunked one (not allowed in answer to
// HTTP/1.0, and one cut before its last chunk looks whole as well).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tk {

// Why a GET gave no answer to use.
enum class HttpFailure {
  kNone,
  kBadAddress,    // not an http:// or https:// address of plain ASCII
  kNoConnection,  // no connection, no answer, a broken one, or the deadline passed
  kNotHttp,       // what came back is no HTTP answer head
  kNoLength,      // the answer did not say how long its body is (or sent it chunked)
  kBadLength,     // Content-Length not a plain number, or given twice with different values
  kCut,           // the body ended before the length its answer named
  kTooLarge,      // the body is longer than kHttpBodyLimit
  kRedirectAway,  // a redirect to another server (scheme, host or port), not followed
  kRedirectLoop,  // more than kMaxRedirects redirects within the server in a row
};

// The answer to a GET.  `status` and `location` are set whenever an answer
// head came (also for a failure after the head, except kNoConnection, which
// always comes with status 0); `body` only for kNone.
struct HttpAnswer {
  HttpFailure failure = HttpFailure::kNoConnection;
  int status = 0;
  // The media type the answer declares, lower case, without parameters
  // ("text/html" of "Text/HTML; charset=utf-8"); "" when it names none.
  std::string contentType;
  std::string location;  // the Location header of a redirect answer
  std::string body;
  bool ok() const { return failure == HttpFailure::kNone; }
};

// A few hops within the same server are enough for any service; more is a
// loop.
inline constexpr int kMaxRedirects = 5;
// The answer bodies the program takes: the lyrics service's answers are a
// few kilobytes.
inline constexpr uint64_t kHttpBodyLimit = 8u << 20;

// The statuses that send the client elsewhere with a Location: 301, 302,
// 303, 307 and 308.  Other 3xx (300 "multiple choices", 304 "not
// modified", 305) are answers of their own.
bool IsRedirectStatus(int status);

// An answer head: its status code and its header lines (name and value,
// blanks around both removed, names as sent), in their order.
struct HttpHead {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Reads a head as sent: "HTTP/1.x NNN reason" and header lines, each ended
// by CR LF or LF, up to an empty line or the end.  False when the first
// line is no status line.
bool ParseHttpHead(const std::string& text, HttpHead* head);

// The body length an answer head names: true with *length when there is
// exactly one value (repeats of the same value count as one) and it is
// plain decimal digits; otherwise the failure: kNoLength (no
// Content-Length, or any Transfer-Encoding), kBadLength ("40abc", "-1",
// "", two different values), kTooLarge (beyond kHttpBodyLimit).
HttpFailure BodyLengthOf(const HttpHead& head, uint64_t* length);

// The declared media type, lower case and without parameters; "" when the
// head names none.
std::string ContentTypeOf(const HttpHead& head);

// One request at a time over a layer's own connection.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Sends a GET of `url` and reads the head of its answer into *head (the
  // status line and header lines as sent).  kNone, or why no head came:
  // kBadAddress, kNoConnection.
  virtual HttpFailure SendRequest(const std::string& url, std::string* head) = 0;
  // Reads the body of the answer just received until `length` bytes came or
  // the connection ends, into *body.  False when the reading itself failed
  // (the deadline passed, the connection broke); a body shorter than
  // `length` is told by its size.
  virtual bool ReadBody(uint64_t length, std::string* body) = 0;
};

// The GET of `url`: sends it, follows a redirect (IsRedirectStatus) while it
// stays on the same server (tk::SameServerRedirect), at most kMaxRedirects
// in a row, and takes a body only as a whole one (BodyLengthOf, then that
// many bytes).  A redirect answer that is not followed because its Location
// names no address (none, or one that cannot be read) stands as the answer
// itself, with its status; one to another server fails as kRedirectAway.
HttpAnswer RunHttpGet(const std::string& url, HttpTransport& transport);

}  // namespace tk
