// The row colouring reads and writes the list view's custom-draw notification
// through its own mirror of the structure; the mirror must match the
// platform's layout for this build's pointer size.
#include "toolkit/win32/win_api.h"

#include <cstddef>

#include "player/row_colour.h"

namespace player {

// Fails the build, naming the platform field, when a mirrored field's offset or size differs from
// NMLVCUSTOMDRAW's.
#define SAME_FIELD(mine, theirs)                                                      \
  static_assert(offsetof(ListCustomDraw, mine) == offsetof(NMLVCUSTOMDRAW, theirs) && \
                    sizeof(static_cast<ListCustomDraw*>(nullptr)->mine) ==            \
                        sizeof(static_cast<NMLVCUSTOMDRAW*>(nullptr)->theirs),        \
                #theirs)

SAME_FIELD(hdr.hwndFrom, nmcd.hdr.hwndFrom);
SAME_FIELD(hdr.idFrom, nmcd.hdr.idFrom);
SAME_FIELD(hdr.code, nmcd.hdr.code);
SAME_FIELD(dwDrawStage, nmcd.dwDrawStage);
SAME_FIELD(hdc, nmcd.hdc);
SAME_FIELD(rc, nmcd.rc);
SAME_FIELD(dwItemSpec, nmcd.dwItemSpec);
SAME_FIELD(uItemState, nmcd.uItemState);
SAME_FIELD(lItemlParam, nmcd.lItemlParam);
SAME_FIELD(clrText, clrText);
SAME_FIELD(clrTextBk, clrTextBk);
SAME_FIELD(iSubItem, iSubItem);
#undef SAME_FIELD

// RowColourWindowProc copies this many bytes to and from the notification, so they must lie inside
// the platform structure.
static_assert(kListCustomDrawBytes <= sizeof(NMLVCUSTOMDRAW), "copied bytes fit the structure");
static_assert(sizeof(void*) != 4 || kListCustomDrawBytes == 60, "60 bytes on 32-bit Windows");
// The numbers written by hand in row_colour.h must equal the platform headers' messages,
// notification code, draw stages, answers and list messages.
static_assert(kWmNotify == WM_NOTIFY && kWmNcDestroy == WM_NCDESTROY, "messages");
static_assert(kNmCustomDraw == static_cast<uint32_t>(NM_CUSTOMDRAW), "code");
static_assert(kCddsPrepaint == CDDS_PREPAINT && kCddsItemPrepaint == CDDS_ITEMPREPAINT, "stages");
static_assert(kCdrfDoDefault == CDRF_DODEFAULT && kCdrfNotifyItemDraw == CDRF_NOTIFYITEMDRAW,
              "answers");
static_assert(kLvmUpdate == LVM_UPDATE && kLvmRedrawItems == LVM_REDRAWITEMS, "list messages");

}  // namespace player
