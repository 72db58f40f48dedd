// The busy popup: batch and file bars, modes, the close timer, teardown, and painting while a
// transfer blocks the thread without running anything else.
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QFontMetrics>
#include <QThread>
#include <QTimer>

#include "devices/common/dialogs/CBusyIndicator.h"
#include "devices/common/dialogs/CProgressBarWnd.h"
#include "devices/common/protocol/CStopwatch.h"
#include "LinkFixture.h"
#include "TestEnv.h"
#include "framework/CFile.h"

namespace w26test {
namespace {

using w26::CBusyDlg;
using w26::CBusyIndicator;
using w26::CProgressBarWnd;

void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(BusyPopup, BatchBarFollowsTheFiles) {
  CBusyIndicator busy;
  busy.Show();
  CBusyDlg* dlg = busy.GetDlg();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_FALSE(dlg->BatchBar()->isVisible());

  dlg->SetNumFiles(3);
  EXPECT_TRUE(dlg->BatchBar()->isVisible());
  EXPECT_TRUE(dlg->TotalLabel()->isVisible());
  EXPECT_EQ(dlg->BatchBar()->GetUpper(), 300);
  dlg->SetFileIndex(2);
  busy.SetProgress(100);
  EXPECT_EQ(dlg->BatchBar()->GetPos(), 300);
  EXPECT_EQ(dlg->FileBar()->GetPos(), 100);

  // The same count again leaves the batch bar; one file resets and hides it.
  dlg->SetNumFiles(3);
  EXPECT_EQ(dlg->BatchBar()->GetPos(), 300);
  dlg->SetNumFiles(1);
  EXPECT_EQ(dlg->BatchBar()->GetUpper(), 100);
  EXPECT_EQ(dlg->BatchBar()->GetPos(), 0);
  EXPECT_FALSE(dlg->BatchBar()->isVisible());
  busy.SetProgress(40);
  EXPECT_EQ(dlg->BatchBar()->GetPos(), 0);
  EXPECT_EQ(dlg->FileBar()->GetPos(), 40);

  busy.SetStatusText("Sampler -> PC : a.nvp\n ");
  EXPECT_EQ(dlg->GetStatusText(), "Sampler -> PC : a.nvp\n ");
  EXPECT_EQ(dlg->StatusLabel()->text().toStdString(), "Sampler -> PC : a.nvp");
  busy.SetStatusText(nullptr);
  EXPECT_EQ(dlg->GetStatusText(), "Sampler -> PC : a.nvp\n ");
}

// The Esc hint and the status line are shown whole in the face that is installed, and the
// window the popup covered repaints as soon as the popup has gone.
TEST(BusyPopup, TextsFitAndTheCoveredWindowRepaints) {
  struct Counting : QWidget {
    int paints = 0;
    void paintEvent(QPaintEvent*) override { ++paints; }
  } below;
  below.setGeometry(100, 100, 600, 400);
  below.show();
  QCoreApplication::processEvents();
  CBusyIndicator busy;
  busy.Show();
  CBusyDlg* dlg = busy.GetDlg();
  ASSERT_NE(dlg, nullptr);
  for (QLabel* label : {dlg->EscLabel(), dlg->StatusLabel()}) {
    const QFontMetrics fm(label->font());
    EXPECT_GE(label->height(), fm.height());
    EXPECT_LE(label->geometry().right(), dlg->width());
  }
  EXPECT_GE(dlg->EscLabel()->width(), dlg->EscLabel()->fontMetrics().horizontalAdvance(dlg->EscLabel()->text()));
  busy.SetStatusText("Sampler -> PC : A sample with a name far longer than the popup is wide.wav\n ");
  const QString shown = dlg->StatusLabel()->text();
  EXPECT_LE(dlg->StatusLabel()->fontMetrics().horizontalAdvance(shown), dlg->StatusLabel()->width());
  EXPECT_TRUE(shown.startsWith("Sampler")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(".wav")) << shown.toStdString();

  dlg->move(below.geometry().center() - QPoint(dlg->width() / 2, dlg->height() / 2));
  QCoreApplication::processEvents();
  const int before = below.paints;
  busy.Hide();
  dlg->OnTimer(CBusyDlg::kCloseTimerID);
  QCoreApplication::processEvents();
  EXPECT_GT(below.paints, before);
  RunDeferredDeletes();
}

// The status line names the unit and the item whole: the popup widens for it, keeping its
// centre and its bar in the middle, up to the screen's width, past which the line is shortened
// in its middle; the next transfer starts from the layout's width again.
TEST(BusyPopup, TheStatusLineShowsWholeWithinTheScreen) {
  CBusyIndicator busy;
  busy.Show();
  QPointer<CBusyDlg> dlg = busy.GetDlg();
  ASSERT_FALSE(dlg.isNull());
  const int base = dlg->width();
  const int centre = dlg->geometry().center().x();
  const int barOffset = dlg->FileBar()->geometry().center().x() - base / 2;

  const QString line = "Transfer file to K34 Simulator : /home/someone/Samples/Grand Piano C3 Soft.wav";
  busy.SetStatusText((line + "\n ").toUtf8().constData());
  QLabel* status = dlg->StatusLabel();
  EXPECT_EQ(status->text(), line);
  EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(line));
  EXPECT_LE(status->geometry().right(), dlg->width());
  EXPECT_GT(dlg->width(), base);
  EXPECT_NEAR(dlg->geometry().center().x(), centre, 1);
  EXPECT_NEAR(dlg->FileBar()->geometry().center().x() - dlg->width() / 2, barOffset, 1);
  EXPECT_EQ(dlg->EscLabel()->width(), dlg->width());

