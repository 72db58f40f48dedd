#pragma once
// One sample in the unit's memory, listed by the "Samples" folder: its number on the unit,
// its name and what the unit reports of it (memory type, channels, length, rate, root note,
// tuning, playback mode), the list columns made from those, its place in the folder's sort
// orders, and the item commands: refresh, delete, rename, save to the computer, hand-off to
// the external sample editor, audition and the setters of root note, tuning and playback mode.
#include <cstdint>
#include <string>

#include "model/CK34Device.h"
#include "devices/common/model/ItemMenu.h"

class CFile;

namespace VELMO_NS {

class CSample : public CK34Device {
 public:
  // Size of the WAV header the unit puts before the sample's frames.
  static constexpr uint32_t kWavHeaderSize = 144;
  static constexpr uint32_t kIconMono = 10009;
  static constexpr uint32_t kIconStereo = 10010;

  explicit CSample(CK34Device* master);
  CSample(const CSample&) = delete;
  CSample& operator=(const CSample&) = delete;

  // ---- CNode overrides ----
  uint32_t GetFileType() override;
  void SetIndex(unsigned short index) override { mIndex = index; }
  uchar PostInit() override;
  void SyncDataWithDevice() override;
  void RequestNameFromDevice() override;
  uchar DeleteDeviceItem() override;
  void Rename(std::string name) override;
  size_t GetMaxNameLength() override { return kOlderNameLimit; }
  uchar Upload(CFile* file) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  short GetDefaultMenuItem() override;
  uchar OnMenuCommand(unsigned short index) override;
  std::string GetDataString(unsigned short column) override;
  // By the folder's sort mode: 0 number, 1 name (case ignored), 2 name reversed, 3 duration
  // (shortest first), 4 duration reversed, 5 sample rate (lowest first).
  int32_t QSCompareNodes(CNode* other) override;
  // Saves of whole folders go through SaveTo as well (same file name, same safety).
  void SaveNodeTo(SaveToData* data) override { SaveTo(data); }
  void StartAudition() override;
  void EndAudition() override;
  void DumpInfo() override {}
  // ---- Reply handlers ----
  uchar OnReply(CVelmoMsg* msg) override;
  uchar OnDone(CVelmoMsg* msg) override;

  // ---- Setters: each sends the change; the value is kept only when the unit confirms ----
  void SetPlaybackMode(uint8_t mode);
  void SetRootNote(uint8_t note);          // 21 to 127
  void SetSemitoneTune(int8_t semitones);  // -36 to 36
  void SetCentTune(int8_t cents);          // -50 to 50

  // ---- Commands ----
  // Saves the sample as "<name>.wav" into the destination folder. A save that fails leaves
  // no file behind (and an existing file of that name as it was) and is reported; Esc or
  // an earlier abort throws code 20.
  uchar SaveTo(SaveToData* data);
  // The file a save into `folder` writes: "<folder>/<name>.wav", made distinct from another
  // item's file of the same name in one save.
  std::string SaveFilePath(const std::string& folder);
  void ShowProperties();
  void AuditionWithStopDlg();
  void EditInSampleEditor();

  // ---- Texts ----
  std::string GetLengthString() const;
  std::string GetMemoryTypeString() const;
  std::string GetPlaybackModeString() const;

  // ---- Values ----
  unsigned short GetIndex() const { return mIndex; }
  // The name the browser shows for sample `index`: the unit's, or "Sample <index + 1>" when
  // the unit's has no visible character.
  static std::string ShownName(const std::string& unitName, unsigned short index);
  // Dropped on a disk folder or drive of the same unit the unit saves the sample there;
  // dropped on a program's keyboard or zone in its editor (the details say where) it becomes
  // that zone's sample or gets a keygroup of its own.
  void OnDropped(DropData* drop) override;
  uint32_t GetLength() const { return mLength; }
  uint32_t GetSampleRate() const { return mSampleRate; }
  uint32_t GetPosition(unsigned i) const { return i < 4 ? mPositions[i] : 0; }
  int16_t GetSemitoneTune() const { return mSemitoneTune; }
  int16_t GetCentTune() const { return mCentTune; }
  uint8_t GetRootNote() const { return mRootNote; }
  uint8_t GetChannels() const { return mChannels; }
  uint32_t GetMemoryType() const { return mMemoryType; }
  uint32_t GetPlaybackMode() const { return mPlaybackMode; }
  // Seconds of sound; 0 when the rate or the channel count is unknown.
  double GetDuration() const;
  // Bytes of the sample's WAV file as the unit sends it; 0 when unknown or when that does not
  // fit 32 bits.
  uint32_t GetExpectedFileSize() const;

 private:
  // The item's context menu, line by line.
  static const ItemMenuLine<CSample> kMenu[];
  // A request about this sample through the master device; false when nothing was sent.
  template <typename F>
  bool Send(CVelmoMsg& msg, F build);
  void SetChannels(uint8_t channels);
  // Renames the unit's current sample; true on 'D'.
  bool RenameCurrent(const std::string& name);

  // Fields, in this order.
  uint32_t mLength = 0;      // frames
  uint32_t mSampleRate = 0;  // Hz
  uint32_t mPositions[4] = {};
  unsigned short mIndex = 0;
  int16_t mSemitoneTune = 0;
  int16_t mCentTune = 0;
  uint8_t mRootNote = 21;
  uint8_t mChannels = 0;
  uint32_t mMemoryType = 0;
  uint32_t mPlaybackMode = 1;
};

// "C3" for 60, "A-1" for 21: the note's name and octave (note / 12 - 2).
std::string GetNoteName(uint8_t note);
// The note of an upper-case name such as "C3" or "A#0"; 0 when the text names no note.
uint8_t GetNoteFromName(const std::string& text);

}  // namespace VELMO_NS
