#pragma once
// A sample in a unit's memory: its settings (a parameter list read from the unit), its
// columns in the list view, its menu, the transfer of its WAV file to the computer, the
// audition on the unit, and drops onto a disk of the unit or onto a program.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/CMemItem.h"
#include "framework/CParamVal.h"
#include "devices/common/model/ItemMenu.h"

namespace VELMO_NS {

class CSampleParamList;
class CSampleEditorCreator;
class CSampleEditorWindow;

class CSample : public CMemItem {
 public:
  enum : uint32_t { kIconMono = 20009, kIconMultiChannel = 20010 };
  // The WAV file the unit writes of a sample: header bytes before the frames.
  static constexpr uint32_t kWavHeaderSize = 144;

  CSample(CW26Device* device, std::string name, unsigned long handle);
  ~CSample() override;

  // ---- CNode ----
  void OnDropped(DropData* drop) override;
  // Writes the sample's WAV file from the unit into `file`; 1 only when the whole file
  // arrived (the modified mark is cleared then, and only then).
  uchar Upload(CFile* file) override;
  // A folder's save saves each sample as the sample's own save does.
  void SaveNodeTo(SaveToData* data) override { SaveToFolder(data); }
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  short GetDefaultMenuItem() override;
  std::string GetDataString(unsigned short column) override;
  uchar OnMenuCommand(unsigned short index) override;
  uchar OnBroadcastMessage(CInternalMsg* msg) override;
  uchar PostInit() override;
  void StartAudition() override;
  void EndAudition() override;
  uchar CanAcceptDropType(uint32_t) override { return 0; }
  uint32_t GetFileType() override;
  int32_t QSCompareNodes(CNode* other) override;
  void SyncDataWithDevice() override;

  // ---- Members ----
  void ShowEditor();
  void AuditionWithStopButton();
  void EditInSampleEditor();
  // Saves the sample as "<folder>/<name>.wav"; 1 when it was saved or the user chose not to
  // overwrite, 0 when the save failed (no file is left behind then). Throws "Op cancelled"
  // when Esc was pressed or an earlier failure ended the batch.
  uchar SaveToFolder(SaveToData* data);
  // The file a save into `folder` writes: "<folder>/<name>.wav", made distinct from another
  // item's file of the same name in one save.
  std::string SaveFilePath(const std::string& folder);

  uchar GetNumChannels() const;
  uchar GetBitDepth() const;
  uint32_t GetLength() const;
  uint32_t GetRate() const;
  uchar GetPitch() const;
  float GetDuration() const;
  // The size of the WAV file a transfer from the unit writes, its frames at the sample's bit
  // depth (two bytes a sample up to 16 bits); 0 when unknown (no channel, or a size a WAV file
  // cannot have).
  uint32_t GetFileSize() const;

  // The sample's own settings list, made (from the values read at listing) when first asked
  // for: a listed sample keeps only the values.
  CSampleParamList* GetParamList();
  // The editor's creator, for the code above the model that knows its class.
  template <class Creator = CSampleEditorCreator>
  Creator* GetEditorCreator() const {
    return static_cast<Creator*>(mpEditor);
  }

 private:
  // The item's context menu, line by line.
  static const ItemMenuLine<CSample> kMenu[];
  // A setting's value by item id, from the sample's list when it has one, else from the
  // values kept; null when it has neither.
  std::optional<CParamVal> Value(uint8_t item) const;
  CSampleEditorWindow* mpEditor = nullptr;
  CSampleParamList* mpParams = nullptr;
  std::array<CParamVal, 9> mValues{};
  bool mHaveValues = false;
};

}  // namespace VELMO_NS
