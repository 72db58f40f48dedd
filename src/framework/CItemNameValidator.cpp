#include "CItemNameValidator.h"

#include <QLineEdit>
#include <algorithm>

#include "CNode.h"
#include "COSConnect.h"

namespace {
constexpr int kNoLimit = 32767;  // a line edit's own longest text
}  // namespace

CItemNameValidator::CItemNameValidator(QObject* parent, bool diskName) : QValidator(parent), mDiskName(diskName) {}

QValidator::State CItemNameValidator::validate(QString& input, int& pos) const {
  QString kept;
  kept.reserve(input.size());
  int newPos = pos;
  for (int i = 0; i < input.size(); ++i) {
    if (IsUnitCharacter(input[i], mDiskName)) {
      kept.append(input[i]);
    } else if (i < pos) {
      --newPos;
    }
  }
  input = kept;
  pos = std::max(0, std::min<int>(newPos, static_cast<int>(input.size())));
  return IsUsable(input.toStdString()) ? Acceptable : Intermediate;
}

void CItemNameValidator::Apply(QLineEdit* edit, size_t maxChars, bool diskName) {
  if (!edit) return;
  edit->setValidator(new CItemNameValidator(edit, diskName));
  const int limit = maxChars == 0 || maxChars > kNoLimit ? kNoLimit : static_cast<int>(maxChars);
  edit->setMaxLength(limit);
  // A longer name shown whole (ShowName) takes no more characters, and the first change the
  // user makes cuts it to the unit's length: from then on the field shows what the unit keeps.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit] {
    if (edit->maxLength() != limit) edit->setMaxLength(limit);
  });
}

void CItemNameValidator::ShowName(QLineEdit* edit, const QString& name) {
  if (!edit) return;
  if (name.size() > edit->maxLength()) edit->setMaxLength(std::min<int>(kNoLimit, static_cast<int>(name.size())));
  edit->setText(name);
}

void CItemNameValidator::ApplyFor(QLineEdit* edit, CNode* node) {
  if (!node) return;
  const e_VelmoNodeType type = node->GetNodeType();
  Apply(edit, node->GetMaxNameLength(), type == eNodeExtDrive || type == eNodeExtFile || type == eNodeExtFolder);
}

bool CItemNameValidator::IsUsable(const std::string& name) { return COSConnect::IsValidName(name) != 0; }
