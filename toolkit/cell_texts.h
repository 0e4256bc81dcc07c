// The texts of a list's cells, kept compactly: every cell is a span of one
// shared byte buffer (8 bytes a cell besides its text) instead of a string
// object of its own (32 bytes, and a heap block for a text of more than 15
// bytes).  A long list holds hundreds of thousands of cells.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

class CellTexts {
 public:
  size_t size() const { return spans_.size(); }

  std::string_view View(size_t i) const {
    const Span& s = spans_[i];
    return std::string_view(bytes_.data() + s.start, s.length);
  }
  std::string Text(size_t i) const { return std::string(View(i)); }

  void Set(size_t i, std::string_view text) {
    if (!bytes_.empty() && text.data() >= bytes_.data() &&
        text.data() < bytes_.data() + bytes_.size()) {
      const std::string copy(text);  // a text of this list: moved below
      Set(i, copy);
      return;
    }
    Span& s = spans_[i];
    if (text.size() <= s.length) {  // fits where the old text was
      if (!text.empty()) std::memmove(&bytes_[s.start], text.data(), text.size());
      garbage_ += s.length - text.size();
      s.length = uint32_t(text.size());
      return;
    }
    garbage_ += s.length;
    s.length = 0;
    if (garbage_ > 4096 && garbage_ > bytes_.size() / 2) Compact();
    if (bytes_.size() + text.size() > kMaxBytes) Compact();
    if (bytes_.size() + text.size() > kMaxBytes) return;  // beyond any real list: left empty
    s.start = uint32_t(bytes_.size());
    s.length = uint32_t(text.size());
    bytes_.append(text.data(), text.size());
  }

  // Room for `cells` more cells holding `bytes` more bytes of text: cells
  // added and texts set within it move nothing already held.
  void Reserve(size_t cells, size_t bytes) {
    spans_.reserve(spans_.size() + cells);
    bytes_.reserve(std::min(bytes_.size() + bytes, kMaxBytes));
  }

  // Adds `count` empty cells at the end.
  void Append(size_t count) { spans_.resize(spans_.size() + count, Span{0, 0}); }

  void Erase(size_t first, size_t count) {
    for (size_t i = first; i < first + count; ++i) garbage_ += spans_[i].length;
    spans_.erase(spans_.begin() + std::ptrdiff_t(first),
                 spans_.begin() + std::ptrdiff_t(first + count));
    if (garbage_ > 4096 && garbage_ > bytes_.size() / 2) Compact();
  }

  void Clear() {
    std::vector<Span>().swap(spans_);
    std::string().swap(bytes_);
    garbage_ = 0;
  }

 private:
  struct Span {
    uint32_t start, length;
  };
  static constexpr size_t kMaxBytes = std::numeric_limits<uint32_t>::max();

  // Drops the bytes no cell refers to any more.
  void Compact() {
    std::string kept;
    kept.reserve(bytes_.size() - garbage_);
    for (Span& s : spans_) {
      const uint32_t at = uint32_t(kept.size());
      kept.append(bytes_, s.start, s.length);
      s.start = at;
    }
    bytes_.swap(kept);
    garbage_ = 0;
  }

  std::vector<Span> spans_;
  std::string bytes_;
  size_t garbage_ = 0;  // bytes of `bytes_` no span covers
};

}  // namespace tk
