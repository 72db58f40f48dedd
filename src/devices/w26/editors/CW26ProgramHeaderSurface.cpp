/*
 * Runs the header of the program editor: program-wide controls, the sample pickers, the keyboard
 * and the keygroup tabs. CreateControls adds the controls in id order and BindProgramControls ties
 * the program-wide ones to their parameters once, while UpdateFromNode rebinds the keygroup ones
 * whenever another keygroup becomes current. User actions arrive in OnControlChange, and finished
 * messages arrive in OnRequestDone, which refreshes just the controls the changed item concerns.
 * Keygroup drags run from DragKeygroupOut through TrackDragOver to OnDrop and share one static
 * program pointer, by which a header recognises a drag of its own program.
 */
#include "editors/CW26ProgramHeaderSurface.h"

#include <QWidget>
#include <algorithm>
#include <cctype>

#include "controls/CAlphaSwitch.h"
#include "controls/CAniPushButton.h"
#include "devices/common/dialogs/CAppendReplaceDlg.h"
#include "controls/CButtonBase.h"
#include "controls/CContinousEncoder.h"
#include "controls/CEditCtrl.h"
#include "controls/CFolderListCombo.h"
#include "model/CKeygroupData.h"
#include "devices/common/editors/CKeygroupDataSource.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CSample.h"
#include "controls/CStripPotControl.h"
#include "controls/CSurfaceContainer.h"
#include "model/CW26Device.h"
#include "controls/CW26Keyboard.h"
#include "protocol/CW26Msg.h"
#include "editors/CW26ProgramEditorFrame.h"
#include "controls/CW26TabControl.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CIntParameter.h"
#include "framework/CParameterList.h"
#include "platform/LocalPaths.h"

namespace VELMO_NS {

namespace {

// One pointer serves all headers, because a drag can begin in one editor and end over another. It
// is returned by reference so that callers can set it, and null means that no keygroup drag
// started from a header is under way.
CProgram*& DragProgram() {
  static CProgram* program = nullptr;
  return program;
}

// The sections a program's own settings and its name come back with.
bool IsProgramSection(uchar s) { return s == 0x62 || s == 0x14; }

// Accepts a null list and answers null for it, so a caller can pass the result of GetParamList
// straight in and test once.
CIntParameter* Find(CParameterList* list, uchar section, uchar item) {
  return list ? CIntParameter::FindParameterByID(list->GetParameterList(), section, item) : nullptr;
}

// The first keygroup file name of a drop's file list; empty for none.
std::string FirstKeygroupFile(COleDataObject* data) {
  if (!data) return {};
  // A drag that carries a keygroup source of this plug-in answers with that source's path, and the
  // URL list is not looked at.
  if (const CKeygroupDataSource* own = CKeygroupDataSource::FromMime(data)) return own->FilePath();
  // Only when the list's first entry is a local file.
  if (!data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  // Blank entries and those starting with '#', which are comments in a URI list, are passed over.
  // The first entry left decides alone, even if it is no keygroup file; OnDrop checks the ending.
  for (const QUrl& url : urls) {
    const QString text = url.toString();
    if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#'))) continue;
    return velmo::LocalPathOfUrl(url);
  }
  return {};
}

// Compares the last characters from position size - n on: "KIT.WKG" against ".wkg" has size 7 and
// n = 4, so it starts at index 3. The casts to unsigned char are needed because toupper is
// undefined for negative values, which a plain char can hold.
bool EndsWithNoCase(const std::string& text, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(text[text.size() - n + i])) !=
        std::toupper(static_cast<unsigned char>(tail[i])))
      return false;
  return true;
}

}  // namespace

CProgram* CW26ProgramHeaderSurface::DragSourceProgram() { return DragProgram(); }

// Returned by reference, so the function that puts the append-or-replace question can be exchanged
// for all headers at once. The default runs the dialog and answers its result code, which OnDrop
// compares with the dialog's button ids.
CW26ProgramHeaderSurface::AppendReplaceAsker& CW26ProgramHeaderSurface::AskAppendReplace() {
  static AppendReplaceAsker asker = [](CAppendReplaceDlg& dlg) { return dlg.exec(); };
  return asker;
}

