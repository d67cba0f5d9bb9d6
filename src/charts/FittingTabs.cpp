#include "FittingTabs.h"

#include "ChartFit.h"

#include <QFontMetricsF>
#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace {

QString Shown(QString Caption) { return Caption.remove('&'); }

// The room a tab leaves on each side of its caption, at the least.
constexpr int LeastPadding = 6;

// A tab bar whose tabs may give up some of the room the style leaves around their captions.
class TFittingTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

    // How much of its padding each tab gives up, at most.
    int MostTrim() const
    {
        int most = 0;
        for (int i = 0; i < count(); ++i) {
            const int padding = QTabBar::tabSizeHint(i).width() - fontMetrics().horizontalAdvance(Shown(tabText(i)));
            most = i == 0 ? padding : std::min(most, padding);
        }
        return std::max(0, most - 2 * LeastPadding);
    }

    void SetTrim(int Trim)
    {
        if (Trim == FTrim)
            return;
        FTrim = Trim;
        setElideMode(Qt::ElideNone);   // makes the bar measure its tabs again
    }

    // As narrow as the captions are in the least font with the least padding: the window
    // may be made that narrow, and the captions then shrink to fit it.
    QSize minimumSizeHint() const override
    {
        QFont least = font();
        least.setPointSizeF(parentWidget()->font().pointSizeF() * ChartFit::LeastShare());
        const QFontMetricsF now(font()), small(least);
        double width = 0;
        for (int i = 0; i < count(); ++i)
            width += tabSizeHint(i).width() + FTrim - MostTrim() - now.horizontalAdvance(Shown(tabText(i))) +
                     small.horizontalAdvance(Shown(tabText(i)));
        return {static_cast<int>(std::ceil(width)), QTabBar::minimumSizeHint().height()};
    }

protected:
    QSize tabSizeHint(int Index) const override { return QTabBar::tabSizeHint(Index) - QSize(FTrim, 0); }

private:
    int FTrim = 0;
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

// The largest font in which the captions fit, and in it the most padding they leave room for.
void TFittingTabs::Fit()
{
    auto* bar = static_cast<TFittingTabBar*>(tabBar());
    QFont font = this->font();
    const double full = font.pointSizeF();
    for (double size = full;; size -= 0.25) {
        font.setPointSizeF(size);
        bar->setFont(font);
        bar->SetTrim(0);
        const int most = bar->MostTrim();
        for (int trim = 0; trim <= most; trim += 2) {
            bar->SetTrim(trim);
            if (bar->sizeHint().width() <= width())
                return;
        }
        if (size <= full * ChartFit::LeastShare())
            return;
    }
}
