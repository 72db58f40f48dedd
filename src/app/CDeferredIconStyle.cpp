#include "app/CDeferredIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QStyleOption>
#include <memory>
#include <optional>

namespace {

// Stands for one of the underlying style's icons and fetches it on first use. Copies share the
// fetched icon.
class DeferredIconEngine final : public QIconEngine {
 public:
  DeferredIconEngine(QStyle* style, QStyle::StandardPixmap which, const QStyleOption* option, const QWidget* widget)
      : mShared(std::make_shared<Shared>(Shared{style,
                                                which,
                                                option ? std::optional<QStyleOption>(*option) : std::nullopt,
                                                const_cast<QWidget*>(widget),
                                                {},
                                                false})) {}

  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return pixmap(size, mode, state).size();
  }
  // The size asked for is already in device pixels: the real icon is asked at a ratio of 1 so
  // that it does not scale a second time.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // Asked while laying out the bars: answering it must not fetch the pictures.
  bool isNull() override { return mShared->fetched && mShared->icon.isNull(); }
  QString key() const override { return QStringLiteral("velmo-deferred-style-icon"); }
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  struct Shared {
    QPointer<QStyle> style;
    QStyle::StandardPixmap which;
    std::optional<QStyleOption> option;
    QPointer<QWidget> widget;  // the style only reads it
    QIcon icon;
    bool fetched;
  };

  const QIcon& Icon() {
    Shared& s = *mShared;
    if (!s.fetched) {
      s.fetched = true;
      if (s.style) s.icon = s.style->standardIcon(s.which, s.option ? &*s.option : nullptr, s.widget.data());
    }
    return s.icon;
  }

  std::shared_ptr<Shared> mShared;
};

}  // namespace

CDeferredIconStyle::CDeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon CDeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
  // The request can wait when its option is kept whole by a copy: a plain one, as the bars
  // pass (the style reads its direction only).
  const bool plain = !option || option->type == QStyleOption::SO_Default;
  if (plain && (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton))
    return QIcon(new DeferredIconEngine(baseStyle(), which, option, widget));
  return QProxyStyle::standardIcon(which, option, widget);
}

void CDeferredIconStyle::Install() {
  QStyle* current = QApplication::style();
  if (!current || dynamic_cast<CDeferredIconStyle*>(current)) return;
  // The proxy takes the current style over: setting it does not delete that one.
  QApplication::setStyle(new CDeferredIconStyle(current));
}
