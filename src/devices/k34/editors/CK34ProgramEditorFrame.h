#pragma once
// The editor window of one older-family program: six pages in a 766 x 546 view (main,
// keyboard, filter, LFO, zone, envelope). A double click folds the window to its top page and
// unfolds it again; the title carries the program's and the unit's names; a right click
// offers the program's own menu, and the small spot at the top left the program themes. It
// takes drops: samples from the browser, one sample file (loaded into the unit and given to a
// zone or a new keygroup) and one keygroup file (taken by the keyboard page).
#include <QMenu>
#include <functional>

#include "CContainerFrame.h"

class CVelmoMsg;

namespace VELMO_NS {

class CProgram;
class CK34ProgramMainPage;
class CK34ProgramKeyboardPage;
class CK34ProgramFilterPage;
class CK34ProgramLfoPage;
class CK34ProgramZonePage;
class CK34ProgramEnvelopePage;

class CK34ProgramEditorFrame : public CContainerFrame {
 public:
  static constexpr int kWidth = 766;
  static constexpr int kUnfoldedHeight = 546;
  static constexpr int kFoldedHeight = 104;
  static constexpr UINT kBigIcon = 10020;
  static constexpr UINT kSmallIcon = 210;

  CK34ProgramEditorFrame();
  ~CK34ProgramEditorFrame() override;

  bool CreateSurfaces() override;
  DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  bool OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
  void OnDragLeave() override;
  DROPEFFECT OnDragEnter(QWidget* source, COleDataObject* data, DWORD keyState, CPoint point) override;
  void OnActive(bool active) override;
  void OnRightClick(UINT flags, CPoint point) override;
  void OnDoubleClick() override;
  bool OnCommand(UINT id, int code) override;
  void OnMaximize(bool on) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnReadSaveFlags() override;

  void UpdateScrollSizes();
  void SetActive(bool active);
  void SetUnfolded(bool unfolded);

  CProgram* GetProgram() const { return mpProgram; }
  bool IsUnfolded() const { return mUnfolded; }
  unsigned short GetNodeMenuCount() const { return mNodeMenuCount; }
  CRect GetThemeSpot() const { return mThemeSpot; }
  CK34ProgramMainPage* MainPage() const { return mpMain; }
  CK34ProgramKeyboardPage* KeyboardPage() const { return mpKeyboard; }
  CK34ProgramFilterPage* FilterPage() const { return mpFilter; }
  CK34ProgramLfoPage* LfoPage() const { return mpLfo; }
  CK34ProgramZonePage* ZonePage() const { return mpZone; }
  CK34ProgramEnvelopePage* EnvelopePage() const { return mpEnvelope; }

  // The program's context menu and the program-theme menu as shown (action data = command id).
  void BuildNodeMenu(QMenu& menu);
  static void BuildThemeMenu(QMenu& menu);
  // Shows a popup menu at a view point and answers the chosen command id (0 for none); tests
  // replace it.
  using MenuFn = std::function<UINT(QMenu&, QPoint)>;
  static void SetMenuRunner(MenuFn run);

 private:
  static uint32_t OnProgramMessage(CVelmoMsg* msg, void* context);
  void TrackMenu(QMenu& menu, CPoint viewPoint);
  std::string BaseTitle() const;

  CProgram* mpProgram = nullptr;
  unsigned short mNodeMenuCount = 0;
  CK34ProgramMainPage* mpMain = nullptr;
  CK34ProgramKeyboardPage* mpKeyboard = nullptr;
  CK34ProgramFilterPage* mpFilter = nullptr;
  CK34ProgramLfoPage* mpLfo = nullptr;
  CK34ProgramZonePage* mpZone = nullptr;
  CK34ProgramEnvelopePage* mpEnvelope = nullptr;
  bool mUnfolded = true;
  int mUnfoldedHeight = kUnfoldedHeight;
  CRect mThemeSpot{10, 0, 60, 10};
  bool mClosing = false;
};

}  // namespace VELMO_NS
