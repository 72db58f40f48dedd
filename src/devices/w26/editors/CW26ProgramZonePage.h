#pragma once
// The zone page of the newer family's program editor, the page it opens on: one row per zone
// of the current keygroup (sample, level, pan, output, filter offset, modulated start, tuning,
// key tracking, playback; zone lists 16 to 19) and the keygroup's velocity crossfade: a graphic
// editor of the four zones' velocity windows, written by the page, and the crossfade on/off and
// curve switches of keygroup list 6. It also tells the window which zone's sample picker lies
// under a dragged item.
#include "editors/CW26ProgramPage.h"

class CW26XFadeCtrl;

namespace VELMO_NS {

class CW26ProgramZonePage : public CW26ProgramPage {
 public:
  static constexpr int kZones = 4;
  static constexpr UINT kRowControls = 11;
  // The ids the controls take, in the order the page adds them: controls of zone n are
  // 1 + 11n + one of these. The page itself finds them by the parameter they show, or by
  // pointer.
  enum : UINT {
    kSample = 0,
    kLevel = 1,
    kPan = 2,
    kOutput = 3,
    kFilter = 4,
    kModStart = 5,
    kTuneMode = 6,
    kSemitoneTune = 7,
    kFineTune = 8,
    kKeyTrack = 9,
    kPlayback = 10
  };
  enum : UINT { kXFade = 45, kXFadeOn = 46, kXFadeCurve = 47 };
  // Zone n's controls are instance n of their names; its semitone pot is kZoneTune's
  // instance kZones + n (instance n is the fine-tune encoder).
  static constexpr int kMaxVelocity = 127;

  CW26ProgramZonePage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program);

  bool CreateControls() override;
  void UpdateFromNode() override;
  void OnControlChange(UINT id, int value) override;
  DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  bool OnDrop(COleDataObject*, DWORD, CPoint) override { return false; }
  void OnRequestDone(CW26Msg* message) override;

  static UINT RowControl(int zone, UINT which) { return 1 + kRowControls * UINT(zone) + which; }
  CW26XFadeCtrl* GetXFade() const { return mpXFade; }

 private:
  // Shows zone `zone`'s velocity window of the current keygroup on the crossfade editor.
  void ShowVelocities(int zone);
  void OnSamplePicker(int zone, int command);
  void SetTuneMode(int zone, bool semitones);
  // Whether the editor window is the active window now.
  bool WindowIsActive() const;

  CW26XFadeCtrl* mpXFade = nullptr;
  CControl* mTuneMode[kZones] = {};
};

}  // namespace VELMO_NS
