/*
 * Describes the string grid and the paint box to assistive tools through Qt's accessibility
 * interfaces. A factory installed once gives the grid a table interface and the paint box a canvas
 * interface; their cells and parts, which are no widgets, get interfaces of their own when first
 * asked for, kept in a registry by number. These hold a position, not content, and read the
 * control at each call. Two announcing functions tell listening tools of a moved focus, a changed
 * cell or a replaced set of parts.
 */
#include "platform/Accessibility.h"

#include "QtBridge.h"
#include "platform/ExtCtrls.h"
#include "platform/Grids.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>

namespace {
// The control that Widget itself stands for (not one of its parents).
TControl* ControlOf(QObject* Object)
{
    auto* widget = qobject_cast<QWidget*>(Object);
    const QVariant v = widget ? widget->property("kvrControl") : QVariant();
    // The property carries a bare void pointer, so it must have been stored as a TControl pointer:
    // a pointer to another base would come back wrong from this cast.
    auto* control = v.isValid() ? static_cast<TControl*>(v.value<void*>()) : nullptr;
    return control && control->Widget() == widget ? control : nullptr;
}

// A rectangle of Widget's own coordinates on the screen, as the tools place things.
QRect OnScreen(const QWidget* Widget, const TRect& R)
{
    // The empty rectangle given here is what makes a grid cell count as invisible in its state.
    if (R.Width() <= 0 || R.Height() <= 0)
        return {};
    return QRect(Widget->mapToGlobal(QPoint(R.Left, R.Top)), QSize(R.Width(), R.Height()));
}

// A cell's text on one line: a heading in two lines reads as one name.
QString OneLine(const String& Text) { return QStr(Text).replace('\n', ' ').simplified(); }

// Parts that are no widget of their own (a grid's cell, a painted button) are kept by Qt's
// registry, which gives each an id; their owner drops them with itself.
class TPartRegistry {
public:
    // Releasing an id also deletes its interface, so the parts are never deleted by hand.
    ~TPartRegistry() { Clear(); }
    // Gives the interface kept under Key, or calls MakeOne and registers the result. Qt is asked
    // for the id each time: if it no longer knows it, a new interface is made and the new id
    // replaces the old one.
    template <class Make>
    QAccessibleInterface* Get(int Key, Make&& MakeOne) const
    {
        if (const auto found = FIds.find(Key); found != FIds.end())
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(found->second))
                return known;
        QAccessibleInterface* made = MakeOne();
        FIds[Key] = QAccessible::registerAccessibleInterface(made);
        return made;
    }
    // Looks without making anything; null means that nobody has asked for this part yet or that Qt
    // has dropped it.
    QAccessibleInterface* Find(int Key) const
    {
        const auto found = FIds.find(Key);
        return found == FIds.end() ? nullptr : QAccessible::accessibleInterface(found->second);
    }
    void Clear()
    {
        for (const auto& [key, id] : FIds)
            QAccessible::deleteAccessibleInterface(id);
        FIds.clear();
    }
    const std::map<int, QAccessible::Id>& Ids() const { return FIds; }

private:
    // Mutable because Qt's child and cell queries are const, yet fill this map on the way.
    mutable std::map<int, QAccessible::Id> FIds;
};

// ---------------------------------------------------------------------------------------
// The string grid: a table whose cells are its children, row by row.

// A part of a widget with no object of its own and no children: a grid's cell, a part of a
// paint box's picture.
class TLeafAccess : public QAccessibleInterface {
public:
    explicit TLeafAccess(QWidget* Widget) : FWidget(Widget) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FWidget ? FWidget->window()->windowHandle() : nullptr; }
    // Asked of Qt rather than stored, so it is the very interface Qt keeps for the widget; the
    // grid's indexOfChild compares addresses and relies on that.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FWidget); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    // Becomes null by itself when the widget is destroyed. The validity checks of the derived
    // classes test it before they touch their bare control pointer.
    QPointer<QWidget> FWidget;
};

class TGridAccess;

// One cell, known by its row and column alone. Because text, place and state are read from the
// grid at each call, a kept cell shows the present content; it turns invalid when the grid shrinks
// below its place and valid again when the grid grows back.
class TGridCellAccess : public TLeafAccess, public QAccessibleTableCellInterface {
public:
    TGridCellAccess(QWidget* Widget, TStringGrid* Grid, int ARow, int ACol)
        : TLeafAccess(Widget), FGrid(Grid), FRow(ARow), FCol(ACol)
    {
    }

