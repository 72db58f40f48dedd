#pragma once
// Every picture loaded once per (id, module) and shared by all its users with a use count.
// The table has 200 slots; each CreateBitmap is paired with one DeleteBitmap.
#include <array>
#include <cstdint>
#include <vector>

#include "controls/CDIB.h"

class CBitmapManager {
 public:
  static constexpr int kSlots = 200;

  CBitmapManager() = default;
  virtual ~CBitmapManager();
  CBitmapManager(const CBitmapManager&) = delete;
  CBitmapManager& operator=(const CBitmapManager&) = delete;

  // The shared picture of (id, module), loaded on first use; null for id 0 or when the table
  // is full ("Run out of space in bitmap manager"). A module's later colour-key wish is not
  // looked at: the first user decides.
  CDIB* CreateBitmap(UINT id, HINSTANCE module, bool colourKey);
  // One use less; the picture goes when its last user lets go. False only for id 0 or null.
  bool DeleteBitmap(UINT id, HINSTANCE module);
  bool DeleteBitmap(CDIB* dib);

  // How many slots are in use, and the use count of a picture (0 when not loaded).
  int SlotsInUse() const;
  int UseCount(UINT id, HINSTANCE module) const;
  // Every picture loaded: its id, its module's serial and its use count.
  struct Held {
    UINT id;
    uint64_t module;
    int uses;
  };
  std::vector<Held> Pictures() const;

 protected:
  struct SDibMap {
    CDIB* dib = nullptr;
    UINT id = 0;
    uint64_t module = 0;  // the module's serial: never reused, unlike its address
    int useCount = 0;
  };
  int FindFreeSlot() const;
  int FindBitmap(UINT id, HINSTANCE module) const;
  int FindBitmap(const CDIB* dib) const;
  void Release(int slot);
  void DeleteAll();

  std::array<SDibMap, kSlots> mSlots{};
};
