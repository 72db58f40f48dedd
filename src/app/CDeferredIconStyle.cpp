#include "app/CDeferredIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QMainWindow>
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

void CDeferredIconStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
  const auto* bar = element == CE_ToolBar ? qstyleoption_cast<const QStyleOptionToolBar*>(option) : nullptr;
  // A main window's bar alone in the top area (the one bar this program has): a band shading
  // down to the window's colour, a light line over it and a dark and a light line under it.
  // (The style's name is asked only for a bar: every other element drawn comes through here.)
  if (!bar || !painter || !widget || !qobject_cast<const QMainWindow*>(widget->parentWidget()) ||
      !(bar->state & State_Horizontal) || bar->toolBarArea != Qt::TopToolBarArea ||
      (bar->positionOfLine != QStyleOptionToolBar::OnlyOne && bar->positionOfLine != QStyleOptionToolBar::End) ||
      !baseStyle() || baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  const QRect r = bar->rect;
  const QColor window = bar->palette.window().color();
  QLinearGradient band(r.topLeft(), r.bottomLeft());
  band.setColorAt(0, window.lighter(104));
  band.setColorAt(1, window);
  painter->fillRect(r, band);
  const QColor light(255, 255, 255, 90);
  const QColor dark(0, 0, 0, 60);
  painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), light);
  painter->fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 1), dark);
  painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), light);
}

void CDeferredIconStyle::Install() {
  QStyle* current = QApplication::style();
  if (!current || dynamic_cast<CDeferredIconStyle*>(current)) return;
  // The proxy takes the current style over: setting it does not delete that one.
  QApplication::setStyle(new CDeferredIconStyle(current));
}
