// The main window: its form and the handler that runs its events.
#pragma once

#include "player/app.h"
#include "toolkit/form.h"
#include "toolkit/routes.h"
#include "toolkit/toolkit.h"

namespace player {

// The names of the main window's controls, as its form defines them (a menu
// item's name is its caption).  Routes and lookups use these, never the
// texts, so that a misspelt name does not build.
namespace main_form {
inline constexpr char kPlayPauseButton[] = "播放暂停按钮";
inline constexpr char kPreviousButton[] = "上一曲按钮";
inline constexpr char kNextButton[] = "下一曲按钮";
inline constexpr char kStopButton[] = "停止按钮";
inline constexpr char kRecordButton[] = "录音按钮";
inline constexpr char kAddButton[] = "添加按钮";
inline constexpr char kDeleteButton[] = "删除按钮";
inline constexpr char kModeButton[] = "模式按钮";
inline constexpr char kFindButton[] = "查找按钮";
inline constexpr char kSettingsButton[] = "设置按钮";
inline constexpr char kLyricsButton[] = "歌词按钮";
inline constexpr char kAboutButton[] = "关于按钮";
inline constexpr char kNowPlayingLabel[] = "时间标签1";
inline constexpr char kTimeLabel[] = "时间标签";
inline constexpr char kTotalTimeLabel[] = "总时间标签";
inline constexpr char kVolumePercentLabel[] = "音量百分比标签";
inline constexpr char kNotPlayingLabel[] = "没有播放标签";
inline constexpr char kSongNameLabel[] = "歌曲名标签";
inline constexpr char kCanvas[] = "画板1";
inline constexpr char kProgressBar[] = "歌曲进度条";
inline constexpr char kVolumeSlider[] = "音量大小";
inline constexpr char kPlaylist[] = "超级列表框1";
inline constexpr char kRelayLabel1[] = "标签1";
inline constexpr char kRelayLabel2[] = "标签2";
inline constexpr char kPlayTimeTimer[] = "播放时间时钟";
inline constexpr char kScrollTimer[] = "歌曲滚动时钟";
inline constexpr char kListTimer[] = "列表时钟";
inline constexpr char kRecordTimer[] = "录音时钟";
inline constexpr char kMediaPlayer[] = "媒体播放1";
inline constexpr char kRecorder[] = "录音1";
inline constexpr char kAddMenu[] = "添加";
inline constexpr char kAddFilesItem[] = "添加文件(&F)";
inline constexpr char kAddFolderItem[] = "添加目录(&P)";
inline constexpr char kRefreshListItem[] = "刷新列表(&E)";
inline constexpr char kDeleteMenu[] = "删除";
inline constexpr char kRemoveSelectedItem[] = "移除选中(&D)";
inline constexpr char kRemoveAllItem[] = "移除所有(&A)";
inline constexpr char kRemoveDuplicatesItem[] = "去除重复(&S)";
inline constexpr char kRecycleItem[] = "删除到回收站(&P)";
inline constexpr char kLocateFileItem[] = "定位文件(&K)";
inline constexpr char kModeMenu[] = "模式";
inline constexpr char kSingleLoopItem[] = "单曲循环(&S)";
inline constexpr char kListLoopItem[] = "列表循环(&N)";
inline constexpr char kSequentialItem[] = "顺序播放(&C)";
inline constexpr char kRandomItem[] = "随机播放(&R)";
inline constexpr char kEditMenu[] = "编辑";
inline constexpr char kPlayControlMenu[] = "播放控制";
inline constexpr char kPlayItem[] = "播放";
inline constexpr char kPreviousItem[] = "上一曲";
inline constexpr char kNextItem[] = "下一曲";
inline constexpr char kStopItem[] = "停止";
inline constexpr char kRecordItem[] = "录音";
inline constexpr char kSettingsItem[] = "软件设置(&O)";
inline constexpr char kResetWindowsItem[] = "重置窗口(&Z)";
inline constexpr char kExitItem[] = "退出(ESC)";
}  // namespace main_form

const tk::FormDesc& MainWindowForm();
// The window's routes; the handler runs them.
const tk::RouteTable<App>& MainWindowRoutes();
tk::EventHandler MainWindowHandler(player::App& app);

// A control of the main window by its name ("超级列表框1"); the window
// itself is MainWindowRef().
tk::ControlRef MainControl(const char* name);
inline tk::ControlRef MainWindowRef() { return tk::ControlRef{kMainWindow, 0}; }

}  // namespace player