CW26ProgramHeaderSurface::CW26ProgramHeaderSurface(CSurfaceContainer* view, CRect bounds, UINT bitmapId,
                                                   CProgram* program)
    : CControlSurface(view, bounds, bitmapId, true), mpProgram(program) {}

// A dragKeygroup of 0 or more marks the header whose own drag is still running. Without this step
// the shared pointer would go on naming its program after the header is gone; a header without a
// drag leaves the pointer alone.
CW26ProgramHeaderSurface::~CW26ProgramHeaderSurface() {
  if (DragProgram() == mpProgram && dragKeygroup >= 0) DragProgram() = nullptr;
}

CNode* CW26ProgramHeaderSurface::SamplesFolder() const {
  CNode* device = mpProgram ? mpProgram->GetDeviceNode() : nullptr;
  // Only this unit's samples: never a folder of the units after it.
  return device ? CNode::FindFirstNode(eNodeSamplesFolder, device->GetChild()) : nullptr;
}

bool CW26ProgramHeaderSurface::CreateControls() {
  // This tiny button lies off the surface and takes the first place, so that the next control gets
  // id 1. The numbers behind the lines below are those ids. Binding and OnControlChange go by
  // them, so a control inserted in between would shift each one after it.
  AddControl(new CPushButton(CRect(-20, -20, -19, -19), 0, true));
  CProgramData* data = mpProgram ? mpProgram->GetProgramData() : nullptr;
  if (!data) return false;
  mpSamplesFolder = SamplesFolder();

  AddControl(new CAniPushButton(CRect(74, 28, 88, 42), 13900, 14, true, true));  // 1
  // The semitone pot and the fine encoder lie over each other and share one value box, so just one
  // may be enabled. The encoder starts as the active one, and the kTuneMode button swaps them.
  mpSemitoneTune =
      new CStripTransposeControl(CRect(48, 39, 90, 81), -36, 36, 13832, 37, CRect(50, 74, 90, 90), true, 0);
  AddControl(mpSemitoneTune);  // 2
  mpSemitoneTune->Enable(false);
  mpFineTune = new CContinousEncoder(CRect(55, 46, 85, 80), 13904, 16, CRect(50, 74, 90, 90), true);
  AddControl(mpFineTune);                                                                                          // 3
  AddControl(new CStripPotControl(CRect(98, 39, 140, 81), -36, 36, 13832, 37, CRect(103, 74, 137, 90), true, 0));  // 4
  AddControl(new CLevelPotControl(CRect(154, 39, 196, 81), 0, 255, 13830, 37, CRect(159, 74, 193, 90), true, 0));  // 5
  AddControl(new CStripPotControl(CRect(356, 39, 398, 81), 0, 100, 13830, 37, CRect(361, 74, 395, 90), true, 0));  // 6
  AddControl(new CAniPushButton(CRect(440, 4, 454, 18), 13900, 14, true, true));                                   // 7
  AddControl(new CAlphaSwitch(CRect(441, 28, 453, 52), 13902, 2));                                                 // 8
  AddControl(new CAlphaSwitch(CRect(441, 64, 453, 88), 13902, 2));                                                 // 9
  AddControl(new CEditCtrl(CRect(464, 21, 566, 35), false, 0, true));                                              // 10
  AddControl(new CEditCtrl(CRect(510, 40, 562, 54), true, 0, true));                                               // 11
  AddControl(new CEditCtrl(CRect(510, 58, 562, 72), true, 0, true));                                               // 12
  AddControl(new CAniPushButton(CRect(600, 18, 614, 32), 13900, 14, true, true));                                  // 13
  AddControl(new CAniPushButton(CRect(600, 45, 614, 59), 13900, 14, true, true));                                  // 14
  AddControl(new CAlphaSwitch(CRect(602, 61, 614, 93), 13903, 3));                                                 // 15
  for (int zone = 0; zone < 4; ++zone) {
    // The rows are 18 apart: zone 2, the third picker, lies at 21 + 36 = 57 to 35 + 36 = 71.
    mpSampleCombo[zone] =
        new CSampleFolderListCombo(CRect(632, 21 + 18 * zone, 720, 35 + 18 * zone), mpSamplesFolder, 0);
    AddControl(mpSampleCombo[zone]);  // 16..19
    mpSampleCombo[zone]->SetBitmapID(13600);
  }
  mpKeyboard = new CW26Keyboard(CRect(42, 100, 715, 136));
  AddControl(mpKeyboard);  // 20
  mpTabs = new CW26TabControl(CRect(0, 164, 766, 179));
  AddControl(mpTabs);  // 21
  mpTabs->SetZeroBased(mpProgram->GetProgramType() == 1);
  mpLowNoteField = new CEditCtrl(CRect(730, 125, 762, 139), true, 0, true);
  AddControl(mpLowNoteField);  // 22
  mpLowNoteField->SetMonoFont();
  mpHighNoteField = new CEditCtrl(CRect(730, 107, 762, 121), true, 0, true);
  AddControl(mpHighNoteField);  // 23
  mpHighNoteField->SetMonoFont();
  AddControl(new CStripPotControl(CRect(208, 39, 250, 81), 0, 24, 13830, 37, CRect(213, 74, 247, 90), true, 0));  // 24
  AddControl(new CStripPotControl(CRect(255, 39, 297, 81), 0, 24, 13830, 37, CRect(260, 74, 294, 90), true, 0));  // 25
  AddControl(
      new CStripPotControl(CRect(302, 39, 344, 81), -12, 12, 13832, 37, CRect(307, 74, 341, 90), true, 0));  // 26
  AddControl(new CAlphaSwitch(CRect(334, 4, 346, 28), 13902, 2));                                            // 27
  AddControl(new CAniPushButton(CRect(5, 114, 34, 129), 13920, 29, true, true));                             // 28
  AddControl(new CAniPushButton(CRect(5, 130, 34, 145), 13921, 29, true, true));                             // 29
  AddControl(new CAniPushButton(CRect(5, 146, 34, 161), 13922, 29, true, true));                             // 30
  mpCollapseButton = new CAniPushButton(CRect(5, 20, 34, 35), 13879, 29, true, true);
  AddControl(mpCollapseButton);  // 31
  // The button's value goes straight to the frame's SetExpanded, where non-zero means all
  // surfaces, so 1 matches a window that starts unfolded.
  mpCollapseButton->SetValue(1);

  // Program parameters are bound once here, while UpdateFromNode repeats the keygroup bindings on
  // each call. Both look controls up or use their pointers, so they have to come after the last
  // AddControl.
  BindProgramControls();
  UpdateFromNode();
  return true;
}

