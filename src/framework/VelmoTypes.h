#pragma once
// Enumerations and plain structures shared by the framework, the shell, the control library
// and the device plug-ins.
#include <cstdint>
#include <cstring>
#include <string>

class CNode;
class CBaseDevice;
class CVelmoMsg;

typedef unsigned char uchar;

// The kind of node, one per node class family.
enum e_VelmoNodeType : uint32_t {
  eNodeNone = 0,
  eNodeHub = 1,
  eNodeK34Device = 2,
  eNodeMemRoot = 3,
  eNodeProgramsFolder = 4,
  eNodeSamplesFolder = 5,
  eNodeMultisFolder = 6,
  eNodeMidiFilesFolder = 7,
  eNodeScenesFolder = 8,
  eNodeProgram = 9,
  eNodeSample = 10,
  eNodeMidiFile = 11,
  eNodeScene = 12,
  eNodeMulti = 13,
  eNodeMultiPart = 14,
  eNodeSetList = 15,
  eNodeExtDrive = 16,
  eNodeExtFile = 17,
  eNodeExtFolder = 18,
  eNodeW26Device = 19,
  eNodeRVT7740Device = 20,
};

// Codes of the application callback (CHub::DoCallback). Every code takes one pointer-size
// argument and gives one 32-bit answer.
enum e_VelmoAppCallBackMsg : uint32_t {
  eCBLoadPlugins = 0,          // arg: SPluginEntry[5]
  eCBTreeChanged = 1,          // arg: null
  eCBSendIOMessage = 2,        // arg: CVelmoMsg*
  eCBRefreshView = 6,          // arg: CNode*
  eCBNodeDeleted = 7,          // arg: CNode*
  eCBSelectNode = 13,          // arg: CNode*
  eCBGetDragDevice = 14,       // arg: a node; answer: device node of the tree drag (0 none)
  eCBSortList = 15,            // arg: CNode*
  eCBOperationConfirmed = 16,  // arg: null; no handler
  eCBDeviceStarted = 17,       // arg: the device; no handler
  eCBSearchInNode = 18,        // arg: CNode*
  eCBEditLabel = 21,           // arg: CNode*
  eCBSetFrameEvent = 22,       // arg: 0 sets, non-zero resets
  eCBGetFrameFlag = 23,        // arg: unsigned char*
  eCBGetSaveDestination = 24,  // arg: SaveToData*
  eCBIsEscapePressed = 25,     // arg: null; answer 1 when Esc is or was down
  eCBEnsureFolder = 26,        // arg: std::string* folder; answer non-zero when it exists
  eCBLoadFilesToDevice = 27,   // arg: CNode*
  eCBTransferFailed = 33,      // arg: VelmoDownloadData* (its path names the file)
  // arg: VelmoDownloadData*: its path names a file of a save that was not tried because the
  // unit (its device) was lost before the file's turn (COSConnect::NotTriedWithLostUnit)
  eCBTransferNotTried = 34,
};

// Error codes of CVelmoException; the texts are in CVelmoException::GetErrorText.
enum e_NVErrorCodes : uint32_t {
  eNVErrNone = 0,
  eNVErrInvalidMessage = 1,
  eNVErrUnmappedMessage = 2,
  eNVErrUnhandledMessage = 3,
  eNVErrSchedulerFull = 4,
  eNVErrCantCreateMessage = 5,
  eNVErrCantCreateDeviceObject = 6,
  eNVErrCantLoadResource = 7,
  eNVErrMessageToMissingNode = 8,
  eNVErrFatal = 9,
  eNVErrCouldntCreateItem = 10,
  eNVErrCantCreateDevice = 11,
  eNVErrUSBNotAvailable = 12,
  eNVErrUSBVersionMismatch = 13,
  eNVErrUSBDriverMissing = 14,
  eNVErrUSBTimeout = 15,
  eNVErrUSBReadFailed = 16,
  eNVErrUSBWriteFailed = 17,
  eNVErrFileTransferFailed = 18,
  eNVErrUnexpectedMessage = 19,
  eNVErrOpCancelled = 20,
  eNVErrFileTransferError = 21,
  eNVErrFileNotFound = 22,
  eNVErrFirstUnknown = 23,  // codes from here up have no text
};

enum e_NVErrorLevel : uint32_t {
  eNVLevelError = 1,
  eNVLevelFatal = 3,
};

// Index of a device family in the hub's plug-in table (entries 1 to 4 are used).
enum e_VelmoDevTypes : uint32_t {
  eDevNone = 0,
  eDevK34 = 1,
  eDevW26 = 2,
  eDevSlot3 = 3,
  eDevSlot4 = 4,
  eDevTableSize = 5,
};

