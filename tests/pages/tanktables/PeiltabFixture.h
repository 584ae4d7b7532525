#pragma once

#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

#include "ControlUnitFixture.h"
#include "FramePeiltabellen.h"
#include "TableCrc.h"
#include "WidgetTesting.h"
#include "unitPeiltabModel.h"

// The tank tables page in front of the scripted unit.

using Lines = QList<QByteArray>;

// "PT 1La  3=   30" -> "PT La", "RT 1ZV=   1=25=..." -> "RT ZV": the request without tank, row and
// value, so that the order of a transfer reads as a list of request kinds.
inline QByteArray RequestKind(const QByteArray& line) {
    QByteArray head = line.left(line.indexOf('=') < 0 ? line.size() : line.indexOf('='));
    head.replace(' ', "");
    QByteArray kind = head.left(2) + ' ';
    for (const char c : head.mid(2)) {
        if (c < '0' || c > '9')
            kind += c;
    }
    return kind;
}

inline Lines Kinds(const Lines& lines) {
    Lines kinds;
    for (const QByteArray& line : lines) kinds << RequestKind(line);
    return kinds;
}

inline Lines Repeat(const Lines& lines, int times) {
    Lines repeated;
    for (int i = 0; i < times; ++i) repeated << lines;
    return repeated;
}

inline QByteArray Field(qint64 value, int width) {
    return QByteArray::number(value).rightJustified(width, ' ');
}

// The table of `tank` as the scripted unit answers it: type, size, unit, and rows (level, raw volume)
// for row requests and block requests, with the block checksum the engine verifies.
struct TUnitTable {
    int Tank = 1;
    int Type = 1;
    int Unit = 0;
    QList<QPair<qint64, qint64>> Rows;
};

inline void FillUnitTable(TScriptedControlUnit& unit, const TUnitTable& table) {
    const QByteArray t = "RT" + Field(table.Tank, 2);
    unit.Set(t + "K", "+15.0");
    unit.Set(t + "G", "95.0");
    unit.Set(t + "D", " 1.5");
    unit.Set(t + "W", Field(table.Unit, 3));
    unit.Set(t + "ZT", QByteArray::number(table.Type));
    unit.Set(t + "P", Field(table.Rows.size(), 3));
    unit.Set(t + "ZP", Field(table.Rows.size(), 4));
    for (int row = 1; row <= table.Rows.size(); ++row) {
        const auto [level, volume] = table.Rows[row - 1];
        unit.Set(t + "L" + Field(row, 3), Field(level, 4));
        unit.Set(t + "La" + Field(row, 3), Field(level, 5));
        unit.Set(t + "V" + Field(row, 3), Field(volume, 8));
    }
    const QList<QPair<qint64, qint64>> rows = table.Rows;
    unit.Fallback = [t, rows](const QByteArray& line) -> QByteArray {
        static const QRegularExpression block(QStringLiteral("^RT..ZV= *(\\d+)= *(\\d+)="));
        const QRegularExpressionMatch match = block.match(QString::fromLatin1(line));
        if (!line.startsWith(t + "ZV=") || !match.hasMatch())
            return {};
        const int first = match.captured(1).toInt();
        const int count = match.captured(2).toInt();
        QByteArray answer = t + "ZV=" + Field(first, 4) + '=' + Field(count, 2) + '=';
        for (int row = first; row < first + count; ++row)
            answer += Field(row <= rows.size() ? rows[row - 1].second : 0, 8) + '=';
        return answer + Field(TableCrc(answer), 5);
    };
}

// Rows every 10 mm from 10 mm on (a fixed-distance table) or from 0 mm on, with volume = 3 × level.
inline QList<QPair<qint64, qint64>> UnitRows(int count, bool fromZero) {
    QList<QPair<qint64, qint64>> rows;
    for (int row = 0; row < count; ++row) {
        const qint64 level = (fromZero ? row : row + 1) * 10;
        rows.append({level, level * 3});
    }
    return rows;
}

// Text of `count` points from 0 mm, 10 mm apart, volume 3 × level, for the clipboard.
inline QString TableText(int count) {
    QStringList lines;
    for (int row = 0; row < count; ++row) lines << QString("%1\t%2").arg(row * 10).arg(row * 30);
    return lines.join("\r\n");
}

inline bool ReadEngineVersion(TUnitLink& link) {
    link.engine.ReadVersionInfo();
    const bool read = QTest::qWaitFor([&link] { return link.engine.IsIdle(); });
    link.unit.Lines.clear();
    return read && link.engine.SoftwareVersion() > 0.0;
}

struct TPeiltabFixture : TUnitLink {
    explicit TPeiltabFixture(double firmware, const TUnitTable& table = {}) : TUnitLink(firmware) {
        FillUnitTable(unit, table);
        versionRead = ReadEngineVersion(*this);
        page.SetProtocol(&engine);
        page.SetFirmwareVersion(firmware);
        page.SetTankNumber(1);
        page.SetTerminalKind(ProbeTamoStick);
        page.OnTransferDone = [this] { ++done; };
        page.OnValueChanged = [this] { ++changed; };
        page.OnProtocolError = [this](int code) { errors << code; };
        page.OnLocalFailure = [this](const QString& text) { local << text; };
        page.show();
    }
    ~TPeiltabFixture() { page.SetProtocol(nullptr); }

    int Outcomes() const { return done + int(errors.size() + local.size()); }
    bool Read() {
        const int before = Outcomes();
        page.StartReading();
        return versionRead && QTest::qWaitFor([&] { return Outcomes() > before; }, 20000);
    }
    bool Write() {
        const int before = Outcomes();
        page.WriteChanges();
        return QTest::qWaitFor([&] { return Outcomes() > before; }, 20000);
    }
    // Puts text into the table as the clipboard does.
    void Insert(const QString& text) { QVERIFY(page.InsertText(text, TPointSource::Clipboard, false)); }
    template <typename T = QWidget>
    T* Find(const char* name) const {
        return Control<T>(const_cast<TfrmPeiltab*>(&page), name);
    }
    QString Cell(int row, int column) const { return page.Model()->index(row, column).data().toString(); }
    QString Header(int column) const { return page.Model()->headerData(column, Qt::Horizontal).toString(); }

    bool versionRead = false;
    TfrmPeiltab page;
    int done = 0;
    int changed = 0;
    QList<int> errors;
    QStringList local;
};
