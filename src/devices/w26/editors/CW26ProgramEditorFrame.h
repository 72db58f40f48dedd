#pragma once
// The newer family's program editor window: the shared program editor window (title, program
// menu, program-theme menu) with the header across the top, the page selector down the left
// and five pages right of it, one shown at a time. It switches pages, folds to the header and
// back (the state kept with the window's placement), re-titles itself when the program is
// renamed, takes dropped samples, keygroup files and browser nodes, plays middle C while the
// space bar is held and steps through the keygroups with the arrow keys.
#include "devices/common/editors/CProgramEditorFrameBase.h"

class CVelmoMsg;

namespace VELMO_NS {

class CW26ProgramHeaderSurface;
class CW26ProgramPage;
class CW26ProgramPageSelector;

class CW26ProgramEditorFrame : public CProgramEditorFrameBase {
 public:
  static constexpr int kWidth = 767;
  static constexpr int kExpandedHeight = 449;
  static constexpr int kHeaderHeight = 179;
  static constexpr UINT kLargeIcon = 20020;
  static constexpr UINT kSmallIcon = 210;

  CW26ProgramEditorFrame();
  ~CW26ProgramEditorFrame() override;

  bool CreateSurfaces() override;
  void UpdateFromNode() override;
  void HandleKeyPress(UINT key, UINT repeat, UINT flags, int down) override;
  DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  bool OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
  void OnDragLeave() override;
  void OnActive(bool active) override;
  void OnReadSaveFlags() override;
  // The program renamed on its unit: the header's name field shows the new name.
  void OnNodeRenamed(const CNode* node) override;
  // Closing hides the window: the page shown lets go of what runs only while it shows.
  void OnWindowClose() override;

  // Page 1..5 (zone, filter, envelope, LFO, modulation matrix) becomes the one shown.
  void ShowPage(int page);
  // Non-zero: all surfaces; 0: folded to the header.
  void SetExpanded(int expand);
  // Scroll sizes and largest size for the expanded or folded state.
  virtual void UpdateSizes();
  // The header's edit-mode buttons from the mode all program editors share.
  virtual void UpdateSharedModeButtons() { UpdateEditModeButtons(); }
  void UpdateEditModeButtons();
  // The UI callback attached to the program; answers 1.
  static uint32_t OnProgramMessage(CVelmoMsg* msg, void* frame);

  CW26ProgramHeaderSurface* GetHeader() const { return mpHeader; }
  CW26ProgramPageSelector* GetPageSelector() const { return mpPageSelector; }
  // The page of that number, made when first asked for (the shown page when the window opens,
  // the others when first chosen); null for a number without a page.
  CW26ProgramPage* GetPage(int page);
  // The page of that number if it was made, else null.
  CW26ProgramPage* BuiltPage(int page) const;
  int GetShownPage() const { return mShownPage; }
  bool IsExpanded() const { return mExpanded; }

 private:
  CW26ProgramPage* ZonePage() const { return BuiltPage(1); }
  // Whether a file of the drop came from this program's unit (a browser drag of it).
  bool FromThisUnit() const;

  CW26ProgramHeaderSurface* mpHeader = nullptr;
  CW26ProgramPageSelector* mpPageSelector = nullptr;
  CW26ProgramPage* mpPages[5] = {};
  bool mExpanded = true;
  int mExpandedHeight = kExpandedHeight;
  bool mSpaceHeld = false;
  int mShownPage = 0;
};

}  // namespace VELMO_NS
