#pragma once
// The filter page of the newer family's program editor: the current keygroup's filter and its
// own mix and trigger settings. Normally one filter of 35 types is edited in the middle slot
// (keygroup list 8); in triple mode the filter type becomes "TRIPLE" and three slots of 8
// short types are edited side by side (lists 9, 10 and 11). Every control writes its own
// parameter; the page swaps bindings, type lists and pictures and keeps the type pictures in
// step with the values.
#include "editors/CW26ProgramPage.h"

class CCombo;
class CContinousEncoder;
class CImageStrip;
class CStripPotControl;
class CStripTransposeControl;

namespace VELMO_NS {

class CKeygroupFilterList;

class CW26ProgramFilterPage : public CW26ProgramPage {
 public:
  // The ids the controls take, in the order the page adds them; the page itself finds them by
  // the parameter they show, or by pointer.
  enum : UINT {
    kTriple = 1,
    kAtten = 2,
    kSlot1Type = 3,
    kSlot1Picture = 4,
    kSlot1Res = 5,
    kSlot1Cutoff = 6,
    kSlot2Type = 7,
    kSlot2Picture = 8,
    kSlot2Res = 9,
    kSlot2Cutoff = 10,
    kSlot3Type = 11,
    kSlot3Picture = 12,
    kSlot3Res = 13,
    kSlot3Cutoff = 14,
    kLevel = 15,
    kPolyphony = 16,
    kMuteGroup = 17,
    kTuneMode = 18,
    kSemitoneTune = 19,
    kFineTune = 20,
    kFxSend = 21,
    kFxOverride = 22,
    kPlayTrig = 23,
    kTriggerVel = 24,
  };
  static constexpr int kShortTypes = 8;
  static constexpr int kLongTypes = 35;
  static constexpr UINT kShortPictures = 13880;
  static constexpr UINT kLongPictures = 13878;
  // The instances of kTune: the fine-tune encoder and the semitone pot.
  enum : int { kFineTuneInstance = 0, kSemitoneInstance = 1 };

  CW26ProgramFilterPage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program);

  bool CreateControls() override;
  void UpdateFromNode() override;
  void OnControlChange(UINT id, int value) override;
  // Outside triple mode the side slots are off and their controls draw nothing: their captions
  // and picture frames go from the background too, so that no caption stands over empty space.
  void DrawLabels(CDC* dc) override;

  // The areas of the side slots (surface coordinates) that single-filter mode leaves blank, and
  // the column of plain group background between the first two slots they are filled from.
  static constexpr CRect kSideSlotAreas[2] = {CRect(6, 22, 62, 228), CRect(139, 22, 197, 228)};
  static constexpr int kPlainColumn = 65;

  // The filter list (8) of the current keygroup; null without one.
  CKeygroupFilterList* FilterList() const;
  // The list the middle slot edits now: 10 in triple mode, else 8.
  unsigned MiddleList() const { return mMiddleList; }

 private:
  struct Slot {
    CCombo* type = nullptr;
    CImageStrip* picture = nullptr;
    CStripPotControl* resonance = nullptr;
    CStripPotControl* cutoff = nullptr;
  };
  // Binds slot `s` (0 to 2) to `list` and shows its type.
  void BindSlot(int s, CParameterList* list);
  // Shows a type on slot `s`'s picture, limited to the picture's frames.
  void ShowType(int s, int type);
  void SetTuneMode(bool semitones);

  Slot mSlots[3];
  CControl* mTriple = nullptr;
  CControl* mTuneMode = nullptr;
  CContinousEncoder* fineTune = nullptr;
  CStripTransposeControl* semitoneTune = nullptr;
  unsigned mMiddleList = 8;
  bool mSidesOff = false;  // single-filter mode on the current keygroup
  int mMiddleFrames = kLongTypes;
};

}  // namespace VELMO_NS
