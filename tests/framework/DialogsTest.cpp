// The three dialogs of the services object: texts, buttons and results.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "framework/CAlreadyInPoolDlg.h"
#include "framework/CBatchRenameDlg.h"
#include "framework/CItemNameValidator.h"
#include "framework/COverwriteDlg.h"
#include "platform/TitleBar.h"

namespace {

// Runs the dialog modally and clicks the button once it shows.
int ClickAndRun(QDialog& dlg, QPushButton* button) {
  // The click must be queued before exec(), which blocks until the dialog closes. The zero timer
  // fires only once the dialog's own event loop runs.
  QTimer::singleShot(0, button, &QPushButton::click);
  return dlg.exec();
}

int EscAndRun(QDialog& dlg) {
  // QDialog answers Esc by calling reject(), so this takes the same path without needing keyboard
  // focus.
  QTimer::singleShot(0, &dlg, [&dlg] { dlg.reject(); });
  return dlg.exec();
}

}  // namespace

TEST(OverwriteDialog, ButtonsGiveTheirResults) {
  struct Row {
    int result;
    const char* text;
  };
  // The result code is also the key GetButton() takes, so each row checks that a button and its
  // result belong together.
  for (Row r : {Row{1, "Yes"}, Row{2, "No"}, Row{101, "Yes to all"}, Row{102, "Abort"}}) {
    COverwriteDlg dlg("Do you want to overwrite this file : a.wav ?");
    EXPECT_EQ(dlg.windowTitle(), "Velmo");
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dlg.GetLabel()->text(), "Do you want to overwrite this file : a.wav ?");
    QPushButton* b = dlg.GetButton(r.result);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), r.text);
    EXPECT_EQ(b->isDefault(), r.result == 1);
    EXPECT_EQ(ClickAndRun(dlg, b), r.result);
  }
  COverwriteDlg dlg("q");
  // Esc counts as "No" (2), not as QDialog's usual 0 for a rejected dialog.
  EXPECT_EQ(EscAndRun(dlg), 2);
}

TEST(AlreadyInPoolDialog, ButtonsAndEsc) {
  CAlreadyInPoolDlg a;
  EXPECT_EQ(a.windowTitle(), "Velmo");
  EXPECT_EQ(a.findChild<QLabel*>()->text(), "The file  is already in the Sample Pool");
  EXPECT_EQ(a.GetUseButton()->text(), "Use that version");
  EXPECT_EQ(a.GetTransferButton()->text(), "Transfer a new copy ");
  EXPECT_TRUE(a.GetTransferButton()->isDefault());
  EXPECT_EQ(ClickAndRun(a, a.GetUseButton()), 1);
  CAlreadyInPoolDlg b;
  EXPECT_EQ(ClickAndRun(b, b.GetTransferButton()), 1021);
  CAlreadyInPoolDlg c;
  // Esc has a result of its own, so a caller can tell it from both buttons (1 and 1021).
  EXPECT_EQ(EscAndRun(c), 2);
}

TEST(BatchRenameDialog, ShowsTheProposalAndGivesBackTheText) {
  CBatchRenameDlg dlg("Kick");
  EXPECT_EQ(dlg.windowTitle(), "Batch Rename");
  EXPECT_EQ(dlg.GetName(), "Kick");
  dlg.GetEdit()->setText("Snare");
  QTimer::singleShot(0, &dlg, &QDialog::accept);
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  EXPECT_EQ(dlg.GetName(), "Snare");
}

// Its field and buttons alone make a window whose title bar cuts "Batch Rename" short.
TEST(BatchRenameDialog, OpensWideEnoughForItsTitle) {
  CBatchRenameDlg dlg("Kick");
  // The width is read only after show(), when the layout has given the window its size.
  dlg.show();
  EXPECT_GE(dlg.width(), velmo::TitleBarWidth("Batch Rename"));
}

TEST(BatchRenameDialog, BaseHoldsToTheLimitAndOkWaitsForAName) {
  // The limit of 8 binds what is typed, not the proposal passed in.
  CBatchRenameDlg dlg("A much longer proposal", nullptr, 8);
  EXPECT_EQ(dlg.GetName(), "A much longer proposal");  // shown whole
  QPushButton* ok = nullptr;
  for (QPushButton* b : dlg.findChildren<QPushButton*>())
    if (b->text() == "OK") ok = b;
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isEnabled());
  dlg.GetEdit()->selectAll();
  // Replaces the selected text and is cut to the limit: "Snare dr" is 8 characters with its space,
  // so the cut falls just before the accented letter.
  dlg.GetEdit()->insert(QString::fromUtf8("Snare dr\u00fcm 12"));
  EXPECT_EQ(dlg.GetName(), "Snare dr");
  dlg.GetEdit()->selectAll();
  dlg.GetEdit()->insert("   ");
  // Spaces alone do not count as a name.
  EXPECT_FALSE(ok->isEnabled());
  // Enter then says why nothing happens, where the name is typed.
  dlg.show();
  // With OK disabled, Return must leave the dialog open and put the hint on the edit field.
  QTest::keyClick(dlg.GetEdit(), Qt::Key_Return);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(CItemNameValidator::HintOf(dlg.GetEdit()), "Please enter a name.");
  dlg.GetEdit()->insert("x");
  // One visible character after the spaces is enough to enable OK again.
  EXPECT_TRUE(ok->isEnabled());
}
