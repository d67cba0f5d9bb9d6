#pragma once
// A chart read as its view draws it, from the chart's scene rather than from pixels: the
// texts that stand whole and in sight (the title, the axes' titles and labels, the legend's
// names) against what each part of the chart means to show, and the marker drawn on top at
// a point; and the captions of the tabs that hold charts.
#include <QAbstractGraphicsShapeItem>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineF>
#include <QLegend>
#include <QLegendMarker>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QValueAxis>
#include <QXYSeries>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace ChartTexts {

// The labels of a value axis whose ticks stand at whole multiples of its interval from its
// anchor, as the chart writes them: each tick's value in the axis's label format.
inline QStringList TickTexts(const QValueAxis* Axis)
{
    QStringList texts;
    EXPECT_EQ(Axis->tickType(), QValueAxis::TicksDynamic);
    const double step = Axis->tickInterval();
    const QByteArray format = Axis->labelFormat().toLatin1();
    for (double k = std::ceil((Axis->min() - Axis->tickAnchor()) / step - 1e-9);
         Axis->tickAnchor() + k * step <= Axis->max() + 1e-9; ++k) {
        const double value = Axis->tickAnchor() + k * step;
        texts << (format.contains('d') ? QString::asprintf(format.constData(), static_cast<int>(std::lround(value)))
                                       : QString::asprintf(format.constData(), value));
    }
    return texts;
}

// The moments of a date axis's ticks, evenly spaced from its start to its end.
inline std::vector<QDateTime> DateTicks(const QDateTimeAxis* Axis)
{
    std::vector<QDateTime> ticks;
    const qint64 from = Axis->min().toMSecsSinceEpoch(), to = Axis->max().toMSecsSinceEpoch();
    for (int i = 0; i < Axis->tickCount(); ++i)
        ticks.push_back(QDateTime::fromMSecsSinceEpoch(from + (to - from) * i / (Axis->tickCount() - 1)));
    return ticks;
}

// A label's lines as the chart shows them (its labels are HTML: <br> breaks a line).
inline QString Lines(QString Text) { return Text.replace("<br>", "\n"); }

// What an axis means to show under or beside its ticks.
inline QStringList AxisLabels(QAbstractAxis* Axis)
{
    QStringList labels;
    if (auto* categories = qobject_cast<QCategoryAxis*>(Axis))
        labels = categories->categoriesLabels();
    else if (auto* values = qobject_cast<QValueAxis*>(Axis))
        labels = TickTexts(values);
    else if (auto* bars = qobject_cast<QBarCategoryAxis*>(Axis))
        labels = bars->categories();
    else if (auto* dates = qobject_cast<QDateTimeAxis*>(Axis))
        for (const QDateTime& tick : DateTicks(dates))
            labels << tick.toString(dates->format());
    for (QString& label : labels)
        label = Lines(label);
    return labels;
}

// Lets a chart settle: the layouts it asks for and the fits it queues after each run until
// they stop changing anything (a few rounds of the event loop; none waits for time).
inline void Settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

// The texts drawn whole in View: visible, in no more lines than the text has (a width too
// small for it would break it further), and inside the view. Line breaks read as "\n".
inline QStringList ShownTexts(QChartView* View)
{
    QStringList shown;
    const QRectF sight = QRectF(View->viewport()->rect()).adjusted(-1, -1, 1, 1);
    for (QGraphicsItem* item : View->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible())
            continue;
        QString plain = text->toPlainText();
        plain.replace(QChar::LineSeparator, '\n').replace(QChar::ParagraphSeparator, '\n');
        if (plain.isEmpty() || text->document()->lineCount() > plain.count('\n') + 1)
            continue;
        if (sight.contains(View->mapFromScene(text->sceneBoundingRect()).boundingRect()))
            shown << plain;
    }
    return shown;
}

// The texts View's chart means to show, in order: its title, each visible axis's title and
// labels, the names in its legend.
inline QStringList WantedTexts(QChartView* View)
{
    QChart* chart = View->chart();
    QStringList wanted;
    if (!chart->title().isEmpty())
        wanted << chart->title();
    for (QAbstractAxis* axis : chart->axes()) {
        if (!axis->isVisible())
            continue;
        if (axis->isTitleVisible() && !axis->titleText().isEmpty())
            wanted << axis->titleText();
        if (axis->labelsVisible())
            wanted << AxisLabels(axis);
    }
    if (chart->legend()->isVisible())
        for (QLegendMarker* marker : chart->legend()->markers())
            if (marker->isVisible())
                wanted << marker->label();
    return wanted;
}

// View's chart's title (if any), its visible axes' titles and the visible names in its
// legend, in that order, joined.
inline std::string Parts(QChartView* View)
{
    QChart* chart = View->chart();
    QStringList parts;
    if (!chart->title().isEmpty())
        parts << chart->title();
    for (QAbstractAxis* axis : chart->axes())
        if (axis->isVisible() && !axis->titleText().isEmpty())
            parts << axis->titleText();
    if (chart->legend()->isVisible())
        for (QLegendMarker* marker : chart->legend()->markers())
            if (marker->isVisible())
                parts << marker->label();
    return parts.join(" | ").toStdString();
}

