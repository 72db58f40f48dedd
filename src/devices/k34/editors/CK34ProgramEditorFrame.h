#pragma once
// The editor window of one older-family program: the shared program editor window (title,
// program menu, program-theme menu) with six pages in a 766 x 546 view (main, keyboard,
// filter, LFO, zone, envelope). A double click folds the window to its top page and unfolds it
// again. It takes drops: samples from the browser, one sample file (loaded into the unit and
// given to a zone or a new keygroup) and one keygroup file (taken by the keyboard page).
#include "devices/common/editors/CProgramEditorFrameBase.h"

class CVelmoMsg;

namespace VELMO_NS {

class CK34ProgramMainPage;
class CK34ProgramKeyboardPage;
class CK34ProgramFilterPage;
class CK34ProgramLfoPage;
class CK34ProgramZonePage;
class CK34ProgramEnvelopePage;

class CK34ProgramEditorFrame : public CProgramEditorFrameBase {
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
  void OnActive(bool active) override;
  void OnDoubleClick() override;
  void OnMaximize(bool on) override;
  void OnReadSaveFlags() override;

  void UpdateScrollSizes();
  void SetUnfolded(bool unfolded);

  bool IsUnfolded() const { return mUnfolded; }
  CK34ProgramMainPage* MainPage() const { return mpMain; }
  CK34ProgramKeyboardPage* KeyboardPage() const { return mpKeyboard; }
  CK34ProgramFilterPage* FilterPage() const { return mpFilter; }
  CK34ProgramLfoPage* LfoPage() const { return mpLfo; }
  CK34ProgramZonePage* ZonePage() const { return mpZone; }
  CK34ProgramEnvelopePage* EnvelopePage() const { return mpEnvelope; }

 private:
  static uint32_t OnProgramMessage(CVelmoMsg* msg, void* context);
  // Whether the drag carries browser nodes of this program's unit (taken as nodes); the nodes
  // of another unit are taken as the files they are rendered to.
  bool IsOwnNodeDrag(COleDataObject* data) const;

  CK34ProgramMainPage* mpMain = nullptr;
  CK34ProgramKeyboardPage* mpKeyboard = nullptr;
  CK34ProgramFilterPage* mpFilter = nullptr;
  CK34ProgramLfoPage* mpLfo = nullptr;
  CK34ProgramZonePage* mpZone = nullptr;
  CK34ProgramEnvelopePage* mpEnvelope = nullptr;
  bool mUnfolded = true;
  int mUnfoldedHeight = kUnfoldedHeight;
};

}  // namespace VELMO_NS
