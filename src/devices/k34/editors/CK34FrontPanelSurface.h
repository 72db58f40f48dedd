#pragma once
// The one surface of the older family's front panel: the display mirror, the sixteen soft keys
// beside it, the eight LED buttons below it, the data wheel and the panel keys. Presses and
// turns go to the unit as front-panel messages; the LEDs show the byte the unit sends with
// each display picture.
#include <array>
#include <cstdint>

#include "controls/CControlSurface.h"
#include "framework/CNode.h"
#include "framework/CVelmoMsg.h"

class CScreenGrabCtrl;
class CPushButton;
class CLEDButton;

namespace VELMO_NS {

class CK34FrontPanelSurface : public CControlSurface {
 public:
  enum : UINT {
    kClose = 0,
    kFirstSoftKey = 1,
    kLastSoftKey = 16,
    kDisplay = 17,
    kFirstLedButton = 18,
    kLastLedButton = 25,
    kDataWheel = 26,
    kFirstKey = 27,
    kShiftKey = 32,
    kUser1 = 34,
    kUser3 = 36,
  };
  static constexpr unsigned kShiftCode = 0x68;

  // The key code of a soft key, LED button or panel key (ids 1 to 16, 18 to 25, 27 to 36);
  // 0 for the other ids.
  static unsigned KeyCode(UINT id);
  // Builds one front-panel message for the node's unit and sends it; answers the reply
  // status (0 when nothing was sent).
  template <typename Build>
  static uint8_t SendPanel(CNode* node, Build build) {
    if (!node) return 0;
    CVelmoMsg msg(node, 80, 0);
    const int n = build(msg.GetData(), msg.GetBufferSize());
    if (n <= 0) return 0;  // the builder refused: nothing is sent
    msg.SetKind(0);
    msg.SetStatus(0);
    msg.SetReply(nullptr);
    msg.SetDataLen(static_cast<uint32_t>(n));
    node->SendIOMessage(&msg, 0);
    return msg.GetStatus();
  }

  CK34FrontPanelSurface(CSurfaceContainer* container, CRect bounds);

  bool CreateControls() override;
  void OnControlChange(UINT id, int value) override;
  void OnActive(bool active) override;
  void DrawLabels(CDC* dc) override;

  void UpdateLEDs();
  void EnableDisplay(bool enable);

  CScreenGrabCtrl* GetDisplay() const { return mpDisplay; }
  CPushButton* GetShiftKey() const { return mpShiftKey; }
  uint8_t GetLEDBits() const { return mLEDBits; }

 private:
  CPushButton* mpShiftKey = nullptr;
  CScreenGrabCtrl* mpDisplay = nullptr;
  uint8_t mLEDBits = 0;
  std::array<CLEDButton*, 8> mLEDs{};
};

}  // namespace VELMO_NS
