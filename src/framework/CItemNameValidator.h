#pragma once
// What a field where the user types the name of a unit's item accepts: the characters a unit
// keeps in a name (printable ASCII, since the unit's messages carry 7-bit text; on a unit's
// disk no folder separator either) and no more of them than the unit keeps. Characters a unit cannot take are left out
// as they are typed or pasted, and the field stops taking characters at the unit's length, so what the field shows is
// what the unit will store. A name without a visible character is never acceptable: a view does not commit it and a
// dialog does not close with it.
//
// Nothing is refused without a word: a character left out, or Enter on a name that shows
// nothing in a view's in-place field, brings a short hint under the field. The hint takes no
// keyboard: the user types on while it shows. It goes after a few seconds, when the field
// goes or gives up the keyboard, and (the one asking for a name) once a name is typed.
#include <QString>
#include <QValidator>
#include <cstddef>
#include <string>

class CNode;
class QEvent;
class QLineEdit;

class CItemNameValidator : public QValidator {
 public:
  // `diskName`: the name of a file or folder on a unit's disk.
  explicit CItemNameValidator(QObject* parent = nullptr, bool diskName = false);
  State validate(QString& input, int& pos) const override;

  // The unit's characters, and at most `maxChars` of them (0: the unit sets no length).
  static void Apply(QLineEdit* edit, size_t maxChars, bool diskName = false);
  // Puts a name into such a field whole, also one longer than the unit's length (a proposal,
  // the item's present name): the field then takes no more characters, and the first change
  // the user makes cuts it to the unit's length.
  static void ShowName(QLineEdit* edit, const QString& name);
  // The field that renames `node` (its own name length; nothing for a null node).
  static void ApplyFor(QLineEdit* edit, CNode* node);
  // Whether a name shows at least one character (it is neither empty nor blanks only).
  static bool IsUsable(const std::string& name);
  // Whether `c` is a character that a unit keeps in a name (on a disk or in memory).
  static bool IsUnitCharacter(QChar c, bool diskName) {
    const char16_t u = c.unicode();
    return u >= 0x20 && u < 0x7F && !(diskName && (u == '/' || u == '\\'));
  }

  // What the hint says for the characters in `left` that a field left out.
  static QString LeftOutHint(const QString& left, bool diskName);
  // Shows `text` under (or, at the screen's bottom, over) a visible field; an empty text
  // takes the hint away.
  static void ShowHint(QLineEdit* edit, const QString& text);
  // The hint showing at `edit` now; empty when none shows.
  static QString HintOf(const QLineEdit* edit);
  // For a view's in-place field, ahead of the view's own handling of its keys: Enter on a name
  // that shows nothing keeps the field open and says "Please enter a name.". Answers whether
  // it took the event.
  static bool HoldUnusableName(QObject* editor, QEvent* event);
  // The same for a field of a dialog whose OK waits for a name: Enter on a name that shows
  // nothing says why nothing happens.
  static void SayWhyOnEnter(QLineEdit* edit);

 private:
  bool mDiskName;
  // The text the field held after the last check: a check that changes nothing (the field
  // asking whether its text is acceptable) leaves the hint where it is.
  mutable QString mLast;
};
