#pragma once
// What both families' program editor windows share: the program they edit, its title (the
// program's and the unit's names, " [active] " while it is the unit's current program), the
// program's own menu on a right click, the program-theme menu on the small spot at the top
// left of the view, and the copy that every drag entering the window is offered. The
// families' frames add their pages, folding, keys and drops.
#include <QPoint>
#include <functional>
#include <string>

#include "controls/CContainerFrame.h"

class QMenu;

namespace VELMO_NS {

class CProgram;

class CProgramEditorFrameBase : public CContainerFrame {
 public:
  // Shows a popup menu at a global point and answers the command id chosen (0 for none).
  // Empty (the default), the menu runs itself; tests install their own.
  using MenuRunner = std::function<UINT(QMenu&, QPoint)>;
  static MenuRunner& RunMenu();
  static void SetMenuRunner(MenuRunner run) { RunMenu() = std::move(run); }

  // The window opens whole: so it is stored until it is folded (see NoteShownWhole).
  CProgramEditorFrameBase() { NoteShownWhole(true); }
  // The program outlives its editor, but its messages must no longer reach this window.
  ~CProgramEditorFrameBase() override;

  DROPEFFECT OnDragEnter(QWidget* source, COleDataObject* data, DWORD keyState, CPoint point) override;
  void OnRightClick(UINT flags, CPoint point) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  bool OnCommand(UINT id, int code) override;

  // Whether the program is the unit's current program (re-titles the window).
  virtual void SetActive(bool active);

  // The program's context menu and the program-theme menu as shown (action data = command id;
  // "No program themes installed", greyed, when there are none). The theme menu lists the packs
  // in the theme folders as it is built.
  void BuildNodeMenu(QMenu& menu);
  static void BuildThemeMenu(QMenu& menu);

  CProgram* GetProgram() const { return mpProgram; }
  unsigned short GetNodeMenuCount() const { return mMenuItemCount; }

 protected:
  // The placement's flags carry what the window shows, whole (1) or folded to its top (0), so
  // that it comes back after a restart as it was left. Every fold and unfold notes it here.
  void NoteShownWhole(bool whole) { SetSaveFlags(whole ? 1 : 0); }
  static bool ShowsWhole(uint32_t saveFlags) { return saveFlags != 0; }

  // The program's name + " [" + the unit's name + "]".
  std::string BaseTitle() const;
  // The base title with " [active] " while the window was last told the program is the unit's
  // current one.
  std::string ShownTitle() const;
  // Runs the menu at a view point and carries out the command chosen.
  void TrackMenu(QMenu& menu, CPoint viewPoint);

  CProgram* mpProgram = nullptr;
  // Entries of the program's context menu last shown (0 when none).
  unsigned short mMenuItemCount = 0;
  // In view coordinates: the spot in the top-left corner that opens the program-theme menu.
  CRect mThemeHotspot{10, 0, 60, 10};
  bool mDestroying = false;
  // What the last SetActive said.
  bool mActiveShown = false;
};

}  // namespace VELMO_NS