    bool isValid() const override { return FWidget && FRow < FGrid->RowCount() && FCol < FGrid->ColCount(); }
    QString text(QAccessible::Text Kind) const override
    {
        return Kind == QAccessible::Name && isValid() ? OneLine(FGrid->ShownCells(FCol, FRow)) : QString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // CellRect counts from inside the grid's border, the widget's coordinates from its outer
        // corner, hence the shift by the border's width. TGridAccess::childAt takes the same width
        // off again.
        TRect r = FGrid->CellRect(FCol, FRow);
        r = {r.Left + TStringGrid::BorderWidth, r.Top + TStringGrid::BorderWidth, r.Right + TStringGrid::BorderWidth,
             r.Bottom + TStringGrid::BorderWidth};
        return OnScreen(FWidget, r);
    }
    QAccessible::Role role() const override
    {
        // Rows are tested first, so a corner cell in both a fixed row and a fixed column is a
        // column header.
        if (FRow < FGrid->FixedRows())
            return QAccessible::ColumnHeader;
        return FCol < FGrid->FixedCols() ? QAccessible::RowHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        // Headings can be neither selected nor focused; the three flags below all hang on this
        // one.
        s.selectable = FRow >= FGrid->FixedRows() && FCol >= FGrid->FixedCols();
        s.selected = s.selectable && isSelected();
        s.focusable = s.selectable;
        s.focused = s.selectable && FWidget->hasFocus() && FGrid->Row() == FRow && FGrid->Col() == FCol;
        s.invisible = rect().isEmpty();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType Kind) override
    {
        // The cast is needed: with two base classes the table cell part lies at another address
        // than the object, and Qt uses the void pointer as it comes.
        return Kind == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override
    {
        if (!isValid() || FRow < FGrid->FixedRows())
            return false;
        // With goRowSelect the whole current row counts as selected, its fixed columns included,
        // though state() still leaves those out. Without it the grid's selection rectangle
        // decides.
        const bool rowSelect = FGrid->Options() & goRowSelect;
        return rowSelect ? FGrid->Row() == FRow : FGrid->Selection().Contains(FCol, FRow);
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return FCol; }
    int rowIndex() const override { return FRow; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return Headers(true); }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return Headers(false); }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Defined below TGridAccess, since it calls that class's cellAt.
    QList<QAccessibleInterface*> Headers(bool OfColumn) const;

    TStringGrid* FGrid;
    int FRow, FCol;
};

// The grid as a table. Qt may reach a cell by child number, by screen point or by row and column;
// all three ways end in cellAt, so the same place gives the same interface.
class TGridAccess : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    TGridAccess(QWidget* Widget, TStringGrid* Grid) : QAccessibleWidget(Widget, QAccessible::Table), FGrid(Grid) {}

    void* interface_cast(QAccessible::InterfaceType Kind) override
    {
        if (Kind == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(Kind);
    }
    int childCount() const override { return FGrid->RowCount() * FGrid->ColCount(); }
    QAccessibleInterface* child(int Index) const override
    {
        if (Index < 0 || Index >= childCount())
            return nullptr;
        // Children are numbered row by row, headings included: with 5 columns, child 13 is row 2,
        // column 3.
        return cellAt(Index / FGrid->ColCount(), Index % FGrid->ColCount());
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        const auto* cell = dynamic_cast<const TGridCellAccess*>(Child);
        // A cell of another grid, or one outside the present size, has no number here; computing
        // one would point at some other cell.
        if (!cell || cell->parent() != this || !const_cast<TGridCellAccess*>(cell)->isValid())
            return -1;
        return cell->rowIndex() * FGrid->ColCount() + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int X, int Y) const override
    {
        // From the screen to the widget, then past the border, as MouseToCell counts from inside
        // it.
        const QPoint p = widget()->mapFromGlobal(QPoint(X, Y)) - QPoint(TStringGrid::BorderWidth, TStringGrid::BorderWidth);
        int col = -1, row = -1;
        return FGrid->MouseToCell(p.x(), p.y(), col, row) ? cellAt(row, col) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        // With nothing but heading rows there is no current cell that could hold the focus.
        return widget()->hasFocus() && FGrid->RowCount() > FGrid->FixedRows() ? cellAt(FGrid->Row(), FGrid->Col()) : nullptr;
    }

    // Makes the cell on first request. The key puts the row above the column: row 2, column 3 is 2
    // * 4096 + 3 = 8195. Column numbers must stay below 4096, or a cell would share its key with
    // one in the next row.
    QAccessibleInterface* cellAt(int ARow, int ACol) const override
    {
        if (ARow < 0 || ACol < 0 || ARow >= FGrid->RowCount() || ACol >= FGrid->ColCount())
            return nullptr;
        // Keyed by place, whatever the number of columns becomes.
        return FCells.Get(ARow * 4096 + ACol, [&] { return new TGridCellAccess(widget(), FGrid, ARow, ACol); });
    }
    // Must use the same key as cellAt. Unlike it, this neither checks the range nor makes a cell.
    QAccessibleInterface* knownCell(int ARow, int ACol) const { return FCells.Find(ARow * 4096 + ACol); }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int ACol) const override
    {
        // The first heading row alone names the column, even when more rows are fixed.
        return FGrid->FixedRows() > 0 ? OneLine(FGrid->ShownCells(ACol, 0)) : QString();
    }
    QString rowDescription(int ARow) const override
    {
        return FGrid->FixedCols() > 0 ? OneLine(FGrid->ShownCells(0, ARow)) : QString();
    }
    int columnCount() const override { return FGrid->ColCount(); }
    int rowCount() const override { return FGrid->RowCount(); }

    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        // Starts past the fixed rows and columns, so headings are never listed. Each cell tested
        // is fetched through cellAt, which makes and keeps those not asked for before.
        for (int r = FGrid->FixedRows(); r < FGrid->RowCount(); ++r)
            for (int c = FGrid->FixedCols(); c < FGrid->ColCount(); ++c)
                if (QAccessibleInterface* cell = cellAt(r, c); cell && cell->tableCellInterface()->isSelected())
                    cells.push_back(cell);
        return cells;
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        // The & binds tighter than the &&, so the option is tested first. There is at most one
        // selected row, the current one; without goRowSelect no row counts as selected, however
        // far the cell selection reaches.
        if (FGrid->Options() & goRowSelect && FGrid->Row() >= FGrid->FixedRows())
            rows.push_back(FGrid->Row());
        return rows;
    }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    QList<int> selectedColumns() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    bool isRowSelected(int ARow) const override { return selectedRows().contains(ARow); }
    bool isColumnSelected(int) const override { return false; }
    // The current cell moves by the player's keys and clicks, where the grid's own query
    // may refuse: the tools read it, they do not move it.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to bring up to date: the cells are kept by place and read the grid afresh.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    TStringGrid* FGrid;
    TPartRegistry FCells;
};

