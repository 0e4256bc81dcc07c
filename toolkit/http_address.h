// Redirects of the one HTTP fetch: which of them may be followed.
//
// The lyrics service is one configured host and port.  An answer that
// redirects elsewhere would put another server's text where lyrics belong,
// so a fetch follows a redirect only while it stays on the scheme, host
// and port it was sent to.  Both toolkit layers decide it here, so that the
// native tests see the same rule as the program.
#pragma once

#include <string>

namespace tk {

// The address that a redirect of a request for `from`
// ("http://host[:port]/path?query", ASCII) leads to, when its Location
// value stays on the same scheme, host (letter case ignored) and port (80
// or 443 when not written): an absolute http:// or https:// address that
// names them, or a path that starts with a single "/".  A fragment
// ("#...") is dropped.  "" for anything else: another host or port,
// another scheme, "//host/...", a relative path without "/", user names
// ("user@host"), blanks, control characters or bytes beyond ASCII.
std::string SameServerRedirect(const std::string& from, const std::string& location);

// True when `location` names a server other than that of `from`: an
// absolute http:// or https:// address of another scheme, host or port, or
// "//host/...".  (What it is when neither this nor SameServerRedirect holds:
// no address that can be read.)
bool NamesAnotherServer(const std::string& from, const std::string& location);

}  // namespace tk