  // A shorter line later in the same transfer keeps the width (the popup does not jump).
  const int wide = dlg->width();
  busy.SetStatusText("Transfer file to K34 Simulator : Kick.wav\n ");
  EXPECT_EQ(dlg->StatusLabel()->text(), "Transfer file to K34 Simulator : Kick.wav");
  EXPECT_EQ(dlg->width(), wide);

  const QString huge = "Transfer file to K34 Simulator : " + QString(400, 'x') + ".wav";
  busy.SetStatusText((huge + "\n ").toUtf8().constData());
  EXPECT_EQ(dlg->StatusLabel()->toolTip(), huge);
  const QRect screen = dlg->screen()->availableGeometry();
  EXPECT_LE(dlg->width(), screen.width());
  EXPECT_GE(dlg->geometry().left(), screen.left());
  EXPECT_LE(dlg->geometry().right(), screen.right());
  EXPECT_TRUE(status->text().startsWith("Transfer file to K34 Simulator")) << status->text().toStdString();
  EXPECT_TRUE(status->text().endsWith(".wav")) << status->text().toStdString();
  EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->width());

  busy.Hide();
  dlg->OnTimer(CBusyDlg::kCloseTimerID);
  RunDeferredDeletes();
  busy.Show();
  ASSERT_EQ(busy.GetDlg(), dlg.data());
  EXPECT_EQ(dlg->width(), base);
  EXPECT_EQ(dlg->StatusLabel()->width(), base - (status->geometry().left() * 2));
}

