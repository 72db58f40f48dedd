/*
 * Asks for the destination through the hub, which receives a pointer to mData for the answer.
 */
#include "framework/CSaveDestination.h"

#include "framework/CHub.h"
#include "framework/CNode.h"

CSaveDestination::CSaveDestination(CNode* from, uchar savePrograms, uchar saveSamples) {
  mData.mpNode = from;
  mData.mSavePrograms = savePrograms;
  mData.mSaveSamples = saveSamples;
  if (CNode::mpHub) CNode::mpHub->DoCallback(eCBGetSaveDestination, &mData);
}

CSaveDestination::~CSaveDestination() { delete mData.mpPath; }

void CSaveDestination::SaveTree(CNode* node) {
  if (!node) return;
  CSaveDestination asked(node);
  // `asked` outlives this call, so the path stays valid throughout the save.
  if (asked) node->SaveNodeAndChildrenTo(&asked.Data(), 0);
}
