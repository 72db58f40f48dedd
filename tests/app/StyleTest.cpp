// The application's style fetches the overflow buttons' pictures when they are first used,
// and they are then exactly the underlying style's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCommonStyle>
#include <QImage>
#include <QPointer>
#include <QStyleOption>

#include "app/CDeferredIconStyle.h"

namespace {

// Counts what the wrapped style is asked for.
class CountingStyle : public QCommonStyle {
 public:
  mutable int requests = 0;
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    ++requests;
    return QCommonStyle::standardIcon(which, option, widget);
  }
};

TEST(DeferredIconStyle, OverflowPicturesAreFetchedOnFirstUseAndMatchTheStyle) {
  auto* base = new CountingStyle;  // owned by the proxy
  CDeferredIconStyle style(base);
  QCommonStyle plain;
  QStyleOption option;
  struct Case {
    QStyle::StandardPixmap which;
    const QStyleOption* option;
  };
  for (const Case& c : {Case{QStyle::SP_ToolBarHorizontalExtensionButton, nullptr},
                        Case{QStyle::SP_ToolBarVerticalExtensionButton, &option}}) {
    base->requests = 0;
    const QIcon icon = style.standardIcon(c.which, c.option);
    EXPECT_FALSE(icon.isNull()) << c.which;
    EXPECT_EQ(base->requests, 0) << c.which;
    const QIcon real = plain.standardIcon(c.which, c.option);
    ASSERT_FALSE(real.availableSizes().isEmpty());
    EXPECT_EQ(icon.availableSizes(), real.availableSizes()) << c.which;
    for (const QSize& size : real.availableSizes() + QList<QSize>{QSize(24, 24)}) {
      EXPECT_EQ(icon.actualSize(size), real.actualSize(size)) << c.which;
      EXPECT_EQ(icon.pixmap(size).toImage(), real.pixmap(size).toImage()) << c.which;
    }
    EXPECT_EQ(base->requests, 1) << c.which;
  }
}

TEST(DeferredIconStyle, OtherRequestsGoStraightThrough) {
  auto* base = new CountingStyle;
  CDeferredIconStyle style(base);
  style.standardIcon(QStyle::SP_DialogOkButton);
  EXPECT_EQ(base->requests, 1);
  // An option of a kind a copy would cut down is not kept for later.
  QStyleOptionButton button;
  style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &button);
  EXPECT_EQ(base->requests, 2);
}

TEST(DeferredIconStyle, InstallWrapsTheApplicationsStyleOnce) {
  // Another test of this process may have installed it already: then it stays as it is.
  auto* installed = dynamic_cast<CDeferredIconStyle*>(QApplication::style());
  QPointer<QStyle> before = installed ? installed->baseStyle() : QApplication::style();
  ASSERT_TRUE(before);
  CDeferredIconStyle::Install();
  auto* proxy = dynamic_cast<CDeferredIconStyle*>(QApplication::style());
  ASSERT_TRUE(proxy);
  if (installed) EXPECT_EQ(proxy, installed);
  EXPECT_TRUE(before) << "the wrapped style must live on";
  EXPECT_EQ(proxy->baseStyle(), before.data());
  CDeferredIconStyle::Install();
  EXPECT_EQ(QApplication::style(), proxy);
}

}  // namespace
