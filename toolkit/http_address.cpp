/*
 * This code decides whether a redirect's Location stays on the server the request went to.
 * ReadOrigin splits an absolute http or https address into a lower-cased scheme and host, a port
 * (80 or 443 when none is written) and where the path begins. SameServerRedirect compares two such
 * origins, or joins a root path onto the request's origin. NamesAnotherServer reports the cases
 * that leave the server.
 */
#include "toolkit/http_address.h"

namespace tk {
namespace {

struct Origin {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // lower case
  int port = 0;
  size_t pathAt = 0;  // where the path (or query) begins in the address
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string LowerText(std::string text) {
  for (char& c : text) c = Lower(c);
  return text;
}

bool IsPlainAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

// Scheme, host and port of an absolute http:// or https:// address.
bool ReadOrigin(const std::string& address, Origin* origin) {
  const size_t colon = address.find("://");
  if (colon == std::string::npos) return false;
  origin->scheme = LowerText(address.substr(0, colon));
  int defaultPort = 0;
  if (origin->scheme == "http")
    defaultPort = 80;
  else if (origin->scheme == "https")
    defaultPort = 443;
  else
    return false;
  const size_t from = colon + 3;
  const size_t end = address.find_first_of("/?#", from);
  const std::string authority =
      address.substr(from, end == std::string::npos ? std::string::npos : end - from);
  // This is the index of the first '/', '?' or '#' after the authority, or the address length when
  // there is none, so a redirect path can replace everything from there.
  origin->pathAt = end == std::string::npos ? address.size() : end;
  if (authority.empty() || authority.find('@') != std::string::npos) return false;
  // The port follows the last ":" after any bracketed IPv6 address.
  const size_t close = authority.rfind(']');
  size_t portColon = authority.rfind(':');
  // In "[::1]:8080" the last ':' follows ']' and starts the port; in "[::1]" it lies inside the
  // brackets, so there is no port and the whole authority is the host.
  if (portColon != std::string::npos && close != std::string::npos && portColon < close)
    portColon = std::string::npos;
  origin->host = LowerText(authority.substr(0, portColon));
  if (origin->host.empty()) return false;
  origin->port = defaultPort;
  if (portColon != std::string::npos) {
    const std::string port = authority.substr(portColon + 1);
    // At most five digits keeps value below 100000, so the int cannot overflow before the range
    // check.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    origin->port = value;
  }
  return true;
}

}  // namespace

std::string SameServerRedirect(const std::string& from, const std::string& location) {
  Origin source;
  if (!ReadOrigin(from, &source) || location.empty() || !IsPlainAscii(location)) return {};
  std::string target;
  if (location[0] == '/') {
    if (location.size() > 1 && location[1] == '/') return {};  // "//host/...": another server
    target = from.substr(0, source.pathAt) + location;
  } else {
    Origin next;
    if (!ReadOrigin(location, &next)) return {};
    // Both hosts were lower-cased, so letter case is ignored, and an explicit ":80" on http
    // matches an omitted port.
    if (next.scheme != source.scheme || next.host != source.host || next.port != source.port)
      return {};
    target = location;
  }
  const size_t fragment = target.find('#');
  if (fragment != std::string::npos) target.resize(fragment);
  return target;
}

bool NamesAnotherServer(const std::string& from, const std::string& location) {
  Origin source, next;
  if (!ReadOrigin(from, &source) || !IsPlainAscii(location)) return false;
  // A "//host/..." location always leaves the server, whatever host it names.
  if (location.compare(0, 2, "//") == 0) return true;
  if (!ReadOrigin(location, &next)) return false;
  return next.scheme != source.scheme || next.host != source.host || next.port != source.port;
}

}  // namespace tk
