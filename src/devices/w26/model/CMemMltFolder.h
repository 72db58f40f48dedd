#pragma once
// The "Multis" folder of a unit's memory: lists the multis, creates new ones, follows the
// unit's current multi and hands the part activity of the unit's poll to its editor.
#include <array>
#include <cstdint>
#include <string>

#include "model/CFolderNode.h"

namespace VELMO_NS {

class CMulti;
struct SNewMultiData;

class CMemMltFolder : public CFolderNode {
 public:
  static constexpr size_t kActivityBytes = 128;

  explicit CMemMltFolder(CW26Device* device);
  ~CMemMltFolder() override;

  // ---- CFolderNode ----
  void OnSyncCurrentItem(unsigned long handle) override;
  uint8_t* GetPartActivityBuffer() override { return mPartActivity.data(); }
  // The part activity of the last poll goes to the current multi's editor.
  void ShowPartActivity() override;

  // ---- Members ----
  void ForgetCurrentMulti(CMulti* multi);
  CMulti* GetCurrentMulti() const { return mpCurrentMulti; }
  // "New Multi  1", "New Multi  2" ...: the first that no multi of the folder has (any case).
  std::string MakeUniqueName();
  // Has the unit create a multi; it is listed at the folder's next update.
  void CreateMulti(SNewMultiData* data);
  // "Create Multi ...": asks for the name and the parts, then has the unit create it.
  void CreateMultiFromMenu();

 private:
  // Fields, in this order.
  CMulti* mpCurrentMulti = nullptr;
  std::array<uint8_t, kActivityBytes> mPartActivity{};
};

}  // namespace VELMO_NS