// Collects the fixed cells above this one or to its left. With one fixed row, the cell at row 4,
// column 2 gets the cell at row 0, column 2 as its column heading. The list is empty when the
// widget's interface is not our table or the cell is no longer valid.
QList<QAccessibleInterface*> TGridCellAccess::Headers(bool OfColumn) const
{
    QList<QAccessibleInterface*> headers;
    const auto* table = dynamic_cast<TGridAccess*>(parent());
    if (!table || !isValid())
        return headers;
    const int fixed = OfColumn ? FGrid->FixedRows() : FGrid->FixedCols();
    // A heading is not listed as its own heading, which the comparison with this prevents.
    for (int k = 0; k < fixed; ++k)
        if (QAccessibleInterface* cell = OfColumn ? table->cellAt(k, FCol) : table->cellAt(FRow, k); cell && cell != this)
            headers.push_back(cell);
    return headers;
}

// ---------------------------------------------------------------------------------------
// The paint box: the parts its owner names, in their order.

class TPaintPartAccess : public TLeafAccess, public QAccessibleActionInterface {
public:
    // Holds the part's index, not the part: after the owner changes its list, the same object
    // would describe whatever now stands at that index.
    TPaintPartAccess(QWidget* Widget, TPaintBox* Box, size_t Index) : TLeafAccess(Widget), FBox(Box), FIndex(Index) {}

    bool isValid() const override { return FWidget && FIndex < FBox->AccessibleParts().size(); }
    QString text(QAccessible::Text Kind) const override
    {
        return Kind == QAccessible::Name && isValid() ? QStr(Part().Name.Shown()) : QString();
    }
    QRect rect() const override { return isValid() ? OnScreen(FWidget, Part().Bounds) : QRect(); }
    QAccessible::Role role() const override
    {
        // An index past the end falls back to plain text instead of reaching into the list.
        return isValid() && Part().Role == TAccessibleRole::Button ? QAccessible::Button : QAccessible::StaticText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !isValid() || !FWidget->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType Kind) override
    {
        return Kind == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        // A part without a Press handler offers no action, and doAction refuses it by the same
        // test.
        return isValid() && Part().Press ? QStringList{pressAction()} : QStringList{};
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& Action) override
    {
        if (Action != pressAction() || !isValid() || !Part().Press)
            return;
        // After the tool's call has been answered: a press may wait for the display it starts.
        QTimer::singleShot(0, FWidget, [press = Part().Press] { CallGuarded(press); });
    }

private:
    // Does not check the index: callers must have seen isValid() hold first.
    const TAccessiblePart& Part() const { return FBox->AccessibleParts()[FIndex]; }

