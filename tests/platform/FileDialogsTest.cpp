// A file dialog is off the screen whole when its result is answered, since a transfer that
// blocks the user-interface thread may follow at once: the completion popup of its file-name
// field is closed, the dialog hidden and the program's window below it repainted.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <string>

#include "TestEnv.h"
#include "platform/FileDialogs.h"

namespace {

struct CountingWindow : QWidget {
  int paints = 0;
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// Types `text` into the dialog's file-name field and waits until the completer's list is out
// (the folder is listed in the background). Answers whether it came out.
bool TypeUntilCompletionShows(QFileDialog& dialog, const char* text) {
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!edit || !edit->completer()) return false;
  edit->setFocus();
  QTest::keyClicks(edit, QString::fromLatin1(text));
  QAbstractItemView* popup = edit->completer()->popup();
  QElapsedTimer waited;
  waited.start();
  while (!popup->isVisible() && waited.elapsed() < 10000) {
    QTest::qWait(20);
    if (!popup->isVisible()) {
      edit->completer()->setCompletionPrefix(edit->text());
      edit->completer()->complete();
    }
  }
  return popup->isVisible();
}

TEST(FileDialogs, NothingOfTheDialogStaysOnScreenWhenItReturns) {
  const std::string dir = velmo::test::MakeTempDir("dlg");
  velmo::test::WriteFile(dir + "/Kick.wav", "x");
  velmo::test::WriteFile(dir + "/Kicker.wav", "x");
  CountingWindow below;
  below.setGeometry(100, 100, 640, 480);
  below.show();
  QCoreApplication::processEvents();

  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    QFileDialog dialog(&below, QStringLiteral("Loading to : Unit"), QString::fromStdString(dir));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    bool popupOut = false;
    int paintsAtEnd = 0;
    QTimer::singleShot(0, &dialog, [&] {
      popupOut = TypeUntilCompletionShows(dialog, "Kic");
      paintsAtEnd = below.paints;
      // Ended with the list still out.
      static_cast<QDialog&>(dialog).done(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    const int result = velmo::RunModalDialog(dialog);
    EXPECT_EQ(result, accept ? QDialog::Accepted : QDialog::Rejected);
    ASSERT_TRUE(popupOut);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != &below) EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The window below was drawn again before the answer, not when the event loop next runs.
    EXPECT_GT(below.paints, paintsAtEnd);
  }
}

// A dialog run while a window of the program is kept always on top (an editor put on top)
// comes above it; with no such window shown it is left as it is.
TEST(FileDialogs, ADialogComesAboveAWindowKeptOnTop) {
  QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  onTop.setGeometry(100, 100, 300, 200);
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "an on-top window shown" : "none shown");
    onTop.setVisible(shown);
    QDialog dialog;
    bool flagged = true;
    QTimer::singleShot(0, &dialog, [&] {
      flagged = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      dialog.reject();
    });
    velmo::RunModalDialog(dialog);
    EXPECT_EQ(flagged, shown);
  }
}

}  // namespace
