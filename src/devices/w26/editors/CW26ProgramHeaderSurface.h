#pragma once
// The top of the newer family's program editor: the program-wide settings (tune, transpose,
// level, bend, aftertouch, portamento, legato, velocity crossfade, program number, polyphony),
// the program name, the four zone sample pickers and the key range of the current keygroup,
// the keyboard (range, audition, drum keygroup select), the keygroup tabs (select, drag a
// keygroup out as a file, drop keygroup files in), the three keygroup edit-mode buttons and
// the button that folds the window to this header.
#include <functional>

#include "controls/CControlSurface.h"

class CAniPushButton;
class CContinousEncoder;
class CEditCtrl;
class CSampleFolderListCombo;
class CStripTransposeControl;
class CW26Keyboard;
class CW26TabControl;

namespace VELMO_NS {

class CAppendReplaceDlg;
class CProgram;
class CW26Msg;

class CW26ProgramHeaderSurface : public CControlSurface {
 public:
  // Control ids (the order they are added).
  enum : UINT {
    kTuneMode = 1,
    kSemitoneTune = 2,
    kFineTune = 3,
    kTranspose = 4,
    kLevel = 5,
    kPortaTime = 6,
    kPortaOn = 7,
    kGlissMode = 8,
    kPortaMode = 9,
    kName = 10,
    kProgNum = 11,
    kPolyphony = 12,
    kLegato = 13,
    kXFadeOn = 14,
    kXFadeType = 15,
    kZone1Sample = 16,
    kZone4Sample = 19,
    kKeyboard = 20,
    kTabs = 21,
    kLowNote = 22,
    kHighNote = 23,
    kBendUp = 24,
    kBendDown = 25,
    kAftertouch = 26,
    kBendMode = 27,
    kEditSingle = 28,
    kEditAbs = 29,
    kEditRel = 30,
    kCollapse = 31,
  };
  static constexpr UINT kBackground = 13800;

  CW26ProgramHeaderSurface(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program);
  ~CW26ProgramHeaderSurface() override;

  bool CreateControls() override;
  void UpdateFromNode() override;
  void OnControlChange(UINT id, int value) override;
  void OnActive(bool) override {}
  void DrawLabels(CDC*) override {}
  // A keygroup file dropped on the tabs; always true.
  bool OnDrop(COleDataObject* data, DWORD effect, CPoint point) override;
  void ClearAllParams() override;

  void UpdateEditModeButtons();
  // The effect for an item dragged over the header: a node over the keyboard (copy, or move
  // with Ctrl), a keygroup file over the tabs (none over the dragged keygroup's own tab), and
  // anything over a sample picker (copy, noting the picker's zone in dropZone).
  DROPEFFECT TrackDragOver(COleDataObject* data, DWORD keyState, CPoint point, bool fileDrag);
  // The keyboard's highlighted key, 0 without keyboard.
  int GetHighlightNote();
  bool HasHighlightedKey() const;
  void ClearDragTargets();
  // A finished request of the program: refreshes what it changed.
  static bool OnRequestDone(CW26Msg* message, CW26ProgramHeaderSurface* header);

  CProgram* GetProgram() const { return mpProgram; }
  CW26Keyboard* GetKeyboard() const { return mpKeyboard; }
  CW26TabControl* GetTabs() const { return mpTabs; }
  CSampleFolderListCombo* GetSamplePicker(int zone) const {
    return zone >= 0 && zone < 4 ? mpSampleCombo[zone] : nullptr;
  }

  // Zone (1..4) whose picker lies under a dragged item; -1 for none.
  signed char dropZone = -1;
  // Index of the keygroup being dragged out of this header; -1 for none.
  short dragKeygroup = 0;

  // The program of the keygroup drag in progress (shared by every header of the plug-in).
  static CProgram* DragSourceProgram();
  // Asks how a dropped keygroup file is used (the dialog's result: its Append id, 1 Replace,
  // 2 Cancel). Tests replace it.
  using AppendReplaceAsker = std::function<int(CAppendReplaceDlg&)>;
  static AppendReplaceAsker& AskAppendReplace();

  // Carries out a zone sample picker's menu command (0 Search, 1 Clear, 2 Audition, 3 Edit,
  // 4 Show) for `program`; the header and the zone page offer the same menu.
  static void RunSamplePickerCommand(CProgram* program, CSampleFolderListCombo* picker, int zone, int command);

 private:
  void BindProgramControls();
  void UpdateTabs();
  void SetRedraw(bool on);
  void DragKeygroupOut();
  void OnSamplePicker(int zone, int command);
  CNode* SamplesFolder() const;

  CSampleFolderListCombo* mpSampleCombo[4] = {};
  CProgram* mpProgram = nullptr;
  CStripTransposeControl* mpSemitoneTune = nullptr;
  CContinousEncoder* mpFineTune = nullptr;
  CW26Keyboard* mpKeyboard = nullptr;
  CW26TabControl* mpTabs = nullptr;
  CEditCtrl* mpLowNoteField = nullptr;
  CEditCtrl* mpHighNoteField = nullptr;
  CAniPushButton* mpCollapseButton = nullptr;
  CNode* mpSamplesFolder = nullptr;
  bool mKeyHighlighted = false;
};

}  // namespace VELMO_NS
