#pragma once
// What a field where the user types the name of a unit's item accepts: the characters a unit
// keeps in a name (printable ASCII, since the unit's messages carry 7-bit text; on a unit's
// disk no folder separator either) and no more of them than the unit keeps. Characters a unit cannot take are left out
// as they are typed or pasted, and the field stops taking characters at the unit's length, so what the field shows is
// what the unit will store. A name without a visible character is never acceptable: a view does not commit it and a
// dialog does not close with it.
#include <QValidator>
#include <cstddef>
#include <string>

class CNode;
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

 private:
  bool mDiskName;
};
