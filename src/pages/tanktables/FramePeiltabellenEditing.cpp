// Editing the table and its parameters, the checks before Accept, import and export.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTableView>
#include <algorithm>
#include <cmath>

#include "FramePeiltabellen.h"
#include "unitFileDialogs.h"
#include "unitMessageDialogs.h"
#include "unitNumberEdit.h"
#include "unitPeiltabModel.h"
#include "unitTamoServiceProtokoll.h"
#include "unitTankChartPlot.h"
#include "unitWindowTranslation.h"

namespace {

// Line break used inside the dialog texts.
const QString kLineBreak = QStringLiteral("\r\n");

// Parameters are compared in the tenths they are shown and sent with.
bool SameTenths(double a, double b) {
    // Example: 20.04 and 19.96 both round to 200 tenths, so they count as the same value.
    return std::llround(a * 10) == std::llround(b * 10);
}

bool Touched(const TNumberEdit* edit) {
    // The mark is cleared by ShowParameter whenever a value from the unit is shown.
    return edit->property(TfrmPeiltab::kTouchedProperty).toBool();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The changed mark and the current row

void TfrmPeiltab::SetChanged(bool on) {
    // m_changed decides whether WriteChanges checks the table and whether the write cycle sends it
    // at all.
    m_changed = on;
    m_model->SetChangedMark(on);
}

void TfrmPeiltab::MarkChanged() {
    // After the mark, the controls are updated and the change is reported, so the mark is in place
    // before the report goes out.
    SetChanged(true);
    UpdateControls();
    ReportValueChanged();
}

void TfrmPeiltab::ShowRow(int index) {
    // Example: index 9 in a 5-row table makes row 4 current; an empty table gives -1.
    m_currentRow = m_chart.IsEmpty() ? -1 : std::clamp(index, 0, m_chart.RowCount() - 1);
    if (m_currentRow >= 0) {
        // The grid reports the row back; it is already the current one, so nothing follows.
        const QModelIndex current = m_model->index(m_currentRow, TPeiltabModel::ColumnLevel);
        strngrdPeiltab->selectionModel()->setCurrentIndex(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        strngrdPeiltab->scrollTo(current);
        // The volume edit shows the volume in the page's chosen unit.
        ShowEdits(m_chart.Level(m_currentRow), m_chart.ShownVolume(m_currentRow));
    } else {
        // Without a row, both edits show 0.
        ShowEdits(0, 0);
    }
    m_plot->SetCurrentRow(m_currentRow);
    UpdateIndicator();
    UpdateControls();
}

void TfrmPeiltab::ShowEdits(qint64 level, double volume) {
    pbnedtFuellhoehe->SetValue(double(level));
    pbnedtVolumen->SetValue(volume);
}

void TfrmPeiltab::MoveCurrentRow(int delta, TNumberEdit* edit) {
    if (m_chart.IsEmpty())
        return;
    ShowRow(std::clamp(m_currentRow + delta, 0, m_chart.RowCount() - 1));
    // The edit's text is selected, so typing replaces the new row's value.
    edit->selectAll();
}

bool TfrmPeiltab::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled here; other events go to the base filter.
    if (event->type() != QEvent::KeyPress)
        return TCyclePage::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == strngrdPeiltab) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pbnedtFuellhoehe->setFocus();
            pbnedtFuellhoehe->selectAll();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            // The key is used up even when the button is disabled, so the grid does nothing else
            // with it.
            if (btbtnLoeschen->isEnabled())
                DeleteClicked();
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            if (btbtnInsertClipbrd->isEnabled())
                InsertClipboard();
            return true;
        }
    } else if (watched == pbnedtFuellhoehe || watched == pbnedtVolumen) {
        // Up and Down in the two edits move the current row instead of changing the number.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            MoveCurrentRow(key->key() == Qt::Key_Up ? -1 : 1, static_cast<TNumberEdit*>(watched));
            return true;
        }
    }
    return TCyclePage::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Editing the table