enum e_MemType : uint32_t {
  eMemCPU = 0,   // processor memory
  eMemWave = 1,  // sample memory
};

// Where a node is dropped (second argument of CNode::CanAcceptNodeDrop).
enum eWindowDropType : uint32_t {
  eDropOnBrowser = 0,
  eDropOnEditor = 2,
};

// Types of the notifications broadcast down the node tree (CInternalMsg). The framework
// itself sends only eIntMsgThemeChanged; the plug-ins define and use the others, and may use
// further values of their own.
enum e_NVIntMsgTypes : uint32_t {
  eIntMsgNone = 0,
  eIntMsgProgramRenamed = 1,       // data: std::string* [2] old name, new name
  eIntMsgSampleRenamed = 2,        // data: std::string* [2]
  eIntMsgThemeChanged = 4,         // no data
  eIntMsgProgramThemeChanged = 5,  // no data
  eIntMsgProgramListChanged = 6,
  eIntMsgSampleListChanged = 8,
  eIntMsgDeleteFrontPanel = 9,
  eIntMsgDiskItemRenamed = 12,  // data: std::string* [2]
  eIntMsgKeygroupEditMode = 15,
};

// Fixed timer ids of the main window. Ids 2 and 3 are started by the hub; 1000 is the main
// frame's own status timer and never reaches the devices.
enum : uint16_t {
  eTimerDeviceFast = 2,  // every 200 ms
  eTimerDeviceSlow = 3,  // every 4000 ms
  eTimerFrameStatus = 1000,
};

// Builds a four-character file-type code, most significant byte first: FileTypeCode(".wav").
constexpr uint32_t FileTypeCode(const char (&s)[5]) {
  return (uint32_t(uchar(s[0])) << 24) | (uint32_t(uchar(s[1])) << 16) | (uint32_t(uchar(s[2])) << 8) |
         uint32_t(uchar(s[3]));
}

// The file-name extension of a file-type code: its non-zero bytes, most significant first.
std::string FileTypeExtension(uint32_t code);

// A file name for an item: its name with the extension, added only when the name does not end
// with it already (any case): a unit keeps "Song.mid" as the MIDI file's name.
std::string WithExtension(const std::string& name, const std::string& extension);

// Plug-in entry points, filed in the hub's table by the shell's loader.
typedef int (*VelmoPluginInitFn)();
typedef CBaseDevice* (*VelmoPluginNewDeviceFn)();
typedef void (*VelmoPluginEnumerateFn)(CNode* parent);
// Optional: attaches units that appeared since the last enumeration (a device simulator
// started meanwhile) under parent; answers how many devices it added.
typedef int (*VelmoPluginPollFn)(CNode* parent);

struct SPluginEntry {
  VelmoPluginInitFn Init = nullptr;
  VelmoPluginNewDeviceFn NewDevice = nullptr;
  VelmoPluginEnumerateFn EnumerateDevices = nullptr;
  VelmoPluginPollFn PollDevices = nullptr;
};

// The application callback given to the hub, and the UI callback a node may carry.
typedef uint32_t (*VelmoAppCallback)(e_VelmoAppCallBackMsg code, void* arg, void* context);
typedef uint32_t (*VelmoUICallback)(CVelmoMsg* msg, void* context);

// A device preference (a check-list entry stored in the device's profile section).
struct SPrefDesc {
  char mName[48] = {};
  uint32_t mID = 0;
  uchar mValue = 0;
  CNode* mpNode = nullptr;

  SPrefDesc() = default;
  SPrefDesc(const char* name, uint32_t id, uchar value, CNode* node) : mID(id), mValue(value), mpNode(node) {
    if (name) std::strncpy(mName, name, sizeof(mName) - 1);
  }
};

// Where a save to the computer goes.
struct SaveToData {
  CNode* mpNode = nullptr;        // the node the save started from
  std::string* mpPath = nullptr;  // destination folder; made by the shell, freed by the asker
  uchar mSavePrograms = 0;
  uchar mSaveSamples = 0;
  uchar mWarnOverwrite = 0;
};

// Argument of CNode::OnDropped.
struct DropData {
  CNode* mpTarget = nullptr;
  uchar mMove = 0;            // 1 for a move, 0 for a copy
  uchar mFlag = 0;            // set to 1 by the browser; passed on by the plug-ins
  void* mpDetails = nullptr;  // null from the browser; an editor's drop details otherwise
};

// Argument of CNode::LoadFile.
struct VelmoDownloadData {
  std::string* mpPath = nullptr;  // file to load
  uintptr_t mReserved = 0;        // always 0
  CNode* mpDevice = nullptr;      // device node that receives the file
  uint16_t mFileCount = 0;        // files in the batch
  uint16_t mFileIndex = 0;        // index of this file in the batch
};