// Needs a program with data, which CreateControls has checked before the call.
void CW26ProgramHeaderSurface::BindProgramControls() {
  CProgramData* data = mpProgram->GetProgramData();
  CParameterList* p2 = data->GetParamList(ParamListID(2));
  CParameterList* p3 = data->GetParamList(ParamListID(3));
  struct Binding {
    UINT id;
    CParameterList* list;
    EW26Param param;
  };
  using P = EW26Param;
  // Ties a control id to the list and parameter it edits. The two tune controls share one
  // parameter, and the polyphony field is the one entry that comes from list 3.
  const Binding bindings[] = {
      {kSemitoneTune, p2, P::kProgramTune},
      {kFineTune, p2, P::kProgramTune},
      {kTranspose, p2, P::kTranspose},
      {kLevel, p2, P::kProgramLevel},
      {kPortaTime, p2, P::kPortamentoTime},
      {kPortaOn, p2, P::kPortamento},
      {kGlissMode, p2, P::kGlissandoMode},
      {kPortaMode, p2, P::kPortamentoMode},
      {kPolyphony, p3, P::kProgramPolyphony},
      {kLegato, p2, P::kLegato},
      {kXFadeOn, p2, P::kProgramXFadeOn},
      {kXFadeType, p2, P::kProgramXFadeType},
      {kBendUp, p2, P::kBendUp},
      {kBendDown, p2, P::kBendDown},
      {kAftertouch, p2, P::kAftertouch},
      {kBendMode, p2, P::kBendMode},
  };
  // An entry whose parameter or control is not found is passed over, and the others are still
  // bound.
  for (const Binding& b : bindings)
    if (CIntParameter* p = Find(b.list, 0x62, ItemOf(b.param)))
      if (CControl* c = GetControl(int(b.id))) c->SetParameter(p, b.list);
  // The program number belongs to the program itself, which outlives this header.
  if (CIntParameter* p =
          CIntParameter::FindParameterByID(mpProgram->GetParameters(), 0x62, ItemOf(EW26Param::kProgramNumber)))
    if (CControl* c = GetControl(kProgNum)) c->SetParameter(p);
}