// Every text View's chart means to show that is not drawn whole and in sight, one after
// another ("" when none). Each wanted text takes a shown one of its own, so that a label
// shown once does not stand for two.
inline std::string MissingTexts(QChartView* View)
{
    const QStringList wanted = WantedTexts(View);
    QStringList shown = ShownTexts(View), missing;
    for (const QString& text : wanted)
        if (!shown.removeOne(text))
            missing << text;
    return missing.join(" | ").toStdString();
}

// Whether Text holds a character of Japanese writing: kana, kanji, or the ideographic space,
// punctuation and full-width forms ("、", "（", "：") that Japanese texts use.
inline bool HasJapanese(const QString& Text)
{
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) ||
            (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// Every text of View's chart: what it means to show (WantedTexts), the titles of hidden axes
// too, every name of its legend and series, shown or not, and every text its scene holds.
inline QStringList EveryText(QChartView* View)
{
    QStringList texts = WantedTexts(View);
    for (QAbstractAxis* axis : View->chart()->axes())
        texts << axis->titleText();
    for (QLegendMarker* marker : View->chart()->legend()->markers())
        texts << marker->label();
    for (QAbstractSeries* series : View->chart()->series())
        texts << series->name();
    for (QGraphicsItem* item : View->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            texts << text->toPlainText();
    return texts;
}

// The texts of Texts that hold Japanese, joined ("" when none).
inline std::string JapaneseIn(const QStringList& Texts)
{
    QStringList found;
    for (const QString& text : Texts)
        if (HasJapanese(text))
            found << text;
    return found.join(" | ").toStdString();
}

// Where a series draws a point, in the view's scene.
inline QPointF Place(QXYSeries* Series, const QPointF& Point)
{
    QChart* chart = Series->chart();
    return chart->mapToScene(chart->mapToPosition(Point, Series));
}

// The marker drawn on top at a place of the scene: the topmost shape item there no larger
// than a marker (the plot area and the chart's background are shape items too).
inline QAbstractGraphicsShapeItem* TopMarker(QChartView* View, const QPointF& At)
{
    for (QGraphicsItem* item : View->scene()->items(At, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        auto* shape = dynamic_cast<QAbstractGraphicsShapeItem*>(item);
        if (shape && shape->isVisible() && shape->boundingRect().width() < 40 && shape->boundingRect().height() < 40)
            return shape;
    }
    return nullptr;
}

// Where the marker of a point stands in the scene's stacking, 0 on top; -1 when no marker
// of Size is drawn there.
inline int StackPlace(QChartView* View, QXYSeries* Series, const QPointF& Point, double Size)
{
    const QPointF at = Place(Series, Point);
    const QList<QGraphicsItem*> all = View->scene()->items(Qt::DescendingOrder);
    for (qsizetype i = 0; i < all.size(); ++i) {
        auto* shape = dynamic_cast<QAbstractGraphicsShapeItem*>(all[i]);
        if (shape && shape->isVisible() && QLineF(shape->sceneBoundingRect().center(), at).length() < 1.5 &&
            std::abs(std::max(shape->boundingRect().width(), shape->boundingRect().height()) - shape->pen().widthF() - Size) < 1.5)
            return static_cast<int>(i);
    }
    return -1;
}

// A marker's size as drawn: the larger side of its outline without the pen around it.
inline double MarkerSize(const QAbstractGraphicsShapeItem* Marker)
{
    const QRectF outline = Marker->boundingRect();
    return std::max(outline.width(), outline.height()) - Marker->pen().widthF();
}

// The tabs of a window of charts: each caption whole in the room its tab's style gives it
// for the caption, every tab inside the bar and the bar inside its widget, and no scroll
// arrows.
inline void ExpectCaptionsWhole(QTabWidget* Tabs)
{
    QTabBar* bar = Tabs->tabBar();
    EXPECT_TRUE(Tabs->rect().contains(bar->geometry())) << bar->geometry().width() << " in " << Tabs->width();
    for (int i = 0; i < bar->count(); ++i) {
        QStyleOptionTab option;
        option.initFrom(bar);
        option.shape = bar->shape();
        option.rect = bar->tabRect(i);
        option.text = bar->tabText(i);
        if (i == bar->currentIndex())
            option.state |= QStyle::State_Selected;
        const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
        const QString caption = option.text;
        EXPECT_TRUE(bar->rect().contains(option.rect)) << caption.toStdString() << " ends at " << option.rect.right();
        EXPECT_LE(bar->fontMetrics().size(Qt::TextShowMnemonic, caption).width(), room.width()) << caption.toStdString();
    }
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible());
}

} // namespace ChartTexts
