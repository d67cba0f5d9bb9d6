/*
 * Shows a chart made by one callback under an accessible name given by another, and calls both
 * again when the language changes.
 */
#include "ChallengeView.h"

#include <QEvent>

// The base is initialised first, so Draw is called before it is moved from.
TChallengeView::TChallengeView(std::function<QChart*()> Draw, std::function<QString()> Name, QWidget* Parent)
    : QChartView(Draw(), Parent), FDraw(std::move(Draw)), FName(std::move(Name))
{
    setAccessibleName(FName());
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::NoFocus);
}

void TChallengeView::changeEvent(QEvent* Event)
{
    if (Event->type() == QEvent::LanguageChange) {
        // The view lets go of the chart it replaces.
        QChart* old = chart();
        setChart(FDraw());
        delete old;
        setAccessibleName(FName());
    }
    QChartView::changeEvent(Event);
}