// Stops painting for the whole container, not just this header. Qt keeps this as a plain flag and
// does not count calls, so a nested SetRedraw(true) would switch painting back on for the outer
// caller too.
void CW26ProgramHeaderSurface::SetRedraw(bool on) {
  if (mpContainer) mpContainer->setUpdatesEnabled(on);
}

void CW26ProgramHeaderSurface::UpdateTabs() {
  CProgramData* data = mpProgram ? mpProgram->GetProgramData() : nullptr;
  if (!mpTabs || !data) return;
  const unsigned count = mpProgram->GetNumKeygroups();
  // A count outside 1..kMaxTabs leaves the number of tabs as it was.
  if (count >= 1 && count <= CTabControl::kMaxTabs) mpTabs->SetNumTabs(static_cast<unsigned short>(count));
  // Keygroups count from 1 and tabs from 0, so current keygroup 5 selects tab 4.
  mpTabs->SelectTab(static_cast<short>(data->GetCurrentKeygroup() - 1), true, false);
}

void CW26ProgramHeaderSurface::UpdateFromNode() {
  CProgramData* data = mpProgram ? mpProgram->GetProgramData() : nullptr;
  // The keyboard stands for the controls as a whole: CreateControls makes the note fields in the
  // same run, which is why they are used below without a check of their own.
  if (!data || !mpKeyboard) return;
  mpKeyboard->SetMode(mpProgram->GetProgramType());
  SetRedraw(false);
  // Each zone has its own keygroup list, 16 + zone, so zone 2 is bound with list 18. Parameter and
  // list come from the current keygroup and must be replaced together when another one is chosen.
  for (int zone = 0; zone < 4; ++zone) {
    CIntParameter* p = data->GetZoneSampleParam(static_cast<uchar>(zone), CProgramData::kCurrent);
    CKeygroupData* k = data->GetKeygroup(CProgramData::kCurrent);
    if (p && mpSampleCombo[zone])
      mpSampleCombo[zone]->SetParameter(p, k ? k->GetParamList(ParamListID(16 + zone)) : nullptr);
  }
  CKeygroupData* keygroup = data->GetKeygroup(CProgramData::kCurrent);
  if (keygroup) {
    CParameterList* k6 = keygroup->GetParamList(ParamListID(6));
    if (CIntParameter* p = Find(k6, 0x61, ItemOf(EW26Param::kLowNote))) mpLowNoteField->SetParameter(p, k6);
    if (CIntParameter* p = Find(k6, 0x61, ItemOf(EW26Param::kHighNote))) mpHighNoteField->SetParameter(p, k6);
  }
  UpdateTabs();
  if (keygroup)
    mpKeyboard->SetRange(static_cast<char>(keygroup->GetLowNote(0)), static_cast<char>(keygroup->GetHiNote(0)));
  // Runs after all the rebinding above, so that each control reads from the keygroup now current
  // and not from the one before.
  for (CControl* c : mControls)
    if (c) c->UpdateFromParameter();
  // The name field has no entry in the binding table, so its text is fetched from the program on
  // each update.
  if (CControl* name = GetControl(kName)) name->SetValue(mpProgram->GetName());
  SetRedraw(true);
  UpdateEditModeButtons();
  Redraw();
}

