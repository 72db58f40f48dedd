// A field that takes the name of a unit's item says why when it leaves out what the user
// typed, and a view's in-place field says why it keeps a name that shows nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "framework/CItemNameValidator.h"

namespace {

// Types `text` a character at a time as a keyboard does, also characters no key of the test
// keyboard has.
void Type(QLineEdit* edit, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &release);
  }
}

struct NameField : ::testing::Test {
  QWidget window;
  QLineEdit* edit = nullptr;
  void Open(size_t maxChars, bool diskName) {
    edit = new QLineEdit(&window);
    CItemNameValidator::Apply(edit, maxChars, diskName);
    window.show();
    edit->show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
  }
  QString Hint() const { return CItemNameValidator::HintOf(edit); }
};

TEST_F(NameField, CharactersTheUnitCannotStoreAreLeftOutWithAHint) {
  struct Case {
    const char* what;
    bool disk;
    size_t maxChars;
    bool pasted;
    const char* typed;  // UTF-8
    const char* kept;
    const char* hint;  // the hint starts with this; empty: no hint shows
  } cases[] = {
      {"an umlaut", false, 32, false, "K\u00fc", "K", "\"\u00fc\" left out: a name on the unit takes only A-Z"},
      {"a euro sign", false, 32, false, "5\u20ac", "5", "\"\u20ac\" left out"},
      {"pasted, each named once", false, 32, true, "Stra\u00dfe \u20ac5 \u00df", "Strae 5 ",
       "\"\u00df\", \"\u20ac\" left out"},
      {"right-to-left letters, the hint still read left to right", false, 32, true, "A\u05e9\u05dc\u0645", "A",
       "\"\u2068\u05e9\u2069\", \"\u2068\u05dc\u2069\", \"\u2068\u0645\u2069\" left out"},
      {"a pasted tab is not quoted", false, 32, true, "A\tB", "AB", "Characters left out"},
      {"a disk name's separator", true, 58, false, "A/", "A", "\"/\" left out: a disk name holds no / or \\."},
      {"a memory name keeps a slash", false, 32, false, "A/", "A/", ""},
      {"at its length the field stops without a word", false, 4, false, "Kick1", "Kick", ""},
  };
  for (const Case& c : cases) {
    Open(c.maxChars, c.disk);
    if (c.pasted) edit->insert(QString::fromUtf8(c.typed));
    else Type(edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.kept)) << c.what;
    if (*c.hint) EXPECT_TRUE(Hint().startsWith(QString::fromUtf8(c.hint))) << c.what << ": " << Hint().toStdString();
    else EXPECT_TRUE(Hint().isEmpty()) << c.what << ": " << Hint().toStdString();
    EXPECT_FALSE(Hint().isRightToLeft()) << c.what;
    delete edit;
  }
}

TEST_F(NameField, TheHintLeavesTheKeyboardWithTheFieldAndGoesWithIt) {
  Open(32, false);
  Type(edit, QString::fromUtf8("Bass\u20ac"));
  ASSERT_FALSE(Hint().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), edit);
  // Typing on keeps the hint for its few seconds: it is there to be read.
  Type(edit, QStringLiteral("2"));
  EXPECT_EQ(edit->text(), "Bass2");
  EXPECT_FALSE(Hint().isEmpty());
  edit->hide();
  EXPECT_TRUE(Hint().isEmpty());
  edit->show();
  // A name put in by the program says nothing, whatever it holds.
  CItemNameValidator::ShowName(edit, QString::fromUtf8("Caf\u00e9"));
  EXPECT_EQ(edit->text(), "Caf");
  EXPECT_TRUE(Hint().isEmpty());
}

TEST_F(NameField, EnterOnANameThatShowsNothingIsHeldWithAHint) {
  Open(32, false);
  auto enter = [this](int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    return CItemNameValidator::HoldUnusableName(edit, &press);
  };
  for (const char* blank : {"", "   "}) {
    edit->setText(blank);
    EXPECT_TRUE(enter(Qt::Key_Return)) << '"' << blank << '"';
    EXPECT_EQ(Hint(), "Please enter a name.");
    EXPECT_TRUE(enter(Qt::Key_Enter));
  }
  EXPECT_FALSE(enter(Qt::Key_Escape));  // Esc is the view's: the old name comes back
  Type(edit, QStringLiteral("Pad"));
  EXPECT_TRUE(Hint().isEmpty());
  EXPECT_FALSE(enter(Qt::Key_Return));
  // A field that takes no unit's name is left to its view.
  QLineEdit other(&window);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_FALSE(CItemNameValidator::HoldUnusableName(&other, &press));
}

}  // namespace
