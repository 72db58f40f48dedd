#pragma once
// The one surface of the pad editor: sixteen pads (each its note in the bank shown and, for a
// drum program's map, the four zones of the keygroup it plays), the six bank buttons, the pad
// mode, each pad's sensitivity, the pads' MIDI channel and a button that reads the pad
// settings again.
#include "controls/CControlSurface.h"

class CCombo;
class CW26PadXFadeCtrl;

namespace VELMO_NS {

class CPad;
class CW26Msg;
class CW26PadEditorFrame;

class CW26PadEditorSurface : public CControlSurface {
 public:
  enum : UINT {
    kFirstPad = 1,
    kLastPad = 16,
    kFirstBank = 17,
    kLastBank = 22,
    kPadMode = 23,
    kFirstSens = 24,
    kLastSens = 39,
    kMidiChannel = 40,
    kReload = 41
  };
  static constexpr UINT kBackground = 13970;
  static constexpr UINT kBankBitmap = 13973;

  // Where a point of a program map's pad lies.
  struct HitRecord {
    unsigned char keygroup = 0;  // pad note + 1
    unsigned char zone = 0;      // 0..3
    unsigned char hit = 0;
  };

  CW26PadEditorSurface(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CW26PadEditorFrame* frame);
  ~CW26PadEditorSurface() override;

  bool CreateControls() override;
  void OnControlChange(UINT id, int value) override;
  void OnActive(bool) override {}
  // The pad-mode list is off while a drum program's map is shown, and a list that is off draws
  // nothing: the mode it stands at is written on its field, dimmed, instead of an empty field.
  void DrawLabels(CDC* dc) override;
  static constexpr COLORREF kOffListText = RGB(136, 142, 154);

  void RefreshAll(CPad* map);
  void RefreshPad(UINT id);
  // The pad control (1..16) hit on a program map's zones; 0 for none.
  UINT PadHitTest(CPoint point, HitRecord& record);
  void OnProgramMessage(CW26Msg* message, CPad* map);
  void ReloadBank();

  unsigned char GetCurrentBank() const { return mBank; }
  CW26PadXFadeCtrl* GetPad(UINT id) const;

 private:
  void OnZoneCommand(UINT id, int value);

  unsigned char mBank = 0;
  CW26PadEditorFrame* mpFrame;
  CCombo* mpPadMode = nullptr;
  CNode* mpSamplesFolder = nullptr;
};

}  // namespace VELMO_NS
