#pragma once
// The keygroup strip of an older-family program's editor: a piano keyboard that shows and
// sets the current keygroup's key range and plays notes, the two note fields of the range,
// the keygroup tabs, the zones' velocity crossfades, the mute group and three switches (edit
// all keygroups, and one keygroup and one program setting). Keygroup tabs are dragged out of
// the editor as keygroup files, and keygroup files dropped on a tab are loaded into that
// keygroup or appended as new keygroups. During a drag over the window the page highlights
// the key or tab under the pointer and says whether a drop there would be taken.
#include <functional>

#include "model/CK34Device.h"
#include "editors/CK34ProgramPage.h"

class CKeyboardCtrl;
class CTabControl;

namespace VELMO_NS {

class CAppendReplaceDlg;

class CK34ProgramKeyboardPage : public CK34ProgramPage {
 public:
  static const SPageRow kRows[9];
  static const char* const sMuteGroups[33];
  // Most keygroups a program holds; the Append maximum is what is left of it.
  static constexpr int kMaxKeygroups = static_cast<int>(CK34Device::kMaxKeygroups);

  CK34ProgramKeyboardPage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program);
  ~CK34ProgramKeyboardPage() override;

  // A keygroup file dropped on the tabs (the window passes ".nvg" drops on).
  bool OnDrop(COleDataObject* data, DWORD effect, CPoint point) override;

  // The key highlighted during a drag (a key number, MIDI note - 12), 0 when none.
  int GetDropNote();
  void ClearDropHighlights();
  // The drop effect for a drag over the window at `point`: a sample over the keyboard, or a
  // keygroup file over the tabs.
  DROPEFFECT CheckDrop(COleDataObject* data, DWORD keyState, CPoint point, bool keygroupFile);

  CKeyboardCtrl* Keyboard();
  CTabControl* Tabs();
  short GetDraggedTab() const { return mDraggedTab; }
  static CProgram* DragSourceProgram() { return sDragSource; }

  // Shows the Append/Replace question and answers the button; tests replace it.
  using AskFn = std::function<int(CAppendReplaceDlg&)>;
  static void SetAppendReplaceAsker(AskFn ask);
  // Runs the drag of a keygroup out of the editor; tests replace it.
  using DragFn = std::function<void(CK34ProgramKeyboardPage&, CKeygroupData*)>;
  static void SetKeygroupDragger(DragFn drag);

 protected:
  CControl* MakeCustom(const SPageRow& row) override;
  void UpdateCustom() override;
  void OnCustomChange(const SPageRow& row, int value) override;

 private:
  void ResetDrag();
  void RefreshWindow();

  short mDraggedTab = -1;
  static CProgram* sDragSource;
};

}  // namespace VELMO_NS
