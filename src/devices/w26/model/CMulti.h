#pragma once
// A multi in a unit's memory: up to 128 parts, each playing one program. The parts are built
// lazily (when the multi becomes current, on "Edit", or when a refresh finds a new count while
// parts exist); until then only their count is kept. The multi broadcasts grouped part
// changes to its parts' lists.
#include <cstdint>
#include <string>
#include <vector>

#include "model/CMemItem.h"
#include "framework/CBroadcaster.h"
#include "devices/common/model/ItemMenu.h"

class CVelmoMsg;

namespace VELMO_NS {

class CMultiPart;
class CMultiEditorCreator;
class CMultiEditorWindow;
class CMultiParamList;
class CProgram;
class CMemMltFolder;
class CW26Msg;

class CMulti : public CMemItem, public CBroadcaster {
 public:
  // A multi has at most this many parts: a larger count from the unit is not believed.
  static constexpr unsigned kMaxParts = 128;
  static constexpr unsigned short kNoPart = 0xFFFF;
  // Multi items of the unit.
  enum : uint8_t {
    kItemPartCount = 0x0F,
    kItemPartProgram = 0x0A,
    kItemDeletePart = 0x42,
    kItemDeleteBlankParts = 0x43,
    kItemPartStates = 0x48
  };

  CMulti(CW26Device* device, std::string name, unsigned long handle);
  ~CMulti() override;

  // ---- CNode ----
  void OnDropped(DropData* data) override;
  CNode* GetRelativeFolder() override;
  uchar Expand(uchar expand) override;
  uchar UpdateDataDuringUpdate() override;
  uchar Upload(CFile* file) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  short GetDefaultMenuItem() override;
  std::string GetDataString(unsigned short column) override;
  uchar OnMenuCommand(unsigned short index) override;
  uchar OnBroadcastMessage(CInternalMsg* msg) override;
  uchar PostInit() override;
  uchar LoadDependantFiles(std::string folder) override;
  uchar CanAcceptDropType(uint32_t) override { return 0; }
  uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where) override;
  uint32_t GetFileType() override;
  void SyncDataWithDevice() override;

  // ---- CMemItem ----
  void OnSetCurrent(uchar current) override;

  // ---- Own virtual operation ----
  virtual uchar OnEffectsChanged(CVelmoMsg* msg);

  // ---- CBroadcaster: a grouped part change goes to every part's list ----
  void OnBroadcast(CMsg* msg) override { BroadcastToParts(msg); }
  void BroadcastToParts(CMsg* msg);

  // ---- Members ----
  CMultiPart* GetPart(unsigned short index) const;
  void SetPartProgram(std::string name, unsigned short index);
  void AuditionProgram(CProgram* program, uchar note, uchar velocity);
  void SetPartLEDs(const unsigned char* activity);
  void ReadPartStates();
  // The state bytes of a part-states reply in place in `msg` (one per part, bit 0 mute, bit 1
  // solo); empty when the reply holds none. Never more than the reply's own bytes.
  static std::vector<uint8_t> PartStatesOf(CW26Msg& msg);
  // Sets the parts' Mute and Solo from state bytes, as many as there are of both.
  void ApplyPartStates(const uint8_t* states, size_t count);
  void SetPartCount(unsigned count);
  void CreateParts(unsigned count);
  void DeleteParts();
  void AddParts(unsigned n);
  void DeletePart(uchar index);
  void DeleteBlankParts();
  // Writes the multi's file into the destination folder, and its programs when asked. Throws
  // "Op cancelled" on Esc or abort; answers false when a file could not be written whole.
  uchar SaveToFolder(SaveToData* data);
  uchar SaveProgramsToFolder(SaveToData* data);

  unsigned short GetPartCount() const { return mPartCount; }
  bool HasParts() const { return !mParts.empty(); }
  // The editor's creator, for the code above the model that knows its class.
  template <class Creator = CMultiEditorCreator>
  Creator* GetEditorCreator() const {
    return static_cast<Creator*>(mpEditorCreator);
  }
  CMultiParamList* GetMultiList() const { return mpMultiList; }
  unsigned short GetCurrentPart() const { return mCurrentPart; }
  void SetCurrentPart(unsigned short part) { mCurrentPart = part; }

 private:
  // The item's context menu, line by line.
  static const ItemMenuLine<CMulti> kMenu[];
  // The part count the unit reports for this multi (capped at kMaxParts); false when none came.
  bool ReadPartCount(unsigned* count);
  // The program name of part p of the unit's current multi; false when none came back.
  bool ReadPartProgramName(unsigned part, std::string* name);
  // A request that changes the part count; on 'D' the multi is read again.
  void ChangeParts(CW26Msg& msg);
  CMemMltFolder* Folder() const;

  // Fields, in this order.
  unsigned short mPartCount = 0;
  std::vector<CMultiPart*> mParts;
  CMultiEditorWindow* mpEditorCreator = nullptr;
  CMultiParamList* mpMultiList = nullptr;
  unsigned short mCurrentPart = kNoPart;
};

}  // namespace VELMO_NS
