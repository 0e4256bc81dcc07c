/*
 * Colours chosen rows of report list views by answering the custom-draw notifications their parent
 * windows receive. The registrations live in app.player.rowColour as parallel vectors, one entry
 * per (parent, list), with the rows, text colours and background colours of each entry kept as
 * three "|"-joined texts. A second pair of vectors maps each subclassed parent window to the
 * procedure it replaced. RegisterListRowColour adds entries and subclasses parents,
 * RowColourWindowProc looks up the notifying list and asks DecideRowColours for its colours, and
 * UnregisterListRowColours drops an entry; both registering and unregistering repaint the rows
 * concerned.
 */
#include "player/row_colour.h"

#include <algorithm>
#include <cstring>

namespace player {
namespace {

// Walks a "|"-joined list of decimal numbers written by this module.
class NumberParts {
 public:
  explicit NumberParts(const std::string& text) : p_(text.data()), end_(p_ + text.size()) {}
  // Gives each part in turn and returns false once the last has been given. An empty text gives a
  // single 0. Parsing stops at the first character that is neither a digit nor "|", after giving
  // the value read so far: "3|x|5" gives 3, then 0, then nothing.
  bool Next(int64_t* value) {
    if (done_) return false;
    bool negative = p_ < end_ && *p_ == '-';
    if (negative) ++p_;
    int64_t v = 0;
    for (; p_ < end_ && *p_ >= '0' && *p_ <= '9'; ++p_) v = v * 10 + (*p_ - '0');
    *value = negative ? -v : v;
    if (p_ < end_ && *p_ == '|') {
      ++p_;
    } else {
      done_ = true;
    }
    return true;
  }

