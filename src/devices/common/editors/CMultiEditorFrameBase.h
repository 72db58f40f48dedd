#pragma once
// What both families' multi editor windows share: a row of part strips over one multi, the
// multi's own node menu on a right click, drops of browser nodes and program files onto the
// strips, the part activity lights and the title with its active mark.
//
// The frame keeps the multi as a node; the families' frames reach their own multi class
// through it. Strips are deleted by the frame itself (DeleteStrips, and in the destructor
// before the window goes), so that each strip can still take its callback off its part.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls/CContainerFrame.h"
#include "framework/VelmoTypes.h"

class CNode;
class QMenu;

namespace VELMO_NS {

class CMulti;
class CMultiPart;
class CMultiStripBase;

class CMultiEditorFrameBase : public CContainerFrame {
 public:
  static constexpr unsigned short kNoStrip = 0xFFFF;

  // One entry of the node menu that a right click shows.
  struct MenuEntry {
    std::string text;          // "-" for a separator
    unsigned short flags = 0;  // bit 1 enabled, bit 0 checked
  };
  // Shows the menu at a screen point and answers the chosen command id (i + 1), 0 for none.
  // Tests replace the interactive menu with this hook.
  using MenuRunner = std::function<UINT(const std::vector<MenuEntry>& entries, CPoint screen)>;
  static MenuRunner& MenuHook();

  // The view right of the last strip (a window kept wide for its title) shows the strips'
  // dark edge colour.
  CMultiEditorFrameBase();
  ~CMultiEditorFrameBase() override;

  DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  bool OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
  void OnRightClick(UINT flags, CPoint point) override;
  bool OnCommand(UINT id, int code) override;

  // Gives byte i to the LED of strip i, for every strip there is and byte given.
  void SetPartLEDs(const unsigned char* activity, size_t count);
  // Re-titles the window with or without " [active] "; not active turns every LED off.
  void SetActive(bool active);
  // Keeps the window at least as wide as its title needs (at most the screen's width): the
  // minimum, the maximum and the width itself follow a new title.
  void FitTitle();

  CNode* GetMultiNode() const { return mpMulti; }
  unsigned short GetPartCount() const { return mPartCount; }
  unsigned short GetMenuItemCount() const { return mMenuItemCount; }
  size_t GetStripCount();
  CMultiStripBase* GetStrip(size_t index);
  // A strip is handling a control change while this lives: strips must not be deleted then
  // (a rebuild asked for meanwhile waits until the change is done).
  struct StripCall {
    explicit StripCall(CMultiEditorFrameBase* frame) : mpFrame(frame) {
      if (mpFrame) ++mpFrame->mStripCalls;
    }
    ~StripCall() {
      if (mpFrame) --mpFrame->mStripCalls;
    }
    StripCall(const StripCall&) = delete;
    StripCall& operator=(const StripCall&) = delete;
    CMultiEditorFrameBase* mpFrame;
  };
  bool InStripCall() const { return mStripCalls > 0; }

  // The multi's node menu as the frame shows it (stops at the first empty text).
  std::vector<MenuEntry> NodeMenu() const;
  // The multi's name + " [" + the device's name + "]".
  std::string BaseTitle() const;
  // The multi the window edits (null before the strips were made, or for another node).
  CMulti* GetMulti() const;

 protected:
  void changeEvent(QEvent* e) override;
  // The multi's part count now (0 without a multi).
  virtual unsigned short MultiPartCount() const;
  // The right-clicked strip (kNoStrip for none): the newer family's multi offers its part
  // commands for it.
  virtual void NoteContextPart(unsigned short strip) { (void)strip; }
  // Whether strip `strip` has a part.
  virtual bool StripHasPart(size_t strip);
  // Gives part `strip` the program named `name` (a dropped file's base name).
  virtual void AssignProgram(size_t strip, const std::string& name) = 0;
  // The refresh at the end of every drop.
  virtual void AfterDrop() = 0;

  // One strip per part of the multi the view shows (false, and no strips, for another node):
  // the scroll area as wide as the strips and `scrollHeight` high, the window's icons from the
  // plug-in's own module, and `multiCallback` attached to the multi.
  bool MakeStrips(int scrollHeight, std::initializer_list<int> icons, VelmoUICallback multiCallback);
  // The family's strip of part `part`, at its place in the row.
  virtual CMultiStripBase* NewStrip(unsigned short part) = 0;
  // While a strip handles a change, its strip must outlive the change: a remake for a new part
  // count is put off (`again` runs from the event loop) and this answers true.
  bool PutOffRemake(std::function<void()> again);
  // The part of strip `strip` (null when there is none).
  CMultiPart* StripPart(size_t strip);

  // Ctrl held now (tests set the key state through the last input event's flags).
  static bool ControlHeld(DWORD keyState);
  // Deletes every strip and empties the view's surface array.
  void DeleteStrips();
  // Program files (".NVP") of a file drag, in order.
  static std::vector<std::string> ProgramFiles(COleDataObject* data);
  // The strip index under a view point; kNoStrip for none.
  unsigned short StripAt(CPoint point);

  CNode* mpMulti = nullptr;
  unsigned short mPartCount = 0;
  unsigned short mMenuItemCount = 0;
  bool mDestroying = false;
  bool mActiveShown = false;
  int mStripCalls = 0;
};

}  // namespace VELMO_NS
