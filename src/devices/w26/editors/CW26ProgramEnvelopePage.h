#pragma once
// The envelope page of the newer family's program editor: the amplitude envelope of the
// current keygroup as a graphic ADSR editor (keygroup list 12) and two four-stage envelopes
// (lists 13 and 14), each with a combo of named preset shapes under it. The editors are given
// whole lists and write their own parameters; choosing a preset copies its numbers into the
// editor, which sends them, and the list remembers the row chosen.
#include "editors/CW26ProgramPage.h"

class C4StageEnvCtrl;
class CADSRCombo;
class CADSREnvCtrl;
class CFourStageCombo;

namespace VELMO_NS {

class CW26ProgramEnvelopePage : public CW26ProgramPage {
 public:
  // The ids the controls take, in the order the page adds them; the page itself finds them by
  // pointer, and the hold button by the parameter it shows.
  enum : UINT {
    kAmpEnv = 1,
    kEnv2 = 2,
    kEnv3 = 3,
    kAttackHold = 4,
    kAmpPresets = 5,
    kEnv2Presets = 6,
    kEnv3Presets = 7
  };

  CW26ProgramEnvelopePage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program);

  bool CreateControls() override;
  void UpdateFromNode() override;
  void OnControlChange(UINT id, int value) override;

  // The preset row a keygroup envelope list (12 to 14) last had chosen; 0 for another list.
  static unsigned short PresetIndexOf(CParameterList* list);
  static void SetPresetIndexOf(CParameterList* list, unsigned short index);

  // The lists the envelope editors show (null when none or gone).
  CParameterList* AmpList() const;
  CParameterList* Env2List() const;
  CParameterList* Env3List() const;

 private:
  CADSREnvCtrl* ampEnv = nullptr;
  C4StageEnvCtrl* env2 = nullptr;
  C4StageEnvCtrl* env3 = nullptr;
  CADSRCombo* ampPresets = nullptr;
  CFourStageCombo* env2Presets = nullptr;
  CFourStageCombo* env3Presets = nullptr;
};

}  // namespace VELMO_NS