TEST(BusyPopup, ModesOfTheFileBar) {
  CProgressBarWnd bar;
  bar.resize(180, 16);
  bar.show();
  QCoreApplication::processEvents();  // the window system shows it
  bar.SetPos(150);
  EXPECT_EQ(bar.GetPos(), 100);  // clamped
  bar.SetPos(-5);
  EXPECT_EQ(bar.GetPos(), 0);
  bar.SetPos(30);
  const unsigned paints = bar.PaintCount();
  bar.SetPos(30);  // no change, no paint
  EXPECT_EQ(bar.PaintCount(), paints);
  bar.SetPos(31);
  EXPECT_EQ(bar.PaintCount(), paints + 1);  // painted at once

  // Indeterminate: values are ignored, each call is one step, wrapping at 100.
  bar.SetMode(1);
  EXPECT_FALSE(bar.ShowsPercentage());
  bar.ResetPos(98);
  bar.SetPos(0);
  EXPECT_EQ(bar.GetPos(), 99);
  bar.SetPos(0);
  EXPECT_EQ(bar.GetPos(), 0);
  bar.SetPos(77);
  EXPECT_EQ(bar.GetPos(), 1);

  // Through the popup: a change of mode starts the bar again at 0 with its percentage.
  CBusyIndicator busy;
  busy.Show();
  CBusyDlg* dlg = busy.GetDlg();
  dlg->SetProgressMode(1);
  busy.SetProgress(10);
  busy.SetProgress(10);
  EXPECT_EQ(dlg->FileBar()->GetPos(), 2);
  dlg->SetProgressMode(0);
  EXPECT_EQ(dlg->FileBar()->GetPos(), 0);
  EXPECT_TRUE(dlg->FileBar()->ShowsPercentage());
  busy.SetProgress(10);
  EXPECT_EQ(dlg->FileBar()->GetPos(), 10);
}

TEST(BusyPopup, CloseTimerAndTeardown) {
  CBusyIndicator busy;
  busy.SetProgress(50);  // no popup: dropped
  busy.SetStatusText("x");
  busy.Hide();
  EXPECT_EQ(busy.GetDlg(), nullptr);

  busy.Show();
  QPointer<CBusyDlg> first = busy.GetDlg();
  busy.Hide();
  EXPECT_TRUE(first->IsCloseTimerRunning());
  EXPECT_EQ(first->FileBar()->GetPos(), 100);  // shown full for its last moments
  busy.Show();                                 // within the 100 ms: the same popup, timer stopped
  EXPECT_EQ(busy.GetDlg(), first.data());
  EXPECT_FALSE(first->IsCloseTimerRunning());

  // Put away: hidden and kept; the next transfer brings back the same window, empty and at 0 %.
  busy.SetStatusText("Transfer file to PC : a.wav\n ");
  first->SetNumFiles(3);
  busy.Hide();
  first->OnTimer(CBusyDlg::kCloseTimerID);
  EXPECT_EQ(busy.GetDlg(), nullptr);
  RunDeferredDeletes();
  ASSERT_FALSE(first.isNull());
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(busy.GetKeptDlg(), first.data());
  busy.SetProgress(50);  // none out: dropped
  busy.Show();
  EXPECT_EQ(busy.GetDlg(), first.data());
  EXPECT_EQ(busy.GetKeptDlg(), nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->GetStatusText(), "");
  EXPECT_TRUE(first->StatusLabel()->text().isEmpty());
  EXPECT_EQ(first->FileBar()->GetPos(), 0);
  EXPECT_EQ(first->FileBar()->GetMode(), 0);
  EXPECT_FALSE(first->BatchBar()->isVisible());
  EXPECT_FALSE(first->TotalLabel()->isVisible());
  EXPECT_EQ(first->GetNumFiles(), 0);

  // The real timer puts it away when the event loop runs.
  busy.Hide();
  for (int i = 0; i < 100 && busy.GetDlg(); ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10), QThread::msleep(5);
  EXPECT_EQ(busy.GetDlg(), nullptr);
  RunDeferredDeletes();
  EXPECT_EQ(busy.GetKeptDlg(), first.data());

  // DestroyDialog takes the kept popup too.
  busy.DestroyDialog();
  EXPECT_TRUE(first.isNull());
  busy.Show();
  EXPECT_NE(busy.GetDlg(), nullptr);
  busy.Hide();

  // An indicator that goes away takes its popup with it, out or kept.
  QPointer<CBusyDlg> third, fourth;
  {
    CBusyIndicator other;
    other.Show();
    third = other.GetDlg();
    other.Hide();
  }
  EXPECT_TRUE(third.isNull());
  {
    CBusyIndicator other;
    other.Show();
    fourth = other.GetDlg();
    other.Hide();
    fourth->OnTimer(CBusyDlg::kCloseTimerID);
  }
  EXPECT_TRUE(fourth.isNull());
}

