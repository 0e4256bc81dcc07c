// The settings window: its form, opening and closing, and the choices it
// stores.
#include "player/settings_window.h"

#include <iterator>
#include <string>
#include <vector>

#include "docking/docking.h"
#include "lyrics/lyrics_window.h"
#include "player/colours.h"
#include "player/font_colour.h"
#include "player/settings_ini.h"
#include "player/startup.h"
#include "player/window_fade.h"
#include "player/window_place.h"
#include "player/skin.h"
#include "toolkit/routes.h"

namespace player {

using tk::ControlDesc;
using tk::Kind;
using tk::Prop;
using namespace settings_form;

namespace {

// The combo entries; "第几" stores the entry's place (1 to 14), and
// kSkinTable gives the skin number each stands for.
const char* const kSkinEntries[14] = {"皮肤1",  "皮肤2",  "皮肤3",  "皮肤4", "皮肤5",
                                      "皮肤6",  "皮肤7",  "皮肤8",  "皮肤9", "皮肤10",
                                      "皮肤11", "皮肤12", "皮肤13", "皮肤14"};

// A control at its place within `group` (nullptr: within the window).
// Labels keep to one line: a text wider than its label is cut, not wrapped.
ControlDesc In(const char* group, const char* name, Kind kind, int x, int y, int w, int h,
               const char* text = "") {
  const bool label = kind == Kind::Label || kind == Kind::TransparentLabel;
  ControlDesc d = tk::Placed(name, kind, x, y, w, h, text, label ? uint32_t(tk::FlagNoWrap) : 0u);
  d.parent = group;
  return d;
}

// Builds the window's description: a 398 by 199 client area, no maximise box, layered. Each child
// names its parent group by its constant name, with nullptr for the window itself. The skin combo
// is built first because its entries are set apart from the In call.
tk::FormDesc BuildForm() {
  ControlDesc combo = In(kSkinGroup, kSkinCombo, Kind::ComboBox, 63, 19, 57, 20);
  // The entries stay in kSkinEntries order, so the entry at index k-1 is the one whose place k is
  // stored under "第几".
  combo.columns.assign(std::begin(kSkinEntries), std::end(kSkinEntries));
  return tk::FormDesc{
      kSettingsWindow,
      "SettingsWindow",
      "歌词窗口设置",
      398,
      199,
      tk::FormNoMaximise | tk::FormLayered,
      nullptr,
      0,
      {
          In(nullptr, kPlayerGroup, Kind::GroupBox, 7, 6, 377, 161, "播放器设置"),
          In(kPlayerGroup, kSkinGroup, Kind::GroupBox, 7, 15, 127, 45, "皮肤"),
          In(kSkinGroup, kSkinCaption, Kind::Label, 6, 16, 53, 24, "皮肤选择："),
          combo,
          In(kPlayerGroup, kAutoPlayGroup, Kind::GroupBox, 7, 60, 127, 29),
          In(kAutoPlayGroup, kAutoPlayLabel, Kind::TransparentLabel, 8, 9, 72, 16,
             "是否自动播放："),
          In(kAutoPlayGroup, kAutoPlayCheck, Kind::CheckBox, 94, 10, 28, 16),
          In(kPlayerGroup, kColourGroup, Kind::GroupBox, 7, 94, 127, 60, "界面颜色"),
          In(kColourGroup, kFontColourCaption, Kind::TransparentLabel, 6, 24, 57, 16, "字体颜色："),
          In(kPlayerGroup, kFontColourPicker, Kind::ColourPicker, 74, 116, 53, 21),
          In(kPlayerGroup, kListGroup, Kind::GroupBox, 137, 15, 232, 74, "列表"),
          In(kListGroup, kBackColourCaption, Kind::Label, 8, 15, 47, 24, "背景色："),
          In(kListGroup, kBackColourPicker, Kind::ColourPicker, 54, 18, 50, 21),
          In(kListGroup, kBackSwapColourCaption, Kind::Label, 106, 16, 68, 24, "背景交换色："),
          In(kListGroup, kBackSwapColourPicker, Kind::ColourPicker, 178, 18, 50, 21),
          In(kListGroup, kSelectedColourCaption, Kind::Label, 8, 43, 47, 24, "选中色："),
          In(kListGroup, kSelectedColourPicker, Kind::ColourPicker, 54, 46, 50, 21),
          In(kListGroup, kSelectedSwapColourCaption, Kind::Label, 106, 44, 68, 24, "选中交换色："),
          In(kListGroup, kSelectedSwapColourPicker, Kind::ColourPicker, 178, 46, 50, 21),
          In(nullptr, kLyricsGroup, Kind::GroupBox, 145, 100, 232, 60, "歌词设置"),
          In(kLyricsGroup, kLyricColourCaption, Kind::Label, 9, 12, 56, 24, "歌词颜色："),
          In(kLyricsGroup, kLyricColourPicker, Kind::ColourPicker, 67, 16, 107, 17),
          In(kLyricsGroup, kHighlightColourCaption, Kind::Label, 8, 33, 76, 24, "高亮歌词颜色："),
          In(kLyricsGroup, kHighlightColourPicker, Kind::ColourPicker, 85, 38, 89, 16),
      }};
}

// SettingsControl aborts on an unknown name, so a wrong constant fails at once rather than
// silently reaching another control.
ControlRef C(const char* name) { return SettingsControl(name); }

// The picker's Colour property is read as a wide integer and narrowed to int32_t, the type that
// PlayerState and the colour files use.
int32_t Colour(App& app, const char* picker) {
  return int32_t(app.ui.GetInt(C(picker), Prop::Colour));
}

void SetColour(App& app, const char* picker, int32_t colour) {
  app.ui.SetInt(C(picker), Prop::Colour, colour);
}

// Replaces a whole colour file; false when it could not be written.
bool WriteColourFile(App& app, const char* name, const std::string& text) {
  // No separator is added between the run directory and `name`, so `name` must carry its own
  // leading one.
  return SaveUserFile(app, app.sys.RunDirectory() + name, text);
}

// Two colours joined by "---", for example Pair(255, -1) gives "255----1"; a negative second value
// adds its own minus sign.
std::string Pair(int32_t first, int32_t second) {
  return std::to_string(first) + "---" + std::to_string(second);
}

}  // namespace

// Built once, at the first call; every later call, and every ControlRef found by SettingsControl,
// refers to this one object.
const tk::FormDesc& SettingsWindowForm() {
  static const tk::FormDesc form = BuildForm();
  return form;
}

ControlRef SettingsControl(const char* name) { return tk::Find(SettingsWindowForm(), name); }

const tk::RouteTable<App>& SettingsWindowRoutes() {
  using tk::EventKind;
  // A nullptr name routes the window's own events. Both dialog keys close the window the same way
  // its close box does.
  static const tk::RouteTable<App> routes(
      SettingsWindowForm(),
      {
          {nullptr, EventKind::Created, SettingsWindowCreated},
          {nullptr, EventKind::CanBeClosed, SettingsWindowCanBeClosed},
          {kAutoPlayLabel, EventKind::LeftButtonDown, SettingsWindowAutoPlayLabelPressed},
          {kFontColourPicker, EventKind::Changed, SettingsWindowFontColourChanged},
          {kSkinCombo, EventKind::EntrySelected, SettingsWindowSkinComboSelected},
      },
      // The window's one way out applies what it shows, as its close box.
      tk::DialogKeys<App>{ApplySettingsAndClose, ApplySettingsAndClose});
  return routes;
}

tk::EventHandler SettingsWindowHandler(App& app) { return SettingsWindowRoutes().Handler(app); }

int SkinNumberOfEntry(const std::string& entry) {
  // A linear search over the 14 entries. For "皮肤3", k is 2 and kSkinTable[2] is 6. Empty or edited
  // text matches no entry and gives 0.
  for (int k = 0; k < 14; ++k)
    if (entry == kSkinEntries[k]) return kSkinTable[k];
  return 0;
}

void SettingsButtonClicked(App& app) {
  // Opening the window a second time toggles it: the open window applies its choices and closes.
  if (app.ui.IsLoaded(kSettingsWindow)) {
    ApplySettingsAndClose(app);
    return;
  }
  app.ui.LoadWindow(SettingsWindowForm(), SettingsWindowHandler(app));
  // LoadWindow may not produce the window; it is then left out of docking.
  if (!app.ui.IsLoaded(kSettingsWindow)) return;
  // The dock hooks are removed before the new window's handle is registered, and installed again
  // afterwards.
  docking::UnhookDockWindows(app);
  docking::RegisterDockWindow(app, app.ui.Handle(SettingsWindowRef()));
  docking::HookDockWindows(app, 1, 0);
}

void SettingsMenuSelected(App& app) { SettingsButtonClicked(app); }

void SettingsWindowCreated(App& app) {
  tk::Toolkit& ui = app.ui;
  const ControlRef window = SettingsWindowRef();
  // Without a settings file, the combo and the check box keep their form defaults.
  if (app.sys.FileExists(SettingsFilePath(app))) {
    const std::string skin = ReadSetting(app, kSkinSection, kSkinKey);
    // Only the exact texts "1" to "14" choose an entry, so values such as "01" or "15" leave the
    // combo as it is. In the same way, any answer other than "是" or "否" leaves the check box
    // unchanged.
    for (int k = 1; k <= 14; ++k)
      if (skin == std::to_string(k))
        ui.ChooseComboEntry(C(settings_form::kSkinCombo), kSkinEntries[k - 1]);
    const std::string autoPlay = ReadSetting(app, kAutoPlaySection, kAnswerKey);
    if (autoPlay == "是") ui.SetInt(C(settings_form::kAutoPlayCheck), Prop::Checked, 1);
    if (autoPlay == "否") ui.SetInt(C(settings_form::kAutoPlayCheck), Prop::Checked, 0);
  }
  OpenWindowAtItsPlace(app, window, kSettingsWindowPlace, "408", "365");

  // Called before the pickers are filled from app.player, so whatever it sets there is what they
  // show.
  lyrics::LoadLyricColours(app);
  const PlayerState& p = app.player;
  SetColour(app, settings_form::kLyricColourPicker, p.lyricColour);
  SetColour(app, settings_form::kHighlightColourPicker, p.lyricHighlightColour);
  SetColour(app, settings_form::kBackColourPicker, p.playingRowTextColour);
  SetColour(app, settings_form::kBackSwapColourPicker, p.playingRowBackColour);
  SetColour(app, settings_form::kSelectedColourPicker, p.selectedRowTextColour);
  SetColour(app, settings_form::kSelectedSwapColourPicker, p.selectedRowBackColour);
  SetColour(app, settings_form::kFontColourPicker, p.fontColour);

  // The fade starts only after every control holds its value.
  FadeWindowIn(ui, window);
}

void ApplySettingsAndClose(App& app) {
  tk::Toolkit& ui = app.ui;
  // Returns at once when the window is already gone, so a second close does nothing.
  if (!ui.IsLoaded(kSettingsWindow)) return;
  PlayerState& p = app.player;
  bool saved = true;
  // The files' failures are told together, in the one message below.
  std::vector<std::string> failures;
  // The pointer refers to the local vector and is cleared before the window closes, while the
  // vector still exists.
  p.gatheredSaveFailures = &failures;

  // Lyric colours, shown at once when the lyrics window is open.
  p.lyricColour = Colour(app, settings_form::kLyricColourPicker);
  p.lyricHighlightColour = Colour(app, settings_form::kHighlightColourPicker);
  // `&=` does not short-circuit, so every later write still runs after an earlier one fails;
  // `saved` stays false from then on.
  saved &= WriteColourFile(app, kLyricColourFile, Pair(p.lyricColour, p.lyricHighlightColour));
  if (lyrics::LyricsWindowLoaded(app))
    lyrics::ApplyLyricColours(app, p.lyricColour, p.lyricHighlightColour);

  // List and font colours: the playing row takes its colours at its next
  // marking, selected rows at the list's next repaint; the font colour was
  // applied as it changed.
  p.playingRowTextColour = Colour(app, settings_form::kBackColourPicker);
  p.playingRowBackColour = Colour(app, settings_form::kBackSwapColourPicker);
  p.selectedRowTextColour = Colour(app, settings_form::kSelectedColourPicker);
  p.selectedRowBackColour = Colour(app, settings_form::kSelectedSwapColourPicker);
  p.fontColour = Colour(app, settings_form::kFontColourPicker);
  saved &= WriteColourFile(app, kSelectionColourFile,
                           Pair(p.selectedRowTextColour, p.selectedRowBackColour));
  saved &= WriteColourFile(app, kFontColourFile, std::to_string(p.fontColour));
  saved &=
      WriteColourFile(app, kListColourFile, Pair(p.playingRowTextColour, p.playingRowBackColour));

  // Skin (applied already when it was chosen) and autoplay.
  const std::string skin = ui.GetText(C(settings_form::kSkinCombo), Prop::Text);
  for (int k = 1; k <= 14; ++k)
    if (skin == kSkinEntries[k - 1])
      saved &= WriteSetting(app, kSkinSection, kSkinKey, std::to_string(k));
  const bool autoPlay = ui.GetInt(C(settings_form::kAutoPlayCheck), Prop::Checked) != 0;
  // The autoplay answer is written on every close, even when unchanged.
  saved &= WriteSetting(app, kAutoPlaySection, kAnswerKey, autoPlay ? "是" : "否");

  // Place, unless minimised.
  const ControlRef window = SettingsWindowRef();
  // The place is saved while the window still exists, because it is read from the window.
  saved &= SaveWindowPlace(app, window, kSettingsWindowPlace);
  p.gatheredSaveFailures = nullptr;

  FadeWindowOut(ui, window);
  // The window is destroyed before the warning, so the message box appears with the window already
  // closed.
  ui.DestroyWindow(kSettingsWindow);

  if (!saved) {
    std::string message =
        "设置未能全部保存到程序目录下的文件中，本次运行仍按新设置工作，"
        "下次启动时可能恢复原来的设置。\r\n请确认程序目录可以写入。";
    // Each gathered failure follows the fixed text on its own CR LF line.
    for (const std::string& failure : failures) message += "\r\n" + failure;
    ui.MessageBox(message, tk::MbIconWarning, nullptr);
  }
}

int64_t SettingsWindowCanBeClosed(App& app) {
  ApplySettingsAndClose(app);
  // ApplySettingsAndClose has already destroyed the window, so the close request is answered with
  // 0.
  return 0;  // the window is gone already
}

void SettingsWindowAutoPlayLabelPressed(App& app) {
  const ControlRef box = C(settings_form::kAutoPlayCheck);
  // Pressing the label toggles the box: checked (any nonzero value) becomes 0, and 0 becomes 1.
  app.ui.SetInt(box, Prop::Checked, app.ui.GetInt(box, Prop::Checked) ? 0 : 1);
}

void SettingsWindowFontColourChanged(App& app) {
  // Stored and applied as soon as it changes; on close the value is read again from the picker and
  // written to the font colour file.
  app.player.fontColour = Colour(app, settings_form::kFontColourPicker);
  ApplyFontColour(app);
}

void SettingsWindowSkinComboSelected(App& app) {
  const int skin = SkinNumberOfEntry(app.ui.GetText(C(settings_form::kSkinCombo), Prop::Text));
  // Text that matches no entry gives 0, and no skin is applied.
  if (skin > 0) ApplySkin(app, skin);
}

}  // namespace player
