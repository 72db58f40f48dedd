#pragma once
// Asks the application where a save to the computer goes and owns the folder text the
// application makes for the answer: it is freed when the object goes, on every way out.
// Empty (false) when the user cancelled or there is no application to ask.
#include "framework/VelmoTypes.h"

class CNode;

class CSaveDestination {
 public:
  explicit CSaveDestination(CNode* from, uchar savePrograms = 0, uchar saveSamples = 0);
  ~CSaveDestination();
  CSaveDestination(const CSaveDestination&) = delete;
  CSaveDestination& operator=(const CSaveDestination&) = delete;

  explicit operator bool() const { return mData.mpPath != nullptr; }
  // The answer, passed on to the savers; its folder text stays owned here.
  SaveToData& Data() { return mData; }
  // "Save to PC ..." of a folder or a root: asks where to, then saves the node and everything
  // below it there.
  static void SaveTree(CNode* node);

 private:
  SaveToData mData;
};