// The mode is a static member of CProgram and so common to all programs. The three button ids
// follow one another, and an id's distance from kEditSingle is its mode; the one button whose
// distance equals the mode is lit.
void CW26ProgramHeaderSurface::UpdateEditModeButtons() {
  const uchar mode = CProgram::mKeygroupEditMode;
  for (UINT id = kEditSingle; id <= kEditRel; ++id)
    if (CControl* c = GetControl(int(id))) c->SetValue(mode == id - kEditSingle ? 1 : 0);
}

// Detaches the six controls that are bound to keygroup parameters, so they hold no pointer into a
// keygroup that may go away; the reread then makes them show the unbound state. UpdateFromNode
// binds them again. The program-wide controls stay attached, because their binding is made just
// once.
void CW26ProgramHeaderSurface::ClearAllParams() {
  auto clear = [](CControl* c) {
    if (!c) return;
    c->SetParameter(nullptr);
    c->UpdateFromParameter();
  };
  for (CSampleFolderListCombo* c : mpSampleCombo) clear(c);
  clear(mpLowNoteField);
  clear(mpHighNoteField);
}

void CW26ProgramHeaderSurface::OnSamplePicker(int zone, int command) {
  RunSamplePickerCommand(mpProgram, mpSampleCombo[zone], zone, command);
}

// Works from its arguments and uses no member of the header. Program and picker may be null, in
// which case the commands that need them do nothing. The sample is the picker's current node, and
// null if that node is not a sample, so commands 2 to 4 then have no effect.
void CW26ProgramHeaderSurface::RunSamplePickerCommand(CProgram* program, CSampleFolderListCombo* picker, int zone,
                                                      int command) {
  CProgramData* data = program ? program->GetProgramData() : nullptr;
  auto* sample = picker ? dynamic_cast<CSample*>(picker->GetCurrentNode()) : nullptr;
  switch (command) {
    case 0:
      if (CNode::mpHub && program) CNode::mpHub->DoCallback(eCBSearchInNode, program->GetRelativeFolder());
      break;
    case 1:
      if (CIntParameter* p =
              data ? data->GetZoneSampleParam(static_cast<uchar>(zone), CProgramData::kCurrent) : nullptr) {
        char empty[1] = {0};
        p->SetStringValue(empty, 1, 1);
      }
      // The write above went to the parameter and not through the picker, so the picker has to
      // reread it to show the change.
      if (picker) picker->UpdateFromParameter();
      break;
    case 2:
      if (sample) sample->AuditionWithStopButton();
      break;
    case 3:
      if (sample) sample->EditInSampleEditor();
      break;
    case 4:
      if (sample) sample->ShowEditor();
      break;
    default: break;  // a sample chosen: the picker wrote its name itself
  }
}