    TPaintBox* FBox;
    size_t FIndex;
};

// The paint box as a canvas whose children are its named parts. The number of children is read
// from the box at each call, while the interfaces already made stay until Replace clears them.
class TPaintBoxAccess : public QAccessibleWidget {
public:
    TPaintBoxAccess(QWidget* Widget, TPaintBox* Box) : QAccessibleWidget(Widget, QAccessible::Canvas), FBox(Box) {}

    int childCount() const override { return static_cast<int>(FBox->AccessibleParts().size()); }
    QAccessibleInterface* child(int Index) const override
    {
        if (Index < 0 || Index >= childCount())
            return nullptr;
        return FParts.Get(Index, [&] { return new TPaintPartAccess(widget(), FBox, static_cast<size_t>(Index)); });
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        // Searches the kept interfaces with Find, so asking for a number makes no new ones.
        for (int k = 0; k < childCount(); ++k)
            if (FParts.Find(k) == Child)
                return k;
        return -1;
    }
    QAccessibleInterface* childAt(int X, int Y) const override
    {
        // Where parts overlap, the one named first is taken.
        for (int k = 0; k < childCount(); ++k)
            if (QAccessibleInterface* part = child(k); part->rect().contains(X, Y))
                return part;
        return nullptr;
    }
    // The parts were replaced: the tools hear the old ones go and the new ones come.
    void Replace()
    {
        // Goes over the interfaces made so far, not the old list of parts, which is already gone
        // by now. A part that no tool ever asked for is not reported as leaving.
        for (const auto& [index, id] : FParts.Ids())
            if (QAccessibleInterface* part = QAccessible::accessibleInterface(id)) {
                QAccessibleEvent gone(part, QAccessible::ObjectDestroyed);
                QAccessible::updateAccessibility(&gone);
            }
        // The order matters: the events above need the old interfaces alive, and the loop below
        // must find the registry empty, or child(k) would hand back an old one instead of making a
        // new one.
        FParts.Clear();
        for (int k = 0; k < childCount(); ++k) {
            QAccessibleEvent come(child(k), QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&come);
        }
    }

private:
    TPaintBox* FBox;
    TPartRegistry FParts;
};

QAccessibleInterface* MakeAccess(const QString&, QObject* Object)
{
    // The control's own type decides, not the class name Qt passes. For anything else the null
    // result lets Qt go on to its other factories and its standard widgets.
    TControl* control = ControlOf(Object);
    if (auto* grid = dynamic_cast<TStringGrid*>(control))
        return new TGridAccess(grid->Widget(), grid);
    if (auto* box = dynamic_cast<TPaintBox*>(control))
        return new TPaintBoxAccess(box->Widget(), box);
    return nullptr;
}
} // namespace

void InstallAccessibility()
{
    // A static local is initialised once, so further calls install nothing.
    static const bool installed = [] {
        QAccessible::installFactory(MakeAccess);
        return true;
    }();
    (void)installed;
}

// Reports one of two things about a cell: that it has become the current one (Focus), or that its
// text has changed. The column comes before the row here, while cellAt and knownCell take the row
// first.
void AnnounceGridCell(TStringGrid* Grid, int ACol, int ARow, bool Focus)
{
    // Nothing is made for tools that are not listening.
    if (!QAccessible::isActive() || !Grid->Widget())
        return;
    // Null when Qt's interface for the widget is not ours, as before InstallAccessibility has run.
    auto* table = dynamic_cast<TGridAccess*>(QAccessible::queryAccessibleInterface(Grid->Widget()));
    if (!table)
        return;
    if (Focus) {
        // A current cell that moves in a grid without the input focus is not announced, or the
        // tools would follow it away from the control in use.
        if (!Grid->HasInputFocus())
            return;
        // The focus event needs an interface to refer to, so the cell is made if need be. For a
        // changed text a known cell is enough: a tool that never asked for the cell holds no old
        // name.
        if (QAccessibleInterface* cell = table->cellAt(ARow, ACol)) {
            QAccessibleEvent event(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    } else if (QAccessibleInterface* cell = table->knownCell(ARow, ACol)) {
        QAccessibleEvent event(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// To be called after the box has its new parts, since Replace reads the present list to announce
// the arrivals.
void AnnounceParts(TPaintBox* Box)
{
    if (!QAccessible::isActive() || !Box->Widget())
        return;
    if (auto* access = dynamic_cast<TPaintBoxAccess*>(QAccessible::queryAccessibleInterface(Box->Widget())))
        access->Replace();
}
