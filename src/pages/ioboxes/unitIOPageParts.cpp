/*
 * Provides the pieces that the I/O pages and dialogs build from: a read-only three-column grid of
 * records, check lists whose ticks are kept in step with a bit mask, and the texts a description
 * is composed of. SetupGrid prepares a grid and fills every row blank through ShowGridRow.
 * ShowGridRow then replaces a row's cells and refits the row's height only when its description
 * text changed. Check lists pair each item with one bit from a list of bits. ShowMask writes a
 * mask into the ticks without firing change signals, and TrackMask writes the user's ticks back
 * into a caller-owned int through MaskWithItem.
 */
#include "unitIOPageParts.h"

#include <QHeaderView>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>

#include "FormTamoServiceprotoLanguage.h"
#include "unitWindowTranslation.h"

namespace IOPageParts {
namespace {
constexpr int kColumns = 3;
constexpr int kRowHeight = 24;

// Items are created on first use and reused after that, so later calls only change their text or
// check state.
QTableWidgetItem* Cell(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        // Shown, never edited in place nor toggled: the dialog edits the record.
        item->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row, column, item);
    }
    return item;
}
}  // namespace

void SetupGrid(QTableWidget* grid, int rows) {
    grid->setColumnCount(kColumns);
    grid->setRowCount(rows);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(true);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->verticalHeader()->setVisible(false);
    // A description runs over several lines; a row is never lower than the page's row height.
    grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
    // Each row is fitted when its text changes, and all when the description column changes its
    // width: fitting every row on every change made a read of 64 events lay out 64 x 64 rows.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Only a width change of the description column can change the rows' heights, so the other
    // columns' resizes are ignored.
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, grid,
                     [grid](int column, int, int) {
                         if (column == kColumns - 1)
                             grid->resizeRowsToContents();
                     });
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionResizeMode(kColumns - 1, QHeaderView::Stretch);
    // Rows are numbered from 1 while grid rows count from 0.
    for (int row = 0; row < rows; ++row) ShowGridRow(grid, row, row + 1, false, false, QString());
}

void ShowGridRow(QTableWidget* grid, int row, int number, bool marked, bool active,
                 const QString& description) {
    Cell(grid, row, 0)->setText(QString::number(number) + (marked ? QStringLiteral(" *") : QString()));
    QTableWidgetItem* activeCell = Cell(grid, row, 1);
    // The tick only shows whether the record is active; the item is not user-checkable, so a click
    // does not change it.
    activeCell->setCheckState(active ? Qt::Checked : Qt::Unchecked);
    QTableWidgetItem* descriptionCell = Cell(grid, row, 2);
    // Skipping an unchanged description avoids a row refit, so a row whose text did not change
    // costs no layout.
    if (descriptionCell->text() != description) {
        descriptionCell->setText(description);
        grid->resizeRowToContents(row);
    }
}

void FitGridColumns(QTableWidget* grid, int numberWidth, int activeWidth) {
    QHeaderView* header = grid->horizontalHeader();
    // For example, with a requested width of 52 and a header that needs 60, the number column
    // becomes 60 pixels wide.
    grid->setColumnWidth(0, std::max(numberWidth, header->sectionSizeHint(0)));
    grid->setColumnWidth(1, std::max(activeWidth, header->sectionSizeHint(1)));
}

QListWidget* MakeCheckList(QWidget* parent, const char* name, const QStringList& items) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        // Items can be ticked but not selected, so the list's selection never changes.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

void ShowMask(QListWidget* list, const QList<int>& bits, int mask) {
    // Blocking signals keeps TrackMask's handler from running, so showing a mask does not write it
    // back. Items beyond the length of `bits` keep their ticks.
    const QSignalBlocker blocker(list);
    for (int row = 0; row < list->count() && row < bits.size(); ++row)
        list->item(row)->setCheckState((mask & bits.at(row)) ? Qt::Checked : Qt::Unchecked);
}

int MaskWithItem(QListWidget* list, const QList<int>& bits, int row, int mask) {
    // An index outside either the bits or the items leaves the mask as it was.
    if (row < 0 || row >= bits.size() || row >= list->count())
        return mask;
    // For example, with mask 5 and row 1 standing for bit 2, a tick gives 7. With mask 5 and row 0
    // standing for bit 1, clearing the tick gives 4.
    return list->item(row)->checkState() == Qt::Checked ? (mask | bits.at(row)) : (mask & ~bits.at(row));
}

void TrackMask(QListWidget* list, std::function<QList<int>()> bits, int& mask) {
    // The list is the connection's context, so the handler goes away with the list. The bits are
    // fetched at each tick, so the same items can stand for different bits as the caller's state
    // changes.
    QObject::connect(list, &QListWidget::itemChanged, list,
                     [list, bits = std::move(bits), &mask](QListWidgetItem* item) {
                         mask = MaskWithItem(list, bits(), list->row(item), mask);
                     });
}

void TrackMask(QListWidget* list, const QList<int>& bits, int& mask) {
    // The fixed list is copied into the callable, so the caller's list need not outlive the
    // connection.
    TrackMask(
        list, [bits] { return bits; }, mask);
}

QList<int> NumberBits(int first, int count) {
    QList<int> bits;
    // Number n gets bit 1 << (n - 1), so NumberBits(1, 4) gives 1, 2, 4, 8 and NumberBits(3, 2)
    // gives 4, 8.
    for (int number = first; number < first + count; ++number) bits << (1 << (number - 1));
    return bits;
}

QStringList Numbers(int first, int count) {
    QStringList numbers;
    // For example, Numbers(1, 3) gives "1", "2", "3".
    for (int number = first; number < first + count; ++number) numbers << QString::number(number);
    return numbers;
}

IOVocabulary::TDescriptionTexts DescriptionTexts(const TWindowTranslation& translation, bool event) {
    IOVocabulary::TDescriptionTexts texts;
    // Protocol keys are looked up in the program-wide language through ProtocolText, while the
    // other texts come from this window's translation table.
    texts.Protocol = &ProtocolText;
    texts.ClickHere = translation.Text(QStringLiteral("Klicken Sie hier..."));
    texts.TerminalNo = translation.Text(QStringLiteral("Tank/Messwertgeberanschluss Nr."));
    texts.OutputBoxNo = translation.Text(QStringLiteral("TAMO-Output Baugruppe Nr."));
    texts.Trigger = translation.Text(QStringLiteral("Trigger"));
    texts.None = translation.Text(QStringLiteral("-keine-"));
    texts.Error = translation.Text(QStringLiteral("ERROR"));
    // Each page's table holds the texts of its own records only.
    if (event) {
        texts.Relays = translation.Text(QStringLiteral("Ausgänge"));
    } else {
        texts.InputOpen = translation.Text(QStringLiteral("Alarm/Aktiv bei offenem Eingang"));
        texts.InputClosed = translation.Text(QStringLiteral("Alarm/Aktiv bei geschlossenem Eingang"));
    }
    return texts;
}

QString ProtocolText(const QString& key) {
    return TfrmTamoServiceprotoLanguage::Instance().Text(key);
}

}  // namespace IOPageParts