void CW26ProgramHeaderSurface::OnControlChange(UINT id, int value) {
  CProgramData* data = mpProgram ? mpProgram->GetProgramData() : nullptr;
  if (!data) return;
  // Null when the container sits in another kind of frame; just the fold button needs it, and it
  // checks.
  auto* frame = mpContainer ? dynamic_cast<CW26ProgramEditorFrame*>(mpContainer->GetFrame()) : nullptr;
  auto* device = mpProgram->GetDevice();
  switch (id) {
    case kTuneMode:
      // Value 1 hands the tune parameter to the semitone pot, anything else to the fine encoder.
      // The pot rereads the parameter because the encoder may have changed it in the meantime.
      if (mpFineTune) mpFineTune->Enable(value != 1);
      if (mpSemitoneTune) {
        mpSemitoneTune->Enable(value == 1);
        mpSemitoneTune->UpdateFromParameter();
      }
      Redraw();
      return;
    case kKeyboard:
      // The keyboard packs several events into one value. A picked note comes as a flag with the
      // note in the low byte, so it is tested by bit before the events that are compared as whole
      // values.
      if (value & CPianoKeyboard::kNotePicked) {
        data->SelectKeygroupForNote(static_cast<uchar>(value & 0xFF));
      } else if (value == CPianoKeyboard::kRangeDone) {
        // Both ends are written when the range drag finishes, even if the user moved just one of
        // them.
        if (CKeygroupData* k = data->GetKeygroup(CProgramData::kCurrent)) {
          k->SetLowNote(static_cast<uchar>(mpKeyboard->GetLoRange()));
          k->SetHiNote(static_cast<uchar>(mpKeyboard->GetHiRange()));
        }
      } else if (value == CPianoKeyboard::kNoteOn || value == CPianoKeyboard::kNoteOff) {
        // The note is played through the device with velocity 100 when the key goes down and 0
        // when it is let go; without a device nothing sounds.
        if (device)
          device->AuditionProgramInCurrentMulti(mpProgram, static_cast<uchar>(mpKeyboard->GetPlayNote()),
                                                value == CPianoKeyboard::kNoteOn ? 100 : 0);
      }
      return;
    case kTabs:
      // The tab control reports -1 for a tab being dragged and the zero-based tab for one chosen,
      // so tab 0 makes keygroup 1 current. Choosing a tab needs the full update, because the
      // keygroup controls must be bound anew.
      if (value == -1) {
        DragKeygroupOut();
      } else if (value >= 0) {
        data->SetCurrentKeygroup(static_cast<unsigned short>(value + 1));
        UpdateFromNode();
      }
      return;
    case kEditSingle:
    case kEditAbs:
    case kEditRel:
      // Just a press sets the mode, but the buttons are set again in either case. Releasing the
      // lit button therefore lights it once more, and one of the three stays on.
      if (value == 1) mpProgram->SetKeygroupEditMode(static_cast<uchar>(id - kEditSingle));
      UpdateEditModeButtons();
      return;
    case kCollapse:
      if (frame) frame->SetExpanded(value);
      return;
    default:
      // The four picker ids follow one another, so the distance from kZone1Sample is the zone, 0
      // to 3.
      if (id >= kZone1Sample && id <= kZone4Sample) OnSamplePicker(int(id - kZone1Sample), value);
      return;
  }
}

void CW26ProgramHeaderSurface::DragKeygroupOut() {
  CProgramData* data = mpProgram->GetProgramData();
  // The drag index counts from 0 and keygroups from 1, hence the + 1 below. A tab without a
  // keygroup behind it starts no drag.
  const unsigned short index = mpTabs->GetDragIndex();
  CKeygroupData* keygroup = data->GetKeygroup(static_cast<unsigned short>(index + 1));
  if (!keygroup) return;
  // Both marks must stand before StartDrag, because TrackDragOver and OnDrop read them while the
  // drag runs.
  DragProgram() = mpProgram;
  dragKeygroup = static_cast<short>(index);
  CKeygroupDataSource::StartDrag(mpContainer ? mpContainer->viewport() : nullptr, keygroup);
  dragKeygroup = -1;
  // A drop on this program's own editor has cleared it already; any other end clears it here.
  if (DragProgram() == mpProgram) DragProgram() = nullptr;
}

int CW26ProgramHeaderSurface::GetHighlightNote() { return mpKeyboard ? mpKeyboard->GetHighlightNote() : 0; }

bool CW26ProgramHeaderSurface::HasHighlightedKey() const { return mpKeyboard && mKeyHighlighted; }

// A point outside both controls takes their drag highlight away, since neither has a key or tab
// there. A dropZone of -1 stands for no zone.
void CW26ProgramHeaderSurface::ClearDragTargets() {
  if (mpKeyboard) mpKeyboard->OnDragOver(CPoint(-100, -100));
  if (mpTabs) mpTabs->OnDragOver(CPoint(-100, -100));
  mKeyHighlighted = false;
  dropZone = -1;
}

