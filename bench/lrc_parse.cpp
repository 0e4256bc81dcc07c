// Parse speed of a 1 MB LRC file next to a plain read of the same file.
//   lrc_parse [FILE]   (without FILE a generated file in the temp folder)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lyrics/lrc.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(size_t(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  return bytes;
}

// A GBK lyrics file of about `size` bytes on one long timeline: a header,
// lines every 3.5 s, every tenth line a chorus that comes back 90 s later
// (two tags on one line), and now and then two lines at the same time.
std::string MakeLyrics(size_t size) {
  const char* words[] = {"我们", "一起", "走过", "风雨", "的路",
                         "沒有", "回头", "看见", "明天", "阳光"};
  std::string text = "[ti:长夜]\r\n[ar:歌手]\r\n[al:专辑]\r\n[by:]\r\n";
  for (int line = 0; text.size() < size; ++line) {
    auto tag = [](int t) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "[%02d:%02d.%02d]", t / 60000, t / 1000 % 60, t / 10 % 100);
      return std::string(buf);
    };
    const int t = line * 3500 + 1000 - (line % 25 == 1 ? 3500 : 0);  // a duet line now and then
    text += tag(t);
    if (line % 10 == 3) text += tag(t + 90000);
    for (int w = 0; w < 6; ++w) text += words[(line * 3 + w) % 10];
    text += "\r\n";
  }
  return text;
}

template <class F>
double BestSeconds(int rounds, F&& work) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  if (argc > 1) {
    path = argv[1];
  } else {
    path = (std::filesystem::temp_directory_path() / "orvik_bench_1mb.lrc").string();
    std::ofstream(path, std::ios::binary) << MakeLyrics(1 << 20);
  }
  const std::string probe = ReadAll(path);
  const double mb = double(probe.size()) / (1 << 20);
  size_t sink = 0;
  const double read = BestSeconds(30, [&] { sink += ReadAll(path).size(); });
  // Reading the file as lines (one string each), as any line-based reader
  // would: the cost of the strings alone.
  const double lines = BestSeconds(30, [&] {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    sink += all.size();
  });
  const double parse = BestSeconds(30, [&] {
    lyrics::LrcLines lines;
    lyrics::ParseLrcFileBytes(ReadAll(path), &lines);
    sink += lines.times.size();
  });
  lyrics::LrcLines parsed;
  lyrics::ParseLrcFileBytes(probe, &parsed);
  std::printf("file: %s, %.2f MB, %zu timed lines\n", path.c_str(), mb, parsed.times.size());
  std::printf("plain read:      %8.1f MB/s  (%.3f ms)\n", mb / read, read * 1e3);
  std::printf("read as lines:   %8.1f MB/s  (%.3f ms)\n", mb / lines, lines * 1e3);
  std::printf("read and parse:  %8.1f MB/s  (%.3f ms), %.1fx the plain read, %.1fx the line read\n",
              mb / parse, parse * 1e3, parse / read, parse / lines);
  return sink == 0;
}
