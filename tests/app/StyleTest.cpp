// The application's style fetches the overflow buttons' pictures when they are first used,
// and they are then exactly the underlying style's.
#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QApplication>
#include <QCommonStyle>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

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

// The main window's toolbar, drawn by the application's style over the toolkit's "fusion"
// style, comes out as that style draws it, pixel for pixel: on a window of its own colours, in
// each height a bar can take.
TEST(DeferredIconStyle, TheMainWindowsToolbarLooksAsTheUnderlyingStyleDrawsIt) {
  auto render = [](QStyle* style, int height, const QPalette& palette) {
    QMainWindow window;
    window.setStyle(style);
    window.setPalette(palette);
    auto* bar = new QToolBar(QStringLiteral("Toolbar"), &window);
    bar->setStyle(style);
    bar->setMovable(false);
    bar->addAction(QStringLiteral("Up"));
    bar->setFixedHeight(height);
    window.addToolBar(Qt::TopToolBarArea, bar);
    window.resize(240, 120);
    window.ensurePolished();
    bar->resize(240, height);
    return bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
  ASSERT_TRUE(fusion);
  CDeferredIconStyle ours(QStyleFactory::create(QStringLiteral("fusion")));
  QPalette tinted = fusion->standardPalette();
  tinted.setColor(QPalette::Window, QColor(90, 120, 160));
  for (const QPalette& palette : {fusion->standardPalette(), tinted}) {
    for (int height : {3, 12, 29, 40}) {
      const QImage want = render(fusion.get(), height, palette);
      const QImage got = render(&ours, height, palette);
      ASSERT_EQ(got.size(), want.size()) << height;
      EXPECT_EQ(got, want) << "height " << height << ", window " << palette.window().color().name().toStdString();
    }
  }
}

TEST(DeferredIconStyle, InstallWrapsTheApplicationsStyleOnce) {
  // Another test of this process may have installed it already: then it stays as it is.
  auto* installed = dynamic_cast<CDeferredIconStyle*>(QApplication::style());
  QPointer<QStyle> before = installed ? installed->baseStyle() : QApplication::style();
  ASSERT_TRUE(before);
  CDeferredIconStyle::Install();
  auto* proxy = dynamic_cast<CDeferredIconStyle*>(QApplication::style());
  ASSERT_TRUE(proxy);
  if (installed) {
    EXPECT_EQ(proxy, installed);
  }
  EXPECT_TRUE(before) << "the wrapped style must live on";
  EXPECT_EQ(proxy->baseStyle(), before.data());
  CDeferredIconStyle::Install();
  EXPECT_EQ(QApplication::style(), proxy);
}

}  // namespace
