/*
 * Shares loaded pictures through a fixed table of counted slots. CreateBitmap either adds a use to
 * a matching slot or fills a free one, and both DeleteBitmap forms find the slot and pass it to
 * Release. A slot is free exactly when its dib is null, which the searches rely on.
 */
#include "controls/CBitmapManager.h"

#include <new>

#include "controls/CComCtrls.h"

namespace {
// Modules are compared by serial, with 0 standing for a null module.
uint64_t Key(HINSTANCE module) { return module ? module->Serial() : 0; }
}  // namespace

CBitmapManager::~CBitmapManager() { DeleteAll(); }

int CBitmapManager::FindFreeSlot() const {
  for (int i = 0; i < kSlots; ++i)
    if (!mSlots[i].dib) return i;
  return -1;
}

int CBitmapManager::FindBitmap(UINT id, HINSTANCE module) const {
  const uint64_t key = Key(module);
  for (int i = 0; i < kSlots; ++i)
    if (mSlots[i].dib && mSlots[i].id == id && mSlots[i].module == key) return i;
  return -1;
}

int CBitmapManager::FindBitmap(const CDIB* dib) const {
  for (int i = 0; i < kSlots; ++i)
    if (mSlots[i].dib && mSlots[i].dib == dib) return i;
  return -1;
}

CDIB* CBitmapManager::CreateBitmap(UINT id, HINSTANCE module, bool colourKey) {
  if (id == 0) return nullptr;
  // Looked up before a free slot is sought, so a full table still serves pictures already loaded.
  // Two requests for the same id and module give one CDIB with a use count of 2, and it takes two
  // deletions to free it.
  if (const int found = FindBitmap(id, module); found >= 0) {
    ++mSlots[found].useCount;
    return mSlots[found].dib;
  }
  const int slot = FindFreeSlot();
  if (slot < 0) {
    CComCtrls::MessageBox("Run out of space in bitmap manager");
    return nullptr;
  }
  CDIB* dib = new (std::nothrow) CDIB(id, module, colourKey ? 1 : 0);
  if (!dib) {
    CComCtrls::MessageBox("Dib create failed");
    return nullptr;
  }
  mSlots[slot] = SDibMap{dib, id, Key(module), 1};
  return dib;
}

void CBitmapManager::Release(int slot) {
  // Accepts the -1 of a failed search, so deleting an unknown picture changes nothing although
  // DeleteBitmap returns true.
  if (slot < 0) return;
  if (--mSlots[slot].useCount <= 0) {
    delete mSlots[slot].dib;
    // Resetting the whole entry marks the slot free for the next picture.
    mSlots[slot] = SDibMap{};
  }
}

bool CBitmapManager::DeleteBitmap(UINT id, HINSTANCE module) {
  if (id == 0) return false;
  Release(FindBitmap(id, module));
  return true;
}

bool CBitmapManager::DeleteBitmap(CDIB* dib) {
  if (!dib) return false;
  Release(FindBitmap(dib));
  return true;
}

int CBitmapManager::SlotsInUse() const {
  int n = 0;
  for (const auto& s : mSlots) n += s.dib ? 1 : 0;
  return n;
}

int CBitmapManager::UseCount(UINT id, HINSTANCE module) const {
  const int i = FindBitmap(id, module);
  return i < 0 ? 0 : mSlots[i].useCount;
}

std::vector<CBitmapManager::Held> CBitmapManager::Pictures() const {
  std::vector<Held> out;
  for (const auto& s : mSlots)
    if (s.dib) out.push_back({s.id, s.module, s.useCount});
  return out;
}

// Ignores the use counts, so every CDIB pointer handed out is invalid afterwards. Users must let
// go of their pictures before the manager is destroyed.
void CBitmapManager::DeleteAll() {
  for (auto& s : mSlots) {
    delete s.dib;
    s = SDibMap{};
  }
}
