#pragma once
// Owner of one multi's editor window. The window itself is the multi editor's work; until it
// exists the creator keeps what the multi tells it (shown, active, the part lights) so that
// the multi's model can be driven and checked without a window.
#include <array>
#include <cstdint>

namespace VELMO_NS {

class CMulti;

class CMultiEditorCreator {
 public:
  static constexpr int kMaxParts = 128;

  CMultiEditorCreator() = default;
  virtual ~CMultiEditorCreator() = default;
  CMultiEditorCreator(const CMultiEditorCreator&) = delete;
  CMultiEditorCreator& operator=(const CMultiEditorCreator&) = delete;

  // Shows or hides the editor of the multi (whose parts must be built).
  void Show(CMulti* multi, bool show);
  // The multi's part count or parts changed: every strip is rebuilt from the parts.
  void UpdateEditor() { ++mRebuilds; }
  // The device's panel theme changed.
  void OnResourceHandleChange() {}
  // One activity byte per part, kMaxParts bytes.
  void SetPartLEDs(const unsigned char* activity);
  // Whether the multi is the unit's current multi.
  void SetActive(bool active) { mActive = active; }

  CMulti* GetMulti() const { return mpMulti; }
  bool IsShown() const { return mShown; }
  bool IsActive() const { return mActive; }
  unsigned GetRebuildCount() const { return mRebuilds; }
  const std::array<uint8_t, kMaxParts>& GetPartLEDs() const { return mLEDs; }

 private:
  CMulti* mpMulti = nullptr;
  bool mShown = false;
  bool mActive = false;
  unsigned mRebuilds = 0;
  std::array<uint8_t, kMaxParts> mLEDs{};
};

}  // namespace VELMO_NS