TEST(BusyPopup, StopwatchSurvivesTheCounterWrap) {
  static uint32_t now = 0xFFFFFF00u;
  w26::CStopwatch::SetClock([] { return now; });
  w26::CStopwatch watch;
  now += 0x200;
  EXPECT_EQ(watch.GetElapsed(), 0x200u);
  w26::CStopwatch::SetClock(nullptr);
}

// While an item comes in, the popup paints at once, but nothing else of the event queue runs
// (no timer tick, no posted event), so nothing can write into the exchange.
class Recorder : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) ++posted;
    return QObject::event(e);
  }
  int posted = 0;
};

// The popup's clock in these tests: moved on by the fake unit as blocks go by.
uint32_t gPaintClock = 0;
uint32_t PaintClock() { return gPaintClock; }

class PopupPaint : public LinkFixture {
 protected:
  // Runs a 40-block transfer to the computer with the popup up; `step` ms pass per write of
  // the computer. Answers the file bar's paints during the transfer (from the first one seen).
  unsigned PaintsDuringTransfer(uint32_t step, bool* sawOther);
};

unsigned PopupPaint::PaintsDuringTransfer(uint32_t step, bool* sawOther) {
  unit.AddItem(0x14, "Big", 0x200).data = Bytes(16384 * 40, 0x5A);
  gPaintClock = 1000;
  w26::CStopwatch::SetClock(&PaintClock);
  // The popup of an earlier transfer is still up (the window system has shown it).
  w26::USBManager::Instance().GetBusyIndicator()->Show();
  QCoreApplication::processEvents();
  Recorder recorder;
  QCoreApplication::postEvent(&recorder, new QEvent(QEvent::User));
  bool ticked = false;
  QTimer::singleShot(0, [&ticked] { ticked = true; });

  unsigned paintsDuring = 0, firstPaints = 0;
  bool other = false;
  usb->SetWriteHandler([&](velmo::FakeUsbUnit&, const uint8_t* d, size_t n) {
    gPaintClock += step;
    CBusyIndicator* busy = w26::USBManager::Instance().GetBusyIndicator();
    if (busy && busy->GetDlg()) {
      const unsigned p = busy->GetDlg()->FileBar()->PaintCount();
      if (!firstPaints) firstPaints = p ? p : 1;
      paintsDuring = p;
    }
    other = other || ticked || recorder.posted != 0;
    unit.OnWrite(d, n);
  });
  const std::string path = velmo::test::MakeTempDir("paint") + "/big";
  CFile file;
  EXPECT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
  CVelmoMsg msg;
  msg.SetKind(6);
  msg.SetItemHandle(0x200);
  msg.SetDataLen(16384 * 40);
  msg.SetReply(reinterpret_cast<unsigned char*>(&file));
  EXPECT_TRUE(link->ReceiveItem(&msg));
  w26::CStopwatch::SetClock(nullptr);
  *sawOther = other;
  QCoreApplication::processEvents();
  EXPECT_TRUE(ticked);
  EXPECT_EQ(recorder.posted, 1);
  return paintsDuring - firstPaints;
}

TEST_F(PopupPaint, PopupPaintsWhileTheThreadIsBlockedAndNothingElseRuns) {
  // A slow link: every percent step is painted while the thread is blocked in the transfer.
  bool sawOther = true;
  EXPECT_GE(PaintsDuringTransfer(60, &sawOther), 30u);
  EXPECT_FALSE(sawOther);
}

TEST_F(PopupPaint, PopupPaintsAtMostTwentyTimesASecond) {
  // A fast link: 40 blocks within 40 ms. The bar changes on every block but is drawn at most
  // once per 50 ms, so painting never holds the transfer back.
  bool sawOther = true;
  EXPECT_LE(PaintsDuringTransfer(1, &sawOther), 1u);
  EXPECT_FALSE(sawOther);
}

