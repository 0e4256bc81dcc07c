// Copies source files, writing every character beyond ASCII inside a plain
// string or character literal as octal escapes of its GBK bytes.  Clang has
// no execution character set but UTF-8, and the program's texts are GBK:
// the fuzz build compiles these copies, so its literals hold the very bytes
// g++ -fexec-charset=GBK gives them.
//   gbk_literals SOURCE_ROOT OUT_ROOT PATH...   (PATH: a file or a folder)
// A copy is written only when it differs, so the build stays incremental;
// copies whose source is gone are removed, so no stale file joins a build.
#include <iconv.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

iconv_t g_toGbk;

std::string ToOctalGbk(const std::string& utf8, const fs::path& file) {
  std::string in = utf8;
  char out[16];
  char* ip = in.data();
  size_t il = in.size();
  char* op = out;
  size_t ol = sizeof out;
  if (iconv(g_toGbk, &ip, &il, &op, &ol) == size_t(-1)) {
    std::cerr << file << ": a literal holds a character without a GBK form\n";
    std::exit(1);
  }
  std::string escaped;
  for (char* p = out; p < op; ++p) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\%03o", unsigned(static_cast<unsigned char>(*p)));
    escaped += buf;
  }
  return escaped;
}

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Convert(const std::string& s, const fs::path& file) {
  enum { kCode, kLineComment, kBlockComment, kLiteral } state = kCode;
  char quote = 0;
  bool convert = false;
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    switch (state) {
      case kCode:
        if (c == '/' && i + 1 < s.size() && (s[i + 1] == '/' || s[i + 1] == '*')) {
          state = s[i + 1] == '/' ? kLineComment : kBlockComment;
          out += c;
          out += s[++i];
          continue;
        }
        if (c == '"' || (c == '\'' && !(i > 0 && IsIdentifierChar(s[i - 1])))) {
          // A prefix (u8, u, U, L, R) makes a literal of another kind: left alone.
          convert = !(i > 0 && IsIdentifierChar(s[i - 1]));
          if (!convert && c == '"' && s[i - 1] == 'R') {
            std::cerr << file << ": raw string literals are not handled\n";
            std::exit(1);
          }
          state = kLiteral;
          quote = c;
        }
        out += c;
        break;
      case kLineComment:
        if (c == '\n') state = kCode;
        out += c;
        break;
      case kBlockComment:
        if (c == '*' && i + 1 < s.size() && s[i + 1] == '/') {
          out += c;
          out += s[++i];
          state = kCode;
          continue;
        }
        out += c;
        break;
      case kLiteral:
        if (c == '\\' && i + 1 < s.size()) {
          out += c;
          out += s[++i];
          continue;
        }
        if (c == quote || c == '\n') {
          state = kCode;
          out += c;
          continue;
        }
        if (convert && (static_cast<unsigned char>(c) & 0x80)) {
          size_t len = 1;
          while (i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xC0) == 0x80)
            ++len;
          out += ToOctalGbk(s.substr(i, len), file);
          i += len - 1;
          continue;
        }
        out += c;
        break;
    }
  }
  return out;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void CopyOne(const fs::path& from, const fs::path& to) {
  std::string text = ReadAll(from);
  const std::string ext = from.extension().string();
  if (ext == ".cpp" || ext == ".h") text = Convert(text, from);
  if (fs::exists(to) && ReadAll(to) == text) return;
  fs::create_directories(to.parent_path());
  std::ofstream(to, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: gbk_literals SOURCE_ROOT OUT_ROOT PATH...\n";
    return 2;
  }
  g_toGbk = iconv_open("GBK", "UTF-8");
  if (g_toGbk == iconv_t(-1)) {
    std::cerr << "no GBK converter\n";
    return 1;
  }
  const fs::path root = argv[1], outRoot = argv[2];
  for (int k = 3; k < argc; ++k) {
    const fs::path from = root / argv[k];
    if (fs::is_directory(from)) {
      for (const auto& e : fs::recursive_directory_iterator(from))
        if (e.is_regular_file()) CopyOne(e.path(), outRoot / fs::relative(e.path(), root));
      const fs::path copies = outRoot / argv[k];
      std::vector<fs::path> stale;
      for (const auto& e : fs::recursive_directory_iterator(copies))
        if (e.is_regular_file() && !fs::exists(root / fs::relative(e.path(), outRoot)))
          stale.push_back(e.path());
      for (const fs::path& p : stale) fs::remove(p);
    } else {
      CopyOne(from, outRoot / argv[k]);
    }
  }
  return 0;
}
