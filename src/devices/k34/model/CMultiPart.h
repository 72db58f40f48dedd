#pragma once
// One part of a multi: the program it plays and its twelve settings (MIDI channel, mute, solo,
// level, output, pan, effects channel and level, fine tune, transpose, key range), read from
// the unit and sent to it at once on every change. Level, effects level, fine tune and
// transpose changes spread as relative steps to the other parts of the part's gang group.
// Parts are no browser nodes: their multi keeps them in an array and owns the gang groups.
#include <cstdint>
#include <string>

#include "model/CK34Device.h"

namespace VELMO_NS {

class CMulti;

class CMultiPart : public CK34Device {
 public:
  // Kinds of gang-group steps and the top of each range (the bottom is 0).
  enum EDeltaKind : uint8_t { kDeltaLevel = 0, kDeltaFXLevel = 1, kDeltaFineTune = 2, kDeltaTranspose = 3 };
  static constexpr short kNoGroup = -1;
  static constexpr short kGroupCount = 8;
  static int RangeTop(uint8_t kind);

  explicit CMultiPart(CK34Device* master);
  CMultiPart(const CMultiPart&) = delete;
  CMultiPart& operator=(const CMultiPart&) = delete;

  void SetIndex(unsigned short index) override { mPartNumber = index; }
  uchar PostInit() override;
  uchar OnReply(CVelmoMsg* msg) override;
  uchar OnBroadcastMessage(CInternalMsg* msg) override;

  // ---- Setters: store the value and send it to the unit ----
  void SetMidiChannel(uint8_t value);
  void SetMute(uint8_t value);
  void SetSolo(uint8_t value);
  void SetLevel(uint8_t value);
  void SetOutput(uint8_t value);
  void SetPan(uint8_t value);
  void SetFXChannel(uint8_t value);
  void SetFXLevel(uint8_t value);
  void SetFineTune(uint8_t value);
  void SetTranspose(uint8_t value);
  void SetLowNote(uint8_t value);
  void SetHighNote(uint8_t value);
  // 0 plays no program; n plays program number n - 1. The part then re-reads its program.
  void SetProgram(uint8_t program);
  void SetProgramByName(const std::string& name);

  // ---- Reading ----
  void RequestPartData();
  void Refresh();

  // ---- Gang groups ----
  // Joins group n (0..7; anything else leaves every group). False without an owner.
  uchar SetGroup(short group);
  short GetGroup() const { return mGroup; }
  // One step of the part's gang group: the stored running value moves by `delta`; the unit
  // gets the value only while it lies in range or when the step reaches a range edge.
  void ApplyDelta(uint8_t kind, short delta);
  CMultiPart* GetNextInGroup() const { return mpNextInGroup; }
  void SetNextInGroup(CMultiPart* next) { mpNextInGroup = next; }
  // Set by the owner's group lists only.
  void SetGroupField(short group) { mGroup = group; }

  // ---- Fields ----
  void SetOwner(CMulti* owner) { mpOwner = owner; }
  CMulti* GetOwner() const { return mpOwner; }
  unsigned short GetPartNumber() const { return mPartNumber; }
  void SetMultiNumber(unsigned short multi) { mMultiNumber = multi; }
  unsigned short GetMultiNumber() const { return mMultiNumber; }
  short GetLevel() const { return mLevel; }
  short GetFXLevel() const { return mFXLevel; }
  short GetFineTune() const { return mFineTune; }
  short GetTranspose() const { return mTranspose; }
  uint8_t GetMidiChannel() const { return mMidiChannel; }
  uint8_t GetPan() const { return mPan; }
  uint8_t GetLowNote() const { return mLowNote; }
  uint8_t GetHighNote() const { return mHighNote; }
  uint8_t GetOutput() const { return mOutput; }
  uint8_t GetFXChannel() const { return mFXChannel; }
  uint8_t GetMute() const { return mMute; }
  uint8_t GetSolo() const { return mSolo; }
  // Set from the multi's part status reply.
  void SetMuteField(uint8_t v) { mMute = v; }
  void SetSoloField(uint8_t v) { mSolo = v; }

 private:
  // Builds one part message with `build(buffer, capacity, multi, part)` and sends it.
  template <typename F>
  bool SendPart(F build);
  // Stores a gang-step value for `kind` and answers a reference to its field.
  short& DeltaField(uint8_t kind);
  // After a change of a ganged value: the other parts of the group follow.
  void SpreadToGroup(uint8_t kind, int oldValue, int newValue);

  CMulti* mpOwner = nullptr;
  unsigned short mPartNumber = 0;
  unsigned short mMultiNumber = 0;
  CMultiPart* mpNextInGroup = nullptr;
  short mGroup = kNoGroup;
  short mLevel = 0;
  short mFXLevel = 0;
  short mFineTune = 0;
  short mTranspose = 0;
  uint8_t mMidiChannel = 0;
  uint8_t mPan = 0;
  uint8_t mLowNote = 0;
  uint8_t mHighNote = 0;
  uint8_t mOutput = 0;
  uint8_t mFXChannel = 0;
  uint8_t mMute = 0;
  uint8_t mSolo = 0;
};

}  // namespace VELMO_NS
