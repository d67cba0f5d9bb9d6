#include "FittingTabs.h"

#include "ChartFit.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A caption's width as the tab bar shows it ("(&1)" as "(1)", underlined).
double CaptionWidth(const QFont& Font, const QString& Caption)
{
    return QFontMetricsF(Font).size(Qt::TextShowMnemonic, Caption).width();
}

// A tab bar whose tabs may give up some of the room the style leaves around their captions.
class TFittingTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

    // How much of its width each tab gives up, at most: what its style's room for the
    // caption holds beyond the caption itself (the padding the style keeps around that room
    // stays).
    int MostTrim() const
    {
        int most = std::numeric_limits<int>::max();
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab option;
            initStyleOption(&option, i);
            option.rect = QRect(QPoint(), QTabBar::tabSizeHint(i));
            const QRect room = style()->subElementRect(QStyle::SE_TabBarTabText, &option, this);
            most = std::min(most, room.width() - static_cast<int>(std::ceil(CaptionWidth(font(), option.text))));
        }
        return std::max(0, most);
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
        const int trim = MostTrim();
        double width = 0;
        for (int i = 0; i < count(); ++i)
            width += QTabBar::tabSizeHint(i).width() - trim - CaptionWidth(font(), tabText(i)) +
                     CaptionWidth(least, tabText(i));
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

void TFittingTabs::SetCaptions(const QStringList& Captions)
{
    for (int i = 0; i < count() && i < Captions.size(); ++i)
        setTabText(i, Captions[i]);
    Fit();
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
