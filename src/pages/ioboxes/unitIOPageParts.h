#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "unitIOVocabulary.h"

class QListWidget;
class QTableWidget;
class QWidget;
class TWindowTranslation;

// What the three I/O pages and their two dialogs share: the grid of inputs or events, the check lists
// of terminals, triggers and relays, and the texts a description is built from.
namespace IOPageParts {

// A grid with a header row and `rows` rows of number, active mark and description; nothing in it is
// edited in place, a click opens the record's dialog.
void SetupGrid(QTableWidget* grid, int rows);
// Shows one record's row: column 1 the number, with " *" while it has changes not written.
void ShowGridRow(QTableWidget* grid, int row, int number, bool marked, bool active,
                 const QString& description);
// The number and active columns at least as wide as the page asks for and as their headers need.
void FitGridColumns(QTableWidget* grid, int numberWidth, int activeWidth);

// A check list with one item per text, none checked.
QListWidget* MakeCheckList(QWidget* parent, const char* name, const QStringList& items);
// Checks the items whose bits (`bits`, one per item) are set in `mask`, without a change notice.
void ShowMask(QListWidget* list, const QList<int>& bits, int mask);
// `mask` with the item's bit set or cleared as the item is checked.
int MaskWithItem(QListWidget* list, const QList<int>& bits, int row, int mask);
// Keeps `mask` in step with the user's ticks in `list`, whose items stand for the bits `bits` gives at
// the time of the tick. `mask` must live as long as the list.
void TrackMask(QListWidget* list, std::function<QList<int>()> bits, int& mask);
void TrackMask(QListWidget* list, const QList<int>& bits, int& mask);
// The bits of the numbers 1..count: 1, 2, 4, ...
QList<int> NumberBits(int first, int count);
// "1" .. "count", from `first`.
QStringList Numbers(int first, int count);

// The page's texts of an input's or an event's description, in the window's language, with the protocol's
// texts.
IOVocabulary::TDescriptionTexts DescriptionTexts(const TWindowTranslation& translation, bool event);
// The text of a protocol key (source type, trigger) in the program's language.
QString ProtocolText(const QString& key);

}  // namespace IOPageParts
