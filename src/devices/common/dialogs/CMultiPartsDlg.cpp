/*
 * Turns the keygroup count dialog into one for parts; the range check and mCount are inherited
 * unchanged.
 */
#include "devices/common/dialogs/CMultiPartsDlg.h"

#include <QLabel>

namespace VELMO_NS {

CMultiPartsDlg::CMultiPartsDlg(unsigned short maximum, QWidget* parent) : CKeygroupCountDlg(maximum, parent) {
  setWindowTitle(QStringLiteral("Multi Parts"));
  mpLabel->setText(QStringLiteral("No. Parts :"));
}

CMultiPartsDlg::~CMultiPartsDlg() = default;

}  // namespace VELMO_NS