// Counts the paints of the popup's window, however they come.
class PopupPaints : public QObject {
 public:
  PopupPaints() { qApp->installEventFilter(this); }
  ~PopupPaints() override { qApp->removeEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType() && dynamic_cast<CBusyDlg*>(o)) ++paints;
    return false;
  }
};

// A paint draws the popup once, and the status line of a file is laid out (measured and
// shortened) only when the popup paints: the files of a batch that go by in between cost none.
TEST_F(PopupPaint, APaintDrawsOnceAndLaysOutOnlyTheLastStatusLine) {
  gPaintClock = 1000;
  w26::CStopwatch::SetClock(&PaintClock);
  CBusyIndicator own;
  own.Show();
  CBusyDlg* dlg = own.GetDlg();
  ASSERT_NE(dlg, nullptr);
  QLabel* label = dlg->StatusLabel();
  PopupPaints probe;
  gPaintClock += 100;
  own.SetStatusText("Sampler -> PC : first.wav\n ");
  EXPECT_EQ(probe.paints, 1);  // one paint, not one for the posted update and one more
  EXPECT_EQ(label->text(), "Sampler -> PC : first.wav");
  for (int i = 0; i < 50; ++i) own.SetStatusText(("Sampler -> PC : file " + std::to_string(i) + ".wav\n ").c_str());
  EXPECT_EQ(probe.paints, 1);
  EXPECT_EQ(label->text(), "Sampler -> PC : first.wav");  // nothing laid out in between
  gPaintClock += 50;
  own.SetProgress(10);
  EXPECT_EQ(probe.paints, 2);
  EXPECT_EQ(label->text(), "Sampler -> PC : file 49.wav");
  w26::CStopwatch::SetClock(nullptr);
}

// A batch of small items saved one after another, Esc polled between the blocks as the program
// does (which lets the event loop paint too): the popup paints at most 20 times a second of
// the batch, whatever changes on it.
TEST_F(PopupPaint, ABatchOfSmallItemsPaintsThePopupAtMostTwentyTimesASecond) {
  constexpr int kItems = 200;
  for (int i = 0; i < kItems; ++i)
    unit.AddItem(0x14, "Item " + std::to_string(i), static_cast<uint32_t>(0x300 + i)).data = Bytes(4 * 1024, 0x5A);
  unit.mBlockSize = 1024;
  gPaintClock = 1000;
  w26::CStopwatch::SetClock(&PaintClock);
  w26::USBServices services = RecordingServices(rec);
  services.escapePressed = [] {
    QCoreApplication::processEvents();
    return false;
  };
  w26::USBManager::Instance().SetServices(services);
  usb->SetWriteHandler([this](velmo::FakeUsbUnit&, const uint8_t* d, size_t n) {
    gPaintClock += 2;  // a fast link: 2 ms a block
    unit.OnWrite(d, n);
  });
  const std::string dir = velmo::test::MakeTempDir("batchpaint");
  PopupPaints probe;
  const uint32_t start = gPaintClock;
  for (int i = 0; i < kItems; ++i) {
    CFile file;
    ASSERT_TRUE(file.Open(dir + "/item" + std::to_string(i), CFile::modeCreate | CFile::modeReadWrite));
    CVelmoMsg msg;
    msg.SetKind(6);
    msg.SetItemHandle(static_cast<uint32_t>(0x300 + i));
    msg.SetDataLen(4 * 1024);
    msg.SetReply(reinterpret_cast<unsigned char*>(&file));
    ASSERT_TRUE(link->ReceiveItem(&msg));
  }
  const uint32_t elapsed = gPaintClock - start;
  w26::CStopwatch::SetClock(nullptr);
  ASSERT_GT(elapsed, 1000u);  // a second and more of the batch
  EXPECT_GT(probe.paints, 0);
  EXPECT_LE(probe.paints, static_cast<int>(elapsed / 50 + 1)) << "in " << elapsed << " ms";
}

}  // namespace
}  // namespace w26test