// With the control key the answer is a move, without it a copy; OnDrop takes a copy as "ask
// whether to append or replace" and a move as "replace without asking". File drags can land on
// tabs and other drags on the keyboard, while the sample pickers accept both kinds.
DROPEFFECT CW26ProgramHeaderSurface::TrackDragOver(COleDataObject*, DWORD keyState, CPoint point, bool fileDrag) {
  const DROPEFFECT effect = (keyState & MK_CONTROL) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  if (!fileDrag && mpKeyboard && mpKeyboard->HitTest(point)) {
    mpKeyboard->OnDragOver(point);
    mKeyHighlighted = true;
    return effect;
  }
  // From here on the keyboard is not the target, so its highlight and any zone marked earlier are
  // cleared before tabs and pickers are tried.
  if (mpKeyboard) mpKeyboard->OnDragOver(CPoint(-100, -100));
  mKeyHighlighted = false;
  dropZone = -1;
  if (mpTabs) {
    if (fileDrag && mpTabs->HitTest(point)) {
      mpTabs->OnDragOver(point);
      // A keygroup never goes onto its own tab.
      if (DragProgram() == mpProgram && mpTabs->PointToTab(point) == dragKeygroup) return DROPEFFECT_NONE;
      return effect;
    }
    mpTabs->OnDragOver(CPoint(-100, -100));
  }
  for (int zone = 0; zone < 4; ++zone)
    if (mpSampleCombo[zone] && mpSampleCombo[zone]->HitTest(point)) {
      // Stored counting from 1, so the third picker gives 3. The answer is a copy whatever the
      // control key says.
      dropZone = static_cast<signed char>(zone + 1);
      return DROPEFFECT_COPY;
    }
  return DROPEFFECT_NONE;
}

// Takes a keygroup file dropped on a tab. Each way out goes through finish and answers true,
// including drops that are ignored.
bool CW26ProgramHeaderSurface::OnDrop(COleDataObject* data, DWORD effect, CPoint point) {
  CProgramData* programData = mpProgram ? mpProgram->GetProgramData() : nullptr;
  // Clears the shared drag marks and the tab highlight, so that a later drag is not compared with
  // this finished one.
  auto finish = [this] {
    DragProgram() = nullptr;
    dragKeygroup = -1;
    if (mpTabs) mpTabs->OnDragOver(CPoint(-100, -100));
    return true;
  };
  if (!programData || !mpTabs || !mpTabs->HitTest(point)) return finish();
  const std::string path = FirstKeygroupFile(data);
  // The file list gave its first usable entry whatever its kind, so the ending is checked here,
  // without regard to case.
  if (path.empty() || !EndsWithNoCase(path, ".wkg")) return finish();
  const short target = mpTabs->PointToTab(point);
  if (target < 0) return finish();
  const unsigned count = mpProgram->GetNumKeygroups();
  bool append = false;
  unsigned copies = 0;
  // A copy asks the user, and a move goes straight to replacing the keygroup under the tab.
  if (effect == DROPEFFECT_COPY) {
    CAppendReplaceDlg dlg(mpContainer);
    // The dialog offers as many copies as fit below 127 keygroups: with 120 present it is 7, and
    // from 127 on it is 0. The test before the subtraction keeps the unsigned difference from
    // wrapping round.
    dlg.mMaxCount = static_cast<unsigned short>(count < 127 ? 127 - count : 0);
    // The target counts from 0, so with 4 keygroups tabs 0 to 3 can be replaced. The dialog is
    // given the keygroup's own number, one higher.
    dlg.mReplaceAllowed = unsigned(target) < count ? 1 : 0;
    dlg.mKeygroup = target + 1;
    dlg.mAppendAllowed = count < CProgram::kMaxKeygroups && mpProgram->GetProgramType() != 1 ? 1 : 0;
    const int answer = AskAppendReplace()(dlg);
    // The answer is checked against what was allowed, so an append or replace that is not possible
    // now ends the drop, as cancelling does.
    if (answer == CAppendReplaceDlg::kAppendId && dlg.mAppendAllowed) {
      append = true;
      copies = dlg.mCount;
    } else if (answer != CAppendReplaceDlg::kReplaceId || !dlg.mReplaceAllowed) {
      return finish();
    }
  } else if (unsigned(target) >= count) {
    return finish();  // nothing there to replace
  }
  // A keygroup of this plug-in's own drag is written now; one that cannot be had is not
  // replaced by an older file of the same name.
  if (const CKeygroupDataSource* own = CKeygroupDataSource::FromMime(data))
    if (own->RenderFileList().isEmpty()) return finish();
  // A reason the unit gave for an earlier transfer is not this file's.
  COSConnect* os = CHub::mpOSConnect;
  if (os) os->TakeTransferError();
  CFile file;
  bool loaded = false;
  unsigned asked = 0, added = 0;
  std::string openError;
  const bool opened = file.Open(path, CFile::modeRead, &openError);
  if (opened) {
    if (append) {
      // The limit of 127 makes the number fit the byte it is passed in.
      asked = std::min(copies, 127u);
      if (asked > 0) added = programData->AddKeygroupsFromFile(&file, static_cast<uchar>(asked));
      // Even a partly successful append selects the last keygroup. With 3 copies asked for and 2
      // added, the selection moves and loaded stays false, so the warning below says "Only 2 of
      // the 3". Asking for 0 copies counts as loaded and gives no warning.
      if (added > 0) programData->SetCurrentKeygroup(programData->GetNumKeygroups());
      loaded = added == asked;
    } else {
      const unsigned short number = static_cast<unsigned short>(target + 1);
      loaded = programData->LoadKeygroupFile(&file, number);
      // The number is held within the keygroups present after loading, so that the selection never
      // names one that is not there.
      if (loaded) programData->SetCurrentKeygroup(std::min<unsigned short>(number, programData->GetNumKeygroups()));
    }
  }
  // The drop was taken: a file that could not be read or that the unit refused is told, with
  // the unit's reason when it gave one. A unit lost on the way has told its own loss.
  if (!loaded && os && !os->IsOfLostUnit(mpProgram)) {
    std::string name = path;
    name = COSConnect::GetFilenameFromPath(&name);
    // Just an append can raise the added count above 0, so a failed replace, a failed open and an
    // append that added nothing all use the second text.
    const std::string text = added > 0 ? "Only " + std::to_string(added) + " of the " + std::to_string(asked) +
                                             " copies of the keygroup file " + name + " were added."
                                       : "The keygroup file " + name + " was not loaded.";
    std::string reason = os->TakeTransferError();
    // The reason from the transfer goes first. The open error is used when there is none and the
    // file itself could not be opened; with neither, the message stands without a second line.
    if (reason.empty() && !opened) reason = "The file could not be read: " + openError + ".";
    os->WarnUser(text + (reason.empty() ? "" : "\n" + reason));
  }
  return finish();
}

