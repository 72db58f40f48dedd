#pragma once
// The pad editor of the pad-based model: the unit's current pad map (the Default or Chromatic
// map, or a drum program's own) on sixteen pads in six banks, with the pad mode, the pads'
// sensitivities and MIDI channel. On a drum program's map each pad also shows the four zones
// of the keygroup it plays, takes dropped samples onto them and offers their zone menus.
#include "controls/CContainerFrame.h"

namespace VELMO_NS {

class CPad;
class CW26Device;
class CW26Msg;
class CW26PadEditorSurface;

class CW26PadEditorFrame : public CContainerFrame {
 public:
  static constexpr int kWidth = 590;
  static constexpr int kHeight = 376;
  static constexpr UINT kIcon = 20042;

  CW26PadEditorFrame();
  ~CW26PadEditorFrame() override;

  bool CreateSurfaces() override;
  DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  bool OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
  DROPEFFECT OnDragEnter(QWidget* source, COleDataObject* data, DWORD keyState, CPoint point) override;
  void OnActive(bool active) override;
  // The program of the map shown renamed on its unit: the title names it anew.
  void OnNodeRenamed(const CNode* node) override;

  // The map to show (null keeps the one shown and refreshes).
  void SetCurrentPad(CPad* map);
  // The creator hands over the device's current map.
  virtual void UpdatePads(CPad* map) { SetCurrentPad(map); }
  // The bank (0 to 5) shown; 0 without a surface.
  virtual unsigned char GetCurrentBank();
  // A finished request of the program editor: refreshes the pad of the keygroup it changed
  // when the map shown is that program's. Answers 1.
  static uint32_t OnProgramEditorMessage(CW26Msg* message, CW26PadEditorFrame* frame);
  // A map that goes: the editor stops showing it.
  void ForgetPad(CPad* map);
  // The open pad editor of a device, null when it has none.
  static CW26PadEditorFrame* ForDevice(CW26Device* device);

  CPad* GetCurrentPad() const { return mpMap; }
  CW26PadEditorSurface* GetSurface() const { return mpSurface; }
  CW26Device* GetDevice() const;

 private:
  CPad* mpMap = nullptr;
  CW26PadEditorSurface* mpSurface = nullptr;
  uint32_t mSavedEditMode = 0;
  bool mClosing = false;
};

}  // namespace VELMO_NS
