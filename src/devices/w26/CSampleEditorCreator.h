#pragma once
// Launcher of one sample's editor window. The window belongs to the sample editor; until
// that exists the launcher keeps which sample it shows and whether it is meant to be shown,
// and counts the requests to re-read the controls.
namespace VELMO_NS {

class CSample;

class CSampleEditorCreator {
 public:
  CSampleEditorCreator() = default;
  virtual ~CSampleEditorCreator() = default;
  CSampleEditorCreator(const CSampleEditorCreator&) = delete;
  CSampleEditorCreator& operator=(const CSampleEditorCreator&) = delete;

  void Show(CSample* sample, bool show) {
    mpSample = sample;
    mShown = show;
  }
  bool IsShown() const { return mShown; }
  CSample* GetSample() const { return mpSample; }
  // The sample's parameters changed: the editor's controls read them again.
  void UpdateFromNode() { ++mUpdates; }
  unsigned GetUpdateCount() const { return mUpdates; }

 private:
  CSample* mpSample = nullptr;
  bool mShown = false;
  unsigned mUpdates = 0;
};

}  // namespace VELMO_NS
