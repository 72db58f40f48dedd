#include "framework/CItemNameValidator.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "framework/CNode.h"
#include "framework/COSConnect.h"

namespace {
constexpr int kNoLimit = 32767;  // a line edit's own longest text
constexpr int kHintMs = 5000;
constexpr int kHintShownChars = 3;
const QString kHintName = QStringLiteral("nameHint");
const QString kEmptyName = QStringLiteral("Please enter a name.");
constexpr const char* kSettingName = "velmoSettingName";

QLabel* HintLabel(const QLineEdit* edit) {
  return edit ? edit->findChild<QLabel*>(kHintName, Qt::FindDirectChildrenOnly) : nullptr;
}

// Takes the hint away when its field goes or gives up the keyboard: a hint never outlives
// the typing it speaks of.
class HintWatcher : public QObject {
 public:
  HintWatcher(QLineEdit* edit, QLabel* label) : QObject(label), mLabel(label) { edit->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide || e->type() == QEvent::FocusOut) mLabel->hide();
    return false;
  }

 private:
  QLabel* mLabel;
};

class EnterWatcher : public QObject {
 public:
  explicit EnterWatcher(QLineEdit* edit) : QObject(edit) { edit->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* e) override { return CItemNameValidator::HoldUnusableName(watched, e); }
};

QLabel* MakeHintLabel(QLineEdit* edit) {
  // A tool-tip window: it floats over the view the field sits in and never takes the
  // keyboard, so the user types on while it shows.
  auto* label = new QLabel(edit, Qt::ToolTip | Qt::FramelessWindowHint);
  label->setObjectName(kHintName);
  label->setAttribute(Qt::WA_ShowWithoutActivating);
  label->setPalette(QToolTip::palette());
  label->setFont(QToolTip::font());
  label->setForegroundRole(QPalette::ToolTipText);
  label->setBackgroundRole(QPalette::ToolTipBase);
  label->setAutoFillBackground(true);
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  label->setMargin(2);
  auto* timer = new QTimer(label);
  timer->setObjectName(QStringLiteral("hintTimer"));
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, label, &QWidget::hide);
  new HintWatcher(edit, label);
  return label;
}
}  // namespace

CItemNameValidator::CItemNameValidator(QObject* parent, bool diskName) : QValidator(parent), mDiskName(diskName) {}

QValidator::State CItemNameValidator::validate(QString& input, int& pos) const {
  QString kept, left;
  kept.reserve(input.size());
  int newPos = pos;
  for (int i = 0; i < input.size(); ++i) {
    if (IsUnitCharacter(input[i], mDiskName)) {
      kept.append(input[i]);
    } else {
      left.append(input[i]);
      if (i < pos) --newPos;
    }
  }
  input = kept;
  pos = std::max(0, std::min<int>(newPos, static_cast<int>(input.size())));
  if (auto* edit = qobject_cast<QLineEdit*>(parent())) {
    if (!left.isEmpty() && !edit->property(kSettingName).toBool()) ShowHint(edit, LeftOutHint(left, mDiskName));
    // A name typed into a field that asked for one: the question is answered.
    else if (kept != mLast && IsUsable(kept.toStdString()) && HintOf(edit) == kEmptyName) ShowHint(edit, QString());
  }
  mLast = kept;
  return IsUsable(input.toStdString()) ? Acceptable : Intermediate;
}

QString CItemNameValidator::LeftOutHint(const QString& left, bool diskName) {
  QStringList shown;
  bool separatorsOnly = diskName;
  for (const char32_t c : left.toUcs4()) {
    if (c != U'/' && c != U'\\') separatorsOnly = false;
    // Tabs, line breaks and other invisible characters are not quoted: the quotes would
    // show nothing.
    if (!QChar::isPrint(c) || c == U' ') continue;
    // A right-to-left letter is isolated: otherwise the hint, led by it, would read right to
    // left, with the letters listed backwards and the sentence's stop in front.
    const QChar::Direction dir = QChar::direction(c);
    const bool rightToLeft = dir == QChar::DirR || dir == QChar::DirAL;
    const QString quoted =
        (rightToLeft ? QStringLiteral("\"\u2068%1\u2069\"") : QStringLiteral("\"%1\"")).arg(QString::fromUcs4(&c, 1));
    if (!shown.contains(quoted) && shown.size() < kHintShownChars) shown.append(quoted);
  }
  const QString what = shown.isEmpty() ? QStringLiteral("Characters") : shown.join(QStringLiteral(", "));
  if (separatorsOnly) return what + QStringLiteral(" left out: a disk name holds no / or \\.");
  return what +
         (diskName
              ? QStringLiteral(" left out: a disk name takes only A-Z, a-z, 0-9, spaces and signs other than / and \\.")
              : QStringLiteral(" left out: a name on the unit takes only A-Z, a-z, 0-9, spaces and signs."));
}

void CItemNameValidator::ShowHint(QLineEdit* edit, const QString& text) {
  if (!edit) return;
  QLabel* label = HintLabel(edit);
  if (text.isEmpty() || !edit->isVisible()) {
    if (label) label->hide();
    return;
  }
  if (!label) label = MakeHintLabel(edit);
  label->setText(text);
  label->adjustSize();
  QRect r(edit->mapToGlobal(QPoint(0, edit->height())), label->size());
  if (const QScreen* screen = edit->screen()) {
    const QRect area = screen->availableGeometry();
    if (r.bottom() > area.bottom()) r.moveBottom(edit->mapToGlobal(QPoint(0, 0)).y() - 1);
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.left() < area.left()) r.moveLeft(area.left());
  }
  label->move(r.topLeft());
  label->show();
  if (auto* timer = label->findChild<QTimer*>(QStringLiteral("hintTimer"))) timer->start(kHintMs);
}

QString CItemNameValidator::HintOf(const QLineEdit* edit) {
  const QLabel* label = HintLabel(edit);
  return label && label->isVisible() ? label->text() : QString();
}

bool CItemNameValidator::HoldUnusableName(QObject* editor, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (!edit || !event || event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  if (!dynamic_cast<const CItemNameValidator*>(edit->validator())) return false;
  if (IsUsable(edit->text().toStdString())) return false;
  ShowHint(edit, kEmptyName);
  return true;
}

void CItemNameValidator::SayWhyOnEnter(QLineEdit* edit) {
  if (edit) new EnterWatcher(edit);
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
  // What the program puts in is not what the user typed: nothing to say about it.
  edit->setProperty(kSettingName, true);
  edit->setText(name);
  edit->setProperty(kSettingName, false);
}

void CItemNameValidator::ApplyFor(QLineEdit* edit, CNode* node) {
  if (!node) return;
  const e_VelmoNodeType type = node->GetNodeType();
  Apply(edit, node->GetMaxNameLength(), type == eNodeExtDrive || type == eNodeExtFile || type == eNodeExtFolder);
}

bool CItemNameValidator::IsUsable(const std::string& name) { return COSConnect::IsValidName(name) != 0; }
