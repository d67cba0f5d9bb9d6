#include "FittingTabs.h"

#include "ChartFit.h"

#include <QFontMetricsF>

#include <cmath>
#include <QTabBar>

namespace {

QString Shown(QString Caption) { return Caption.remove('&'); }

class TFittingTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

    // As narrow as the captions are in the least font: the window may be made that narrow,
    // and the captions then shrink to fit it.
    QSize minimumSizeHint() const override
    {
        QFont least = font();
        least.setPointSizeF(parentWidget()->font().pointSizeF() * ChartFit::LeastShare);
        const QFontMetricsF now(font()), small(least);
        double width = 0;
        for (int i = 0; i < count(); ++i)
            width += tabSizeHint(i).width() - now.horizontalAdvance(Shown(tabText(i))) +
                     small.horizontalAdvance(Shown(tabText(i)));
        return {static_cast<int>(std::ceil(width)), QTabBar::minimumSizeHint().height()};
    }
};

} // namespace

TFittingTabs::TFittingTabs(QWidget* Parent) : QTabWidget(Parent)
{
    setTabBar(new TFittingTabBar(this));
    tabBar()->setUsesScrollButtons(false);
    tabBar()->setElideMode(Qt::ElideNone);
    tabBar()->setExpanding(false);
}

void TFittingTabs::resizeEvent(QResizeEvent* Event)
{
    Fit();
    QTabWidget::resizeEvent(Event);
}

void TFittingTabs::Fit()
{
    QFont font = this->font();
    const double full = font.pointSizeF();
    for (double size = full;; size -= 0.25) {
        font.setPointSizeF(size);
        tabBar()->setFont(font);
        if (tabBar()->sizeHint().width() <= width() || size <= full * ChartFit::LeastShare)
            return;
    }
}