 private:
  const char* p_;
  const char* end_;
  // Set once the last part has been given, so the next call returns false.
  bool done_ = false;
};

// Both the parent and the list must match; gives -1 when neither pair is registered.
int FindRegistration(const RowColourState& s, ControlRef parent, ControlRef list) {
  for (size_t i = 0; i < s.rowColourLists.size(); ++i) {
    if (s.rowColourParents[i] == parent && s.rowColourLists[i] == list) return int(i);
  }
  return -1;
}

// The procedure that the subclassing of `window` replaced, or nullptr.
tk::WindowProc SavedProc(const RowColourState& s, tk::NativeHandle window) {
  for (size_t i = 0; i < s.rowColourParentWindows.size(); ++i) {
    if (s.rowColourParentWindows[i] == window) return s.rowColourOldProcs[i];
  }
  return nullptr;
}

// LVM_UPDATE alone repaints row 0 only; the rows whose colours changed are
// invalidated one by one.
void RepaintRows(App& app, ControlRef list, const std::string& rows) {
  app.ui.SendListMessage(list, kLvmUpdate, 0, 0);
  const int count = app.ui.RowCount(list);
  NumberParts parts(rows);
  // Rows outside 0..count-1 are not sent to the list: "2|40" on a 10-row list redraws row 2 only.
  for (int64_t row; parts.Next(&row);) {
    if (row >= 0 && row < count)
      app.ui.SendListMessage(list, kLvmRedrawItems, uintptr_t(row), intptr_t(row));
  }
}

}  // namespace

void DecideRowColours(const std::string& rows, const std::string& textColours,
                      const std::string& backColours, int64_t row, bool selected,
                      int32_t selectedText, int32_t selectedBack, uint32_t* text, uint32_t* back) {
  NumberParts r(rows), t(textColours), b(backColours);
  // The three texts are walked in step and the walk stops when any of them runs out. With rows
  // "1|4|1" and text colours "10|20|30", row 1 ends with text colour 30.
  for (int64_t rv, tv, bv; r.Next(&rv) && t.Next(&tv) && b.Next(&bv);) {
    if (rv == row) {
      *text = uint32_t(tv);
      *back = uint32_t(bv);
    }
  }
  // The selection colours override any registered colours.
  if (selected) {
    *text = uint32_t(selectedText);
    *back = uint32_t(selectedBack);
  }
}

void RegisterListRowColour(App& app, ControlRef parent, ControlRef list, int32_t row,
                           int32_t textColour, int32_t backColour) {
  RowColourState& s = app.player.rowColour;
  // The same text is appended to the registration and handed to RepaintRows, so only this row is
  // repainted.
  const std::string rowText = std::to_string(row);
  int i = FindRegistration(s, parent, list);
  // Appending to all three texts keeps them in step part for part. An earlier part for the same
  // row stays in the texts, but the later one wins.
  if (i >= 0) {
    s.rowColourRows[i] += "|" + rowText;
    s.rowColourTextColours[i] += "|" + std::to_string(textColour);
    s.rowColourBackColours[i] += "|" + std::to_string(backColour);
  } else {
    s.rowColourLists.push_back(list);
    s.rowColourParents.push_back(parent);
    s.rowColourRows.push_back(rowText);
    s.rowColourTextColours.push_back(std::to_string(textColour));
    s.rowColourBackColours.push_back(std::to_string(backColour));
    // Subclass each parent once: a second installation would put this
    // procedure in front of whatever was installed after it (the docking
    // procedure) and cut that out of the chain.
    tk::NativeHandle window = app.ui.Handle(parent);
    // Only a non-null previous procedure is recorded, because SavedProc must find it later to
    // chain messages on.
    if (window && !SavedProc(s, window)) {
      tk::WindowProc old = app.win.SetWindowProc(window, &RowColourWindowProcEntry);
      if (old) {
        s.rowColourParentWindows.push_back(window);
        s.rowColourOldProcs.push_back(old);
      }
    }
  }
  RepaintRows(app, list, rowText);
}

// Matches on the list alone, whatever its parent. The parent's subclassing and its saved procedure
// are left in place.
int32_t UnregisterListRowColours(App& app, ControlRef list) {
  RowColourState& s = app.player.rowColour;
  auto it = std::find(s.rowColourLists.begin(), s.rowColourLists.end(), list);
  if (it == s.rowColourLists.end()) return 0;
  const size_t i = size_t(it - s.rowColourLists.begin());
  // The rows are copied before the erase, so RepaintRows still has them.
  const std::string rows = s.rowColourRows[i];
  s.rowColourLists.erase(s.rowColourLists.begin() + i);
  s.rowColourParents.erase(s.rowColourParents.begin() + i);
  s.rowColourRows.erase(s.rowColourRows.begin() + i);
  s.rowColourTextColours.erase(s.rowColourTextColours.begin() + i);
  s.rowColourBackColours.erase(s.rowColourBackColours.begin() + i);
  RepaintRows(app, list, rows);
  return 1;
}

intptr_t RowColourWindowProc(App& app, tk::NativeHandle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
  RowColourState& s = app.player.rowColour;
  if (message == kWmNotify && lParam) {
    ListCustomDraw cd;
    // Only the header is read first, so a shorter notification of another kind is never read past
    // its end.
    std::memcpy(&cd.hdr, reinterpret_cast<const void*>(lParam), sizeof cd.hdr);
    if (cd.hdr.code == kNmCustomDraw) {
      std::memcpy(&cd, reinterpret_cast<const void*>(lParam), kListCustomDrawBytes);
      // Asking for item notifications here is what brings the per-row item-prepaint stage below.
      if (cd.dwDrawStage == kCddsPrepaint) return kCdrfNotifyItemDraw;
      if (cd.dwDrawStage == kCddsItemPrepaint) {
        for (size_t i = 0; i < s.rowColourLists.size(); ++i) {
          const ControlRef list = s.rowColourLists[i];
          // A notification from a list that is not registered falls through to the saved
          // procedure.
          if (app.ui.Handle(list) != cd.hdr.hwndFrom) continue;
          const int64_t row = int64_t(cd.dwItemSpec);
          // A row number above INT32_MAX is treated as not selected rather than passed to
          // IsRowSelected.
          const bool selected = row <= INT32_MAX && app.ui.IsRowSelected(list, int(row));
          DecideRowColours(s.rowColourRows[i], s.rowColourTextColours[i], s.rowColourBackColours[i],
                           row, selected, app.player.selectedRowTextColour,
                           app.player.selectedRowBackColour, &cd.clrText, &cd.clrTextBk);
          cd.uItemState = 0;  // no highlight or focus of the list view's own
          // The chosen colours are written back into the notification, so the list view draws the
          // row with them.
          std::memcpy(reinterpret_cast<void*>(lParam), &cd, kListCustomDrawBytes);
          return kCdrfDoDefault;
        }
      }
    }
  }
  // Every message not answered above is passed on, to DefWindowProc when no procedure was saved.
  tk::WindowProc saved = SavedProc(s, window);
  intptr_t result = saved ? app.win.CallWindowProc(saved, window, message, wParam, lParam)
                          : app.win.DefWindowProc(window, message, wParam, lParam);
  // The entry is removed only after the saved procedure has handled WM_NCDESTROY. Registrations of
  // lists on this parent remain.
  if (message == kWmNcDestroy) {
    // The window is gone; a later window may get its handle.
    for (size_t i = 0; i < s.rowColourParentWindows.size(); ++i) {
      if (s.rowColourParentWindows[i] != window) continue;
      s.rowColourParentWindows.erase(s.rowColourParentWindows.begin() + i);
      s.rowColourOldProcs.erase(s.rowColourOldProcs.begin() + i);
      break;
    }
  }
  return result;
}

intptr_t TK_STDCALL RowColourWindowProcEntry(tk::NativeHandle window, uint32_t message,
                                             uintptr_t wParam, intptr_t lParam) {
  App* app = CurrentApp();
  // Returns 0 without calling any procedure when there is no current App.
  return app ? RowColourWindowProc(*app, window, message, wParam, lParam) : 0;
}

}  // namespace player
