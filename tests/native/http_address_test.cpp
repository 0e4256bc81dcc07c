// Which redirects the HTTP fetch follows: only those that stay on the
// server the request was sent to.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/http_address.h"

namespace {

TEST(HttpRedirect, FollowedOnlyWithinTheSameServer) {
  const std::string from = "http://127.0.0.1:8080/dll/lyricsvr.dll?dl?Id=1&Code=2";
  struct Case {
    const char* location;
    const char* target;  // "" = not followed
  } cases[] = {
      // The same server: a path, or an absolute address naming it.
      {"/dll/lyricsvr.dll?dl?Id=1&Code=2&x=1",
       "http://127.0.0.1:8080/dll/lyricsvr.dll?dl?Id=1&Code=2&x=1"},
      {"/other#part", "http://127.0.0.1:8080/other"},
      {"http://127.0.0.1:8080/b", "http://127.0.0.1:8080/b"},
      {"HTTP://127.0.0.1:8080/b", "HTTP://127.0.0.1:8080/b"},
      // Another port, host or scheme.
      {"http://127.0.0.1:8081/b", ""},
      {"http://127.0.0.1/b", ""},
      {"http://127.0.0.2:8080/b", ""},
      {"https://127.0.0.1:8080/b", ""},
      {"ftp://127.0.0.1:8080/b", ""},
      // Forms that could lead anywhere, or that cannot be read.
      {"//evil.test/b", ""},
      {"b", ""},
      {"", ""},
      {"http://user@127.0.0.1:8080/b", ""},
      {"http://127.0.0.1:8080@evil.test/b", ""},
      {"/a b", ""},
      {"/a\x01", ""},
      {"/\xE6\xAD\x8C", ""},
      {"http://127.0.0.1:99999/b", ""},
      {"http://127.0.0.1:/b", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tk::SameServerRedirect(from, c.location), c.target) << c.location;
}

TEST(HttpRedirect, DefaultPortsAndLetterCase) {
  EXPECT_EQ(tk::SameServerRedirect("http://Lrc.Test/a", "http://lrc.test:80/b"),
            "http://lrc.test:80/b");
  EXPECT_EQ(tk::SameServerRedirect("http://lrc.test:80/a", "http://LRC.TEST/b"),
            "http://LRC.TEST/b");
  EXPECT_EQ(tk::SameServerRedirect("http://lrc.test/a", "http://lrc.test:8080/b"), "");
  EXPECT_EQ(tk::SameServerRedirect("http://lrc.test", "/b"), "http://lrc.test/b");
  EXPECT_EQ(tk::SameServerRedirect("http://[::1]:81/a", "http://[::1]:81/b"), "http://[::1]:81/b");
  EXPECT_EQ(tk::SameServerRedirect("http://[::1]:81/a", "http://[::1]/b"), "");
  EXPECT_EQ(tk::SameServerRedirect("not an address", "/b"), "");
}

}  // namespace
