// Row colouring of report list views by custom draw: chosen rows of a list
// in chosen text and background colours, and the selected rows of every
// registered list in the two selection colours.  The list's parent window is
// subclassed (once) and its NM_CUSTOMDRAW notifications are answered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "player/app.h"

namespace player {

// Adds `row` with its colours to the registration of (parent, list), making
// one when there is none; the parent window is subclassed at its first
// registration only.  Tells the list to repaint the row.
void RegisterListRowColour(App& app, ControlRef parent, ControlRef list, int32_t row,
                           int32_t textColour, int32_t backColour);
// Removes the first registration of `list` and repaints its rows.  1 when
// one was removed, 0 (and nothing sent to the list) when there was none.
int32_t UnregisterListRowColours(App& app, ControlRef list);

// The subclass procedure of a parent window, and its entry point installed on
// the parent (it works on CurrentApp()).
intptr_t RowColourWindowProc(App& app, tk::NativeHandle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam);
intptr_t TK_STDCALL RowColourWindowProcEntry(tk::NativeHandle window, uint32_t message,
                                             uintptr_t wParam, intptr_t lParam);

// The leading fields of the list view's custom-draw notification, laid out as
// the platform lays them out for the build's pointer size (60 bytes of it on
// 32-bit Windows).  Only these fields are read and written.
struct ListNotifyHeader {
  void* hwndFrom;  // the notifying control
  uintptr_t idFrom;
  uint32_t code;  // NM_CUSTOMDRAW
};
struct ListCustomDraw {
  ListNotifyHeader hdr;
  uint32_t dwDrawStage;
  void* hdc;
  int32_t rc[4];
  uintptr_t dwItemSpec;  // the row
  uint32_t uItemState;
  intptr_t lItemlParam;
  uint32_t clrText;
  uint32_t clrTextBk;
  int32_t iSubItem;
};
// Bytes read from and written back to the notification.
constexpr size_t kListCustomDrawBytes = offsetof(ListCustomDraw, iSubItem) + sizeof(int32_t);

constexpr uint32_t kWmNotify = 0x4E;
constexpr uint32_t kWmNcDestroy = 0x82;
constexpr uint32_t kNmCustomDraw = static_cast<uint32_t>(-12);
constexpr uint32_t kCddsPrepaint = 0x1;
constexpr uint32_t kCddsItemPrepaint = 0x10001;
constexpr intptr_t kCdrfDoDefault = 0x0;
constexpr intptr_t kCdrfNotifyItemDraw = 0x20;
constexpr uint32_t kLvmUpdate = 0x102A;
constexpr uint32_t kLvmRedrawItems = 0x1015;

// The colours one row of a registered list is drawn in.  `rows`,
// `textColours` and `backColours` are a registration's texts; the last
// occurrence of `row` gives its colours, and a selected row takes the
// selection colours instead.  `text` and `back` come in holding the list
// view's own colours and are changed only for registered or selected rows.
void DecideRowColours(const std::string& rows, const std::string& textColours,
                      const std::string& backColours, int64_t row, bool selected,
                      int32_t selectedText, int32_t selectedBack, uint32_t* text, uint32_t* back);

}  // namespace player
