#pragma once
// The editor of an older-family unit's effects board in the context of the unit's current
// multi: four channel strips, each with the name of the channel's preset as the multi keeps
// it, load and save of a channel preset file, a menu of the presets folder, the channel mute,
// two page keys and five pots showing the current page of the channel's selected module.
// Every change goes to the board at once through the board model.
//
// Preset files are saved whole or not at all (CSaveFile), so an existing preset is never left
// half written; a file error is reported to the user with the system's reason.
#include <functional>
#include <string>

#include "controls/CContainerFrame.h"
#include "controls/CControlSurface.h"

class CParameter;
class QFont;

namespace VELMO_NS {

class CK34Device;
class CMF60;
class CMulti;
class CK34EffectsEditorFrame;

class CK34EffectsEditorSurface : public CControlSurface {
 public:
  static constexpr int kWidth = 666;
  static constexpr int kHeight = 88;
  static constexpr int kPots = 5;
  enum : UINT { kLoad = 1, kSave, kFolderMenu, kPrevPage, kNextPage, kMute, kFirstPot };
  static constexpr const char* kNotAPreset = "That was not an MF60 Preset File!";

  CK34EffectsEditorSurface(CSurfaceContainer* container, CRect bounds, UINT bitmapId, uint32_t channel,
                           CK34EffectsEditorFrame* frame);

  bool CreateControls() override;
  void UpdateFromNode() override;
  void OnControlChange(UINT id, int value) override;
  void DrawLabels(CDC* dc) override;

  // Applies a single-channel preset file to this strip's channel; anything else is refused
  // with a warning. Answers whether the preset was applied.
  bool LoadPreset(const std::string& path);
  // Writes this strip's channel as a preset file at `path`; answers success (a failure is
  // reported to the user and leaves an existing file as it was).
  bool SavePreset(const std::string& path);
  void OnLoadButton();
  void OnSaveButton();

  // The two label lines and the five pot label pairs as they are drawn.
  std::string ChannelLabel() const;  // the board channel's name, empty without one
  std::string PresetLine() const;
  std::string NameLine() const;
  // The name line as drawn `width` pixels wide in `font`: a name too long for the line is
  // shortened in front of its changed mark "*", which stays in sight.
  std::string NameLineWithin(const QFont& font, int width) const;
  // Name and value text of pot `i` (0..4): "-" each when the pot shows nothing.
  std::pair<std::string, std::string> PotLabels(int i);

  uint32_t GetChannel() const { return mChannel; }

 private:
  CMF60* Model() const;
  CMulti* Multi() const;
  // The page's entries in chain order (at most five) and whether each one is greyed.
  struct Entry {
    CParameter* param = nullptr;
    bool disabled = false;
  };
  std::vector<Entry> PageEntries(bool* hasNext, bool* hasPrev);

  uint32_t mChannel;
  CK34EffectsEditorFrame* mpFrame;
};

class CK34EffectsEditorFrame : public CContainerFrame {
 public:
  static constexpr UINT kStripBitmap = 13700;
  static constexpr int kChannels = 4;

  // Chooses a preset file: (save, folder) -> the full path, empty when cancelled. Tests
  // replace the file dialogs with this hook.
  using FileChooser = std::function<std::string(bool save, const std::string& folder)>;
  static FileChooser& FileHook();

  CK34EffectsEditorFrame() = default;
  ~CK34EffectsEditorFrame() override;

  bool CreateSurfaces() override;
  // Takes the unit's current multi (null for none), re-titles and refreshes every strip.
  void UpdateNames(CMulti* multi);
  // What the creator calls after the board was read again for the multi.
  virtual void SyncNames(CMulti* multi) { UpdateNames(multi); }

  // The named multi while it is still one of the unit's multis; null otherwise.
  CMulti* GetMulti() const;
  CK34Device* GetDevice() const;
  CK34EffectsEditorSurface* GetStrip(int channel);
  // The presets folder the dialogs and the folder menus start in.
  static std::string PresetFolder();

 private:
  CNode* mpMulti = nullptr;
};

}  // namespace VELMO_NS