void TfrmPeiltab::InsertClicked() {
    // The same check the button has, for calls that do not come from the button.
    if (!btbtnEinfuegen->isEnabled())
        return;
    const double level = pbnedtFuellhoehe->Value();
    // The level is rounded before the test, so 120.4 counts as 120, a multiple of a 10 pitch.
    if (FixedDistanceTable() && std::llround(level) % TankChart::kRowPitchMm != 0) {
        ShowMessageDialog(TankChartText(QStringLiteral("LevelTobeMultipleOf10mm")) + kLineBreak +
                              TankChartText(QStringLiteral("DistanceNextLevel10mm")),
                          QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    const std::optional<int> row = m_chart.InsertRow(level, pbnedtVolumen->Value());
    // InsertRow may refuse the row; then nothing is marked changed.
    if (!row)
        return;
    ShowRow(*row);
    MarkChanged();
}

void TfrmPeiltab::DeleteClicked() {
    // Taken first: the grid moves its current row on while the row goes.
    const int row = m_currentRow;
    if (row < 0 || !m_chart.RemoveRow(row))
        return;
    // ShowRow clamps, so the following row becomes current, or the new last row when the last one
    // went.
    ShowRow(row);
    MarkChanged();
    strngrdPeiltab->setFocus();
}

void TfrmPeiltab::DeleteAllClicked() {
    // Marked changed, so an empty table can be written to the unit.
    m_chart.Clear();
    ShowRow(-1);
    pbnedtFuellhoehe->setFocus();
    MarkChanged();
}

void TfrmPeiltab::ClearTable() {
    m_chart.Clear();
    // Unlike deleting all rows, this leaves the page unmarked and clears the progress.
    m_skipped = 0;
    SetChanged(false);
    ShowRow(-1);
    ClearProgress();
}

void TfrmPeiltab::VolumeUnitChosen(int unit) {
    if (unit == m_chart.VolumeUnit())
        return;
    // The raw numbers stay: 12345 litres become 1234.5 m³.
    SetVolumeUnit(unit);
    MarkChanged();
}

void TfrmPeiltab::TableTypeChosen(int index) {
    // Combo indices start at 0 and table types at 1: index 0 is type 1.
    const int type = index + 1;
    if (type == m_chart.TableType())
        return;
    SetTableType(type);
    // A new type empties the table.
    m_chart.Clear();
    ShowRow(-1);
    MarkChanged();
}

// ---------------------------------------------------------------------------------------------
// Parameters

// One parameter at a time: while a write runs, the ones not yet written still hold the user's values.
void TfrmPeiltab::ShowParameter(TNumberEdit* edit, double value) {
    edit->SetValue(value);
    edit->setProperty(kTouchedProperty, false);
}

bool TfrmPeiltab::ParametersDiffer() const {
    // An untouched field never counts as differing, whatever it shows.
    const auto differs = [](const TNumberEdit* edit, double reference) {
        return Touched(edit) && !SameTenths(edit->Value(), reference);
    };
    return differs(pbnedtKompTemperatur, m_parameters.RefTemperature) ||
           differs(pbnedtZulFuellgrad, m_parameters.PermFillingRate) ||
           (AtLeast(TankChart::kDeliveryThresholdFirmware) &&
            differs(pbnedtFuellSchwell, m_parameters.DeliveryThreshold));
}

void TfrmPeiltab::ParameterEdited() {
    // No change is reported while a transfer runs or while a field holds an invalid value.
    if (ValuesValid() && !Transferring() && ParametersDiffer())
        ReportValueChanged();
}

double TfrmPeiltab::ParameterToWrite(const TNumberEdit* edit, double reference) {
    // A value the user did not touch goes back as it was read, also one the field cannot show.
    return Touched(edit) ? edit->Value() : reference;
}

// ---------------------------------------------------------------------------------------------
// Reading, copying and writing

void TfrmPeiltab::StartReading() {
    // A plain read ends any copy that was pending.
    m_copying = false;
    if (!Idle()) {
        TCyclePage::StartReading();
        return;
    }
    ClearTable();
    // For other kinds of probe, the table is cleared and the transfer is reported done without a
    // request.
    if (m_kind != ProbeTamoStick) {
        // Only tank probes have tank tables.
        UpdateControls();
        ReportTransferDone();
        return;
    }
    TCyclePage::StartReading();
}

void TfrmPeiltab::CopyFromTank() {
    // A copy needs the source-tank prompt, a protocol and no running transfer.
    if (!AskSourceTank || !Protocol() || Transferring())
        return;
    const std::optional<int> tank = AskSourceTank();
    // Only tanks 1 to kTerminalCount are taken; a cancelled prompt gives nothing.
    if (!tank || *tank < 1 || *tank > kTerminalCount)
        return;
    // FirstStep reads m_copying and m_copyTank to read from the source tank.
    m_copying = true;
    m_copyTank = *tank;
    TCyclePage::StartReading();
}

QString TfrmPeiltab::RefusalBeforeWriting() const {
    const int count = m_chart.RowCount();
    const int most = m_chart.MaxRows();
    if (count != 0 && (count < TTamoServiceProtokoll::kMinTableSize || count > most)) {
        // The size 0 goes first; a count the unit then refuses would leave it without a table.
        return Text("InvalidRowCount").arg(TTamoServiceProtokoll::kMinTableSize).arg(most).arg(count);
    }
    const TTankChartCheck volumes = CheckWritableVolumes(m_chart);
    // An empty message means the table may be written.
    return volumes.Passed ? QString() : volumes.Message;
}

void TfrmPeiltab::WriteChanges() {
    if (!Protocol())
        return;
    if (ValuesValid() && m_changed) {
        // An unchanged table is not written, so it cannot stand in the way of the parameters.
        if (FixedDistanceTable()) {
            const TTankChartCheck check = CheckFixedDistanceTable(m_chart);
            // A finding is shown even when the check passes; only a failed check stops the write.
            if (check.Finding != TTankChartCheck::TFinding::None)
                ShowMessageDialog(check.Message, QMessageBox::Warning, QMessageBox::Ok);
            if (!check.Passed)
                throw ETankChartErrors();
        } else if (!CheckZeroRow(m_chart)) {
            throw ENoZeroInTankTable();
        }
        const QString refusal = RefusalBeforeWriting();
        if (!refusal.isEmpty()) {
            // The refusal is reported and nothing is sent to the unit.
            ReportLocalFailure(refusal);
            return;
        }
    }
    // Only touched fields are cut to their range; untouched ones go back as read, through
    // ParameterToWrite.
    for (TNumberEdit* edit : {pbnedtKompTemperatur, pbnedtZulFuellgrad, pbnedtFuellSchwell}) {
        if (Touched(edit))
            edit->CutToRange();
    }
    TCyclePage::WriteChanges();
}

void TfrmPeiltab::CancelTransfer() {
    if (!Transferring())
        return;
    // The request out stays out: the cycle ends when its answer (or its time-out) arrives.
    m_cancelRequested = true;
    UpdateControls();
}

// ---------------------------------------------------------------------------------------------
// Import

void TfrmPeiltab::ReportImport(const TTankTableImport& import) {
    if (import.Taken > 0) {
        // The current row stays, or becomes the first one when none was current.
        ShowRow(std::max(m_currentRow, 0));
        MarkChanged();
    }
    if (import.Ignored > 0) {
        ShowMessageDialog(QString::number(import.Ignored) + QLatin1Char(' ') +
                              Text("Zeilen wurden wegen Konvertierungsfehlern") + kLineBreak +
                              Text("oder Bereichsüberschreitung ignoriert."),
                          QMessageBox::Warning, QMessageBox::Ok);
    }
}

bool TfrmPeiltab::InsertText(const QString& text, TPointSource source, bool imperial) {
    // Returns false only when the text is not recognized as a tank table.
    if (!IsTankTableText(text)) {
        ShowMessageDialog(Text("NotATankTable"), QMessageBox::Warning, QMessageBox::Ok);
        return false;
    }
    TTankTableTextFormat format;
    format.Source = source;
    format.Imperial = imperial;
    // Imported volumes are read in the chart's present volume unit.
    format.VolumeUnit = m_chart.VolumeUnit();
    ReportImport(ImportTankTableText(m_chart, ReadTankTableText(text, format), source));
    return true;
}

void TfrmPeiltab::InsertClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    InsertText(data->text(), TPointSource::Clipboard, false);
}

void TfrmPeiltab::InsertFile(bool imperial) {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Open;
    // The caption is the button text without its accelerator mark.
    request.Caption = (imperial ? btbtnInsertFileInGal : btbtnInsertFile)->text().remove(QLatin1Char('&'));
    request.Filter = Text("TextFileFilter");
    const QString path = GetFileName(this, request);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessageDialog(Text("Fehler beim Einlesen der Datei."), QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    // Read no more than a table can take: a huge file is refused without being loaded.
    const QByteArray bytes = file.read(TankTableText::kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        ShowMessageDialog(Text("Fehler beim Einlesen der Datei."), QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    // Bytes that cannot be decoded are treated as no tank table.
    const std::optional<QString> text = DecodeTankTableFile(bytes);
    if (!text) {
        ShowMessageDialog(Text("NotATankTable"), QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    InsertText(*text, TPointSource::File, imperial);
}

// ---------------------------------------------------------------------------------------------
// Export

void TfrmPeiltab::CopyToClipboard() {
    QGuiApplication::clipboard()->setText(TankTableClipboardText(m_chart));
}

void TfrmPeiltab::SaveToFile() {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Save;
    request.Caption = btbtnSaveToFile->text().remove(QLatin1Char('&'));
    request.Filter = Text("TextFileFilter");
    request.DefaultSuffix = QStringLiteral("txt");
    const QString path = GetFileName(this, request);
    if (path.isEmpty())
        return;
    // Written whole or not at all: a failed save leaves an older file as it was.
    QSaveFile file(path);
    // Each step runs only if the one before succeeded; a QSaveFile not committed discards what it
    // wrote, so the target stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(TankTableFileText(m_chart)) < 0 || !file.commit())
        ShowMessageDialog(Text("Fehler beim Speichern der Datei."), QMessageBox::Warning, QMessageBox::Ok);
}

void TfrmPeiltab::SaveAsPdf() {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Save;
    request.Caption = btbtnSavePdf->text().remove(QLatin1Char('&'));
    request.Filter = Text("PdfFileFilter");
    request.DefaultSuffix = QStringLiteral("pdf");
    const QString path = GetFileName(this, request);
    if (path.isEmpty())
        return;
    if (!WritePdf(path))
        ShowMessageDialog(Text("Fehler beim Speichern der Datei."), QMessageBox::Warning, QMessageBox::Ok);
}

bool TfrmPeiltab::WritePdf(const QString& path) const {
    // At 300 dpi, the writer's width and height come in dots of that resolution.
    constexpr int kResolution = 300;
    constexpr int kColumnGroups = 3;
    QPdfWriter writer(path);
    writer.setResolution(kResolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setTitle(Text("PdfTitle").arg(m_tank));
    writer.setCreator(QStringLiteral("TAMO-Setup"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    const QFontMetricsF metrics(painter.font(), &writer);
    // Line spacing is 1.2 times the font height.
    const qreal line = metrics.height() * 1.2;
    painter.drawText(QPointF(0, metrics.ascent()), Text("PdfTitle").arg(m_tank));
    // The plot takes 40% of the page height, two lines below the title.
    const QRectF plotArea(QPointF(0, line * 2), QSizeF(page.width(), page.height() * 0.4));
    m_plot->Render(painter, plotArea);

    // The rows in column groups of number, level and volume, page after page.
    const qreal groupWidth = page.width() / kColumnGroups;
    const QString header = m_model->headerData(TPeiltabModel::ColumnLevel, Qt::Horizontal).toString();
    const QString volumeHeader = m_model->headerData(TPeiltabModel::ColumnVolume, Qt::Horizontal).toString();
    qreal top = plotArea.bottom() + line * 2;
    int group = 0;
    qreal y = top + line;
    const auto drawHeader = [&] {
        const qreal x = group * groupWidth;
        painter.drawText(QPointF(x + groupWidth * 0.15, top), header);
        painter.drawText(QPointF(x + groupWidth * 0.55, top), volumeHeader);
        y = top + line * 1.5;
    };
    drawHeader();
    for (int row = 0; row < m_chart.RowCount(); ++row) {
        // When a group is full, the next group starts at the same top. After the third group, a
        // new page begins one line from its top.
        if (y > page.height()) {
            if (++group == kColumnGroups) {
                group = 0;
                if (!writer.newPage())
                    return false;
                top = line;
            }
            drawHeader();
        }
        const qreal x = group * groupWidth;
        const auto right = [&](const QString& text, qreal end) {
            // Draws the text right-aligned so that it ends at the given offset within the group.
            painter.drawText(QPointF(x + end - metrics.horizontalAdvance(text), y), text);
        };
        // Row number, level and volume end at 10%, 45% and 90% of the group width.
        right(QString::number(row + 1), groupWidth * 0.1);
        right(m_chart.LevelText(row), groupWidth * 0.45);
        right(m_chart.VolumeText(row), groupWidth * 0.9);
        y += line;
    }
    // The PDF counts as written only if the painter ends without error.
    return painter.end();
}

// ---------------------------------------------------------------------------------------------
// Calculation

void TfrmPeiltab::Calculate() {
    // Without a calculator callback, nothing happens.
    if (!RunCalculation)
        return;
    TCalcPeiltabSettings settings;
    settings.FirmwareVersion = m_firmware;
    // Any table that is not a fixed-distance one is calculated as a small table.
    settings.TableType = FixedDistanceTable() ? TankChart::kTypeFixedDistance : TankChart::kTypeSmall;
    settings.VolumeUnit = m_chart.VolumeUnit();
    TCalcPeiltabResult result;
    if (!RunCalculation(settings, result))
        return;
    // The result's volume unit is taken only on units firmware; older firmware keeps litres.
    SetVolumeUnit(AtLeast(TankChart::kUnitsFirmware) ? result.VolumeUnit : TankChart::kUnitLitres);
    InsertCalculatedPoints(m_chart, result.Points);
    // ShowRow clamps, so an empty result shows no row.
    ShowRow(0);
    MarkChanged();
}