// Answers false just when the message, the header or its program is null. Items the header does
// not show still answer true.
bool CW26ProgramHeaderSurface::OnRequestDone(CW26Msg* message, CW26ProgramHeaderSurface* header) {
  if (!message || !header || !header->mpProgram) return false;
  CProgramData* data = header->mpProgram->GetProgramData();
  if (!data) return true;
  const uchar s = message->GetChangeSection(), i = message->GetChangeItem();
  if (IsProgramSection(s)) {
    // Item 0x0D reloads the whole header, whereas 0x41 and 0x42 need just the tabs counted and
    // selected again.
    if (i == 0x0D) header->UpdateFromNode();
    if (i == 0x41 || i == 0x42) {
      header->UpdateTabs();
      header->Redraw();
    }
    return true;
  }
  // The note range fields are looked up under this same section in UpdateFromNode; other sections
  // change nothing shown here.
  if (s != 0x61) return true;
  CKeygroupData* current = data->GetKeygroup(CProgramData::kCurrent);
  switch (i) {
    case 1:
      for (CSampleFolderListCombo* c : header->mpSampleCombo)
        if (c) c->UpdateFromParameter();
      break;
    case 4:
      // Just the low end is passed on, with -1 in the place of the high end; case 5 does the
      // reverse. The range needs a current keygroup, but the field is reread even without one.
      if (current && header->mpKeyboard) header->mpKeyboard->SetRange(static_cast<char>(current->GetLowNote(0)), -1);
      if (header->mpLowNoteField) header->mpLowNoteField->UpdateFromParameter();
      break;
    case 5:
      if (current && header->mpKeyboard) header->mpKeyboard->SetRange(-1, static_cast<char>(current->GetHiNote(0)));
      if (header->mpHighNoteField) header->mpHighNoteField->UpdateFromParameter();
      break;
    // Leaves before the redraw below, since nothing in the header has changed.
    default: return true;
  }
  header->Redraw();
  return true;
}

}  // namespace VELMO_NS
