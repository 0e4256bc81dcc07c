// Texts of the lyrics window that more than one file writes.
#pragma once

namespace lyrics {

// The banner "标签" at rest, and while lyrics are searched.
inline constexpr char kBannerText[] = "Orvik音乐播放器\r\nLRC歌词显示器";
inline constexpr char kSearchingText[] = "正在搜索歌词...";

}  // namespace lyrics
