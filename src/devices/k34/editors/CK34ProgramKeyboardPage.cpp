/*
 * Runs the keyboard strip of the program editor, where most controls are custom ones that the base
 * page cannot fill or read by itself. UpdateCustom copies the current keygroup into them, and
 * OnCustomChange turns their messages into parameter writes, auditioned notes, tab changes or the
 * start of a keygroup drag. Tabs count from 0 and keygroups from 1, so the code converts at each
 * crossing. In a drag, CheckDrop answers while the pointer moves and OnDrop then loads the file;
 * sDragSource and mDraggedTab tell them where a tab drag began.
 */
#include "editors/CK34ProgramKeyboardPage.h"

#include "devices/common/editors/CKeygroupDataSource.h"

#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "devices/common/dialogs/CAppendReplaceDlg.h"
#include "controls/CAniPushButton.h"
#include "controls/CContainerFrame.h"
#include "framework/CFile.h"
#include "model/CK34Device.h"
#include "controls/CKeyboardCtrl.h"
#include "model/CKeygroupData.h"
#include "controls/CNoteSelectCtrl.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "controls/CSurfaceContainer.h"
#include "controls/CTabControl.h"
#include "controls/CXFadeSmallCtrl.h"
#include "editors/K34DropFiles.h"

namespace VELMO_NS {

// Shared by the keyboard pages of all open programs, so a page can tell a tab dragged from its own
// program from one dragged out of another.
CProgram* CK34ProgramKeyboardPage::sDragSource = nullptr;

const char* const CK34ProgramKeyboardPage::sMuteGroups[33] = {
    "OFF", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16",
    "17",  "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"};

namespace {
constexpr auto Custom = EPageCtrl::kCustom;
constexpr auto Button = EPageCtrl::kButton;
// The custom controls that name no single parameter.
enum : int { kLowField = 1, kHighField, kEditAll, kXFade, kTabs };
using enum EK34Param;

// Kept in a function-local static, so it exists from the first use on, even if that use is a
// replacement being set.
CK34ProgramKeyboardPage::AskFn& Asker() {
  static CK34ProgramKeyboardPage::AskFn ask = [](CAppendReplaceDlg& dlg) { return dlg.exec(); };
  return ask;
}
// A keygroup dragged out becomes a keygroup file when the drop target asks for it.
void DragKeygroupFile(CK34ProgramKeyboardPage& page, CKeygroupData* keygroup) {
  CSurfaceContainer* container = page.GetContainer();
  CKeygroupDataSource::StartDrag(container ? container->viewport() : nullptr, keygroup);
}
CK34ProgramKeyboardPage::DragFn& Dragger() {
  static CK34ProgramKeyboardPage::DragFn drag = DragKeygroupFile;
  return drag;
}
}  // namespace

// The key range row names a parameter but is of the custom kind, so the base page's update skips
// it and UpdateCustom fills it. The tagged rows have no parameter and are found by their tag; tags
// start at 1 because Tagged() treats 0 as no tag.
const SPageRow CK34ProgramKeyboardPage::kRows[9] = {
    {.kind = Custom, .rect = {147, 2, 615, 30}, .param = kKeyRange},
    {.kind = Custom, .rect = {115, 23, 145, 35}, .tag = kLowField},
    {.kind = Custom, .rect = {115, 4, 145, 17}, .tag = kHighField},
    {.kind = Custom, .rect = {19, 14, 46, 41}, .bitmap = 13555, .tag = kEditAll},
    {.kind = Button, .rect = {721, 14, 748, 41}, .bitmap = 13556, .param = EK34Param::kKeygroupActive},
    {.kind = Button, .rect = {638, 14, 665, 41}, .bitmap = 13562, .param = EK34Param::kProgramKeygroupSelect},
    {.kind = Custom, .rect = {673, 4, 707, 32}, .tag = kXFade},
    {.kind = EPageCtrl::kCombo,
     .rect = {58, 23, 94, 35},
     .entries = sMuteGroups,
     .count = 33,
     .param = EK34Param::kMuteGroup},
    {.kind = Custom, .rect = {10, 45, 756, 60}, .tag = kTabs},
};

// An empty function puts the real dialog back.
void CK34ProgramKeyboardPage::SetAppendReplaceAsker(AskFn ask) {
  Asker() = ask ? std::move(ask) : [](CAppendReplaceDlg& dlg) { return dlg.exec(); };
}
void CK34ProgramKeyboardPage::SetKeygroupDragger(DragFn drag) { Dragger() = drag ? std::move(drag) : DragKeygroupFile; }

CK34ProgramKeyboardPage::CK34ProgramKeyboardPage(CSurfaceContainer* container, CRect rect, UINT bitmapId,
                                                 CProgram* program)
    : CK34ProgramPage(container, rect, bitmapId, program, kRows, true) {
  sDragSource = nullptr;
}

CK34ProgramKeyboardPage::~CK34ProgramKeyboardPage() {
  // A drag that began in another program is left alone.
  if (sDragSource == mpProgram) sDragSource = nullptr;
}

// The cast also handles a row without a control: its id is 0, which belongs to the base page's
// dummy push button, so the result is null.
CKeyboardCtrl* CK34ProgramKeyboardPage::Keyboard() { return dynamic_cast<CKeyboardCtrl*>(Control(kKeyRange)); }
CTabControl* CK34ProgramKeyboardPage::Tabs() { return dynamic_cast<CTabControl*>(Tagged(kTabs)); }

CControl* CK34ProgramKeyboardPage::MakeCustom(const SPageRow& row) {
  // Tested before the switch because this row carries no tag.
  if (row.param == kKeyRange) return new CKeyboardCtrl(row.rect);
  switch (row.tag) {
    case kLowField:
    case kHighField: return new CNoteSelectCtrl(row.rect, false, kFieldColours);
    case kEditAll: return new CAniPushButton(row.rect, row.bitmap, row.frame, true, true);
    case kXFade: return new CXFadeSmallCtrl(row.rect);
    case kTabs: return new CTabControl(row.rect);
    default: return nullptr;
  }
}

// Called from UpdateFromNode while its updating flag is set, so changes that the controls report
// during these calls are not written back.
void CK34ProgramKeyboardPage::UpdateCustom() {
  CProgramData* data = Data();
  CKeygroupData* kg = CurrentKeygroup();
  if (!data || !kg) return;
  if (CKeyboardCtrl* keys = Keyboard()) {
    keys->SetRange(static_cast<char>(kg->GetLowKey()), static_cast<char>(kg->GetHighKey()));
    // The fields take their numbers from the keyboard and not from the keygroup, which is also
    // what a range drag does, so both ways show the same numbers.
    if (CControl* c = Tagged(kLowField)) c->SetValue(keys->GetLoRange(true));
    if (CControl* c = Tagged(kHighField)) c->SetValue(keys->GetHiRange(true));
  }
  // The button counts the other way round: 0 means edit all is on, as OnCustomChange reads it.
  if (CControl* c = Tagged(kEditAll)) c->SetValue(data->GetEditAll() ? 0 : 1);
  if (CTabControl* tabs = Tabs()) {
    const unsigned count = data->GetKeygroupCount();
    // A count outside 1 to kMaxTabs leaves the number of tabs as it was.
    if (count >= 1 && count <= CTabControl::kMaxTabs) tabs->SetNumTabs(static_cast<unsigned short>(count));
    tabs->SetEditAll(data->GetEditAll());
    // Keygroup 3 is tab 2.
    tabs->SelectTab(static_cast<short>(data->GetCurrentKeygroup() - 1), true, false);
  }
  if (auto* xfade = dynamic_cast<CXFadeSmallCtrl*>(Tagged(kXFade)))
    for (int z = 0; z < 4; ++z)
      xfade->SetValue(static_cast<unsigned char>(z),
                      static_cast<unsigned char>(kg->GetZoneParam(TypeOf(kZoneHighVelocity), z)),
                      static_cast<unsigned char>(kg->GetZoneParam(TypeOf(kZoneLowVelocity), z)));
}

// The current keygroup is shown by other pages too, so the whole frame is refreshed; without a
// container or frame, this page refreshes itself.
void CK34ProgramKeyboardPage::RefreshWindow() {
  if (CSurfaceContainer* view = GetContainer())
    if (CContainerFrame* frame = view->GetFrame()) return frame->UpdateFromNode();
  UpdateFromNode();
}

void CK34ProgramKeyboardPage::OnCustomChange(const SPageRow& row, int value) {
  CProgramData* data = Data();
  if (row.param == kKeyRange) {
    CKeyboardCtrl* keys = Keyboard();
    if (!keys || !data) return;
    // For example -196 is 0xFFFFFF3C, and the mask leaves 0x3C, note 60.
    if (value < 0) {
      // A Ctrl right click: the low byte names the note whose keygroup becomes current.
      data->SelectKeygroupForNote(value & 0xFF);
      RefreshWindow();
      return;
    }
    // While the range is dragged only the two fields follow; the parameter is written once, when
    // the drag is done.
    if (value == CPianoKeyboard::kRangeChanging || value == CPianoKeyboard::kRangeDone) {
      const int low = keys->GetLoRange(true), high = keys->GetHiRange(true);
      if (CControl* c = Tagged(kLowField)) c->SetValue(low);
      if (CControl* c = Tagged(kHighField)) c->SetValue(high);
      // Both keys travel in one value, the high key above the low seven bits: low 36 and high 84
      // give 84 * 128 + 36 = 10788. The low key must stay below 128 or it would spill into the
      // high one.
      if (value == CPianoKeyboard::kRangeDone) data->Set(kKeyRange, (high << 7) | low);
      return;
    }
    if (value == CPianoKeyboard::kNoteOn || value == CPianoKeyboard::kNoteOff) {
      // The note is clamped before it is narrowed, as -1 would otherwise become 255. A velocity of
      // 0 ends the note.
      if (CK34Device* device = mpProgram->GetMaster())
        device->AuditionProgramInCurrentMulti(mpProgram, static_cast<uint8_t>(std::clamp(keys->GetPlayNote(), 0, 127)),
                                              value == CPianoKeyboard::kNoteOn ? 100 : 0);
    }
    return;
  }
  switch (row.tag) {
    case kEditAll:
      if (!data) return;
      data->SetEditAll(value == 0);
      if (CTabControl* tabs = Tabs()) tabs->SetEditAll(value == 0);
      return;
    case kXFade: {
      auto* xfade = dynamic_cast<CXFadeSmallCtrl*>(Tagged(kXFade));
      if (!xfade || !data) return;
      // The control does not say which zone moved, so the limits of all four are written, high
      // before low.
      for (unsigned char z = 0; z < 4; ++z)
        if (const zoneXFade* zd = xfade->GetZoneData(z)) {
          data->Set(kZoneHighVelocity, zd->high, z);
          data->Set(kZoneLowVelocity, zd->low, z);
        }
      return;
    }
    case kTabs: {
      CTabControl* tabs = Tabs();
      if (!tabs) return;
      // -1 reports that a tab is being dragged out; other values are the tab that was picked.
      if (value == -1) {
        const short tab = static_cast<short>(tabs->GetDragIndex());
        CKeygroupData* kg = data ? data->GetKeygroup(tab + 1) : nullptr;
        // These marks hold only while the drag call runs. They let CheckDrop refuse the tab the
        // drag came from, and are cleared once the call returns.
        sDragSource = mpProgram;
        mDraggedTab = tab;
        if (kg && Dragger()) Dragger()(*this, kg);
        mDraggedTab = -1;
        sDragSource = nullptr;
        return;
      }
      if (!data) return;
      data->SetCurrentKeygroup(value + 1);
      RefreshWindow();
      return;
    }
    default: return;
  }
}

int CK34ProgramKeyboardPage::GetDropNote() {
  CKeyboardCtrl* keys = Keyboard();
  return keys ? keys->GetHighlightNote() : 0;
}

void CK34ProgramKeyboardPage::ClearDropHighlights() {
  // The point lies off the keyboard, so no key stays highlighted. The tabs' highlight is not
  // touched here.
  if (CKeyboardCtrl* keys = Keyboard()) keys->OnDragOver(CPoint(-100, -100));
}

// Ctrl asks for a move and otherwise a copy is offered. OnDrop reads the difference: a copy brings
// up the append or replace question, a move replaces at once.
DROPEFFECT CK34ProgramKeyboardPage::CheckDrop(COleDataObject*, DWORD keyState, CPoint point, bool keygroupFile) {
  const DROPEFFECT effect = (keyState & MK_CONTROL) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  CKeyboardCtrl* keys = Keyboard();
  if (!keygroupFile && keys && keys->GetBounds().PtInRect(point)) {
    keys->OnDragOver(point);
    return effect;
  }
  ClearDropHighlights();
  CTabControl* tabs = Tabs();
  if (!keygroupFile || !tabs) return DROPEFFECT_NONE;
  if (!tabs->GetBounds().PtInRect(point)) {
    if (tabs->GetDragOverTab() != -1) tabs->OnDragOver(CPoint(-100, -100));
    return DROPEFFECT_NONE;
  }
  // The tabs are told only when the pointer reaches another tab, not on each mouse move.
  if (tabs->GetDragOverTab() != tabs->PointToTab(point)) tabs->OnDragOver(point);
  const short tab = tabs->PointToTab(point);
  // Only the dragged tab itself is refused. With tab 2 of one program in hand, its tab 3 and tab 2
  // of another program both accept the drop.
  if (sDragSource != mpProgram || tab != mDraggedTab) return effect;
  return DROPEFFECT_NONE;
}

void CK34ProgramKeyboardPage::ResetDrag() {
  sDragSource = nullptr;
  mDraggedTab = -1;
}

// Every path returns true and resets the drag marks, even when nothing is loaded. Only the first
// of several dropped files is used.
bool CK34ProgramKeyboardPage::OnDrop(COleDataObject* mime, DWORD effect, CPoint point) {
  CTabControl* tabs = Tabs();
  CProgramData* data = Data();
  const std::vector<std::string> files = DroppedFiles(mime);
  // The empty test must come before files[0] is read.
  if (!tabs || !data || files.empty() || !tabs->GetBounds().PtInRect(point) || !HasExtension(files[0], ".NVG")) {
    ResetDrag();
    return true;
  }
  const short t = tabs->PointToTab(point);
  if (t < 0) {
    ResetDrag();
    return true;
  }
  const int count = data->GetKeygroupCount();
  // A move keeps these values and so replaces the keygroup under the pointer without asking.
  bool append = false;
  unsigned copies = 1;
  if (effect == DROPEFFECT_COPY) {
    CAppendReplaceDlg dlg(GetContainer());
    // What is left of the program's keygroups; never below zero.
    dlg.mMaxCount = static_cast<unsigned short>(std::max(0, kMaxKeygroups - count));
    // Replacing needs an existing keygroup: with 4 of them, tab index 3 allows it and 4 does not.
    dlg.mReplaceAllowed = t < count ? 1 : 0;
    dlg.mKeygroup = t + 1;
    const int answer = Asker()(dlg);
    if (answer == CAppendReplaceDlg::kCancelId) {
      ResetDrag();
      return true;
    }
    // An answer that is neither cancel nor append means replace.
    if (answer == CAppendReplaceDlg::kAppendId) {
      append = true;
      copies = dlg.mCount;
    }
  }
  CFile file;
  std::string error;
  if (file.Open(files[0], CFile::modeRead, &error)) {
    if (append) data->AddKeygroupsFromFile(&file, copies);
    else data->LoadKeygroupFromFile(&file, t + 1);
    // The count is read again because appending raises it. The limit keeps the choice on an
    // existing keygroup: index 6 with 5 keygroups selects 5.
    data->SetCurrentKeygroup(std::min<int>(data->GetKeygroupCount(), t + 1));
    file.Close();
  } else if (mpProgram) {
    // The drop was taken: a file that cannot be read (missing, a pipe, a folder) is told.
    mpProgram->WarnUser("The keygroup file " + std::filesystem::path(files[0]).filename().string() +
                            " was not loaded.\nThe file could not be read: " + error + ".",
                        0);
  }
  tabs->OnDragOver(CPoint(-100, -100));
  ResetDrag();
  RefreshWindow();
  return true;
}

}  // namespace VELMO_NS
