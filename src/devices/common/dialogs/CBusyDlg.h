#pragma once
// The busy popup shown while an item moves between a sampler and the computer: a status line,
// the bar of the current file (the newer family adds a "Total" bar for a batch) and the hint
// that Esc cancels. It never takes the focus. A hide starts a 100 ms close timer, after which
// the popup asks its owner to put it away, unless it is shown again first.
#include <QBasicTimer>
#include <QDialog>
#include <string>

#include "protocol/FamilyTraits.h"

class QLabel;

namespace VELMO_NS {

class CBusyIndicator;
class CProgressBarWnd;

class CBusyDlg : public QDialog {
 public:
  // Id of the close timer, and its period.
  static constexpr int kCloseTimerID = 2000;
  static constexpr int kCloseDelayMs = 100;
  // Dialog template of the popup (its control ids are the family's: FamilyTraits::kBusy*).
  static constexpr int kTemplateID = 244;
  // Whether the family's popup has the "Total" bar of a batch.
  static constexpr bool kBatchBar = FamilyTraits::kBusyBatchBar;

  CBusyDlg();
  ~CBusyDlg() override;

  // Builds the popup, centres it over `reference` (or the screen), resets the batch counts,
  // remembers the owner and shows it without activating it. Answers true. A popup kept from
  // an earlier transfer is first brought back to what a new one shows (Reset).
  bool Create(QWidget* reference, CBusyIndicator* owner);
  // An empty status line, the file bar at 0 % in percentage mode, no batch bar.
  void Reset();
  // true: stops the close timer and shows the popup (without activating it) when hidden;
  // false: fills the file bar (newer family) and starts the close timer.
  void Show(bool show);
  // The close timer's tick (kCloseTimerID): stops it and lets the owner put the popup away.
  void OnTimer(int id);
  bool IsCloseTimerRunning() const { return mCloseTimer.isActive(); }

  // The status line is laid out (its width measured, the popup widened, a long line shortened)
  // when the popup paints next, not for every file of a batch.
  void SetStatusText(const std::string& text);
  const std::string& GetStatusText() const { return mStatusText; }
  // Where the family has no batch bar (kBatchBar), the file bar is a plain percentage bar and
  // the five calls below do nothing.
  // 1 makes the file bar indeterminate, any other value a percentage bar; a change resets it.
  void SetProgressMode(int mode);
  // Batch size: the "Total" bar (0 .. n x 100) and its label show from two files up.
  void SetNumFiles(int n);
  void SetFileIndex(uint32_t index) { mFileIndex = index; }
  // Percent of the current file; the batch bar follows when there is more than one file.
  void SetProgress(int percent);
  int GetNumFiles() const { return mNumFiles; }
  uint32_t GetFileIndex() const { return mFileIndex; }
  CProgressBarWnd* BatchBar() const { return mBatchBar; }
  QLabel* TotalLabel() const { return mTotalLabel; }
  CProgressBarWnd* FileBar() const { return mFileBar; }
  QLabel* EscLabel() const { return mEscLabel; }
  // The status line's label, laid out for the last status text.
  QLabel* StatusLabel() {
    ApplyStatusText();
    return mStatusLabel;
  }
  // Repaints the popup at once if it is showing and something it shows changed since its last
  // paint (the only painting done while a transfer blocks the user-interface thread), at most
  // once per kMinPaintIntervalMs: what changes in between is drawn by the next paint. A paint
  // the event loop would make sooner (Esc is polled between the files of a batch) waits for
  // the next one too, so the popup paints at most 20 times a second however it is asked.
  void PaintNow();
  static constexpr uint32_t kMinPaintIntervalMs = 50;

 protected:
  void timerEvent(QTimerEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void FitTexts();
  // Lays the status text set last out in the label, when it has not been yet.
  void ApplyStatusText();
  void FitWidth(int w);
  int WidestWidth() const;
  void MarkShown();
  int mBaseWidth = 0;  // the layout's width, which a new transfer starts from
  QRect mFileBarBase, mBatchBarBase, mTotalBase;
  QLabel* mStatusLabel = nullptr;
  QLabel* mEscLabel = nullptr;
  CProgressBarWnd* mFileBar = nullptr;
  QLabel* mTotalLabel = nullptr;         // with kBatchBar only
  CProgressBarWnd* mBatchBar = nullptr;  // with kBatchBar only
  int mNumFiles = 0;
  uint32_t mFileIndex = 0;
  // Something shown changed and is not painted yet.
  void Changed();
  bool mDirty = true;
  std::string mStatusText;
  bool mStatusPending = false;  // mStatusText is not in the label yet
  CBusyIndicator* mpOwner = nullptr;
  QBasicTimer mCloseTimer;
  uint32_t mLastPaint = 0;
  bool mPainting = false;    // inside PaintNow
  bool mRepainting = false;  // inside PaintNow's repaint
  QBasicTimer mPaintTimer;   // draws a change held back once the interval has passed
};

}  // namespace VELMO_NS
