/*
 * Builds the input box, output box and output events pages against the scripted unit. FillIOBoxes
 * gives the unit inactive answers for both boxes, every input and every event. TIOPageFixture
 * reads the version info through the engine, clears what was sent, and only then connects the
 * page, shows it and counts its outcomes. The answer and line helpers produce the same fixed-width
 * text the unit uses, so tests can build the expected write lines from records.
 */
#pragma once

#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "ControlUnitFixture.h"
#include "FrameInputBox.h"
#include "FrameOutputBox.h"
#include "FrameOutputEvents.h"
#include "WidgetTesting.h"

// The I/O pages in front of the scripted unit.

using Lines = QList<QByteArray>;

// An input record as the unit answers it: "ttt=ddddd=ttttt=c".
inline QByteArray InputAnswer(int type, int devices, int triggers, int condition) {
    // Fields are padded to 3, 5 and 5 characters, with the condition unpadded. Example: type 6,
    // devices 1, triggers 2, condition 0 gives "  6=    1=    2=0". Wider numbers are not cut.
    return QByteArray::number(type).rightJustified(3, ' ') + '=' +
           QByteArray::number(devices).rightJustified(5, ' ') + '=' +
           QByteArray::number(triggers).rightJustified(5, ' ') + '=' + QByteArray::number(condition);
}

// An event record as the unit answers it: "ttt=ddddd=ttttt=bbb=ooo".
inline QByteArray EventAnswer(int type, int devices, int triggers, int box, int outputs) {
    // Example: type 2, devices 1, triggers 1, box 9, outputs 1 gives "  2=    1=    1=  9=  1".
    return QByteArray::number(type).rightJustified(3, ' ') + '=' +
           QByteArray::number(devices).rightJustified(5, ' ') + '=' +
           QByteArray::number(triggers).rightJustified(5, ' ') + '=' +
           QByteArray::number(box).rightJustified(3, ' ') + '=' +
           QByteArray::number(outputs).rightJustified(3, ' ');
}

// "RT 1IN 3", "REV  7": the request lines by box and number.
inline QByteArray InputLine(int box, int input) {
    // Box and input are padded to two characters: box 1, input 3 gives "RT 1IN 3".
    return "RT" + QByteArray::number(box).rightJustified(2, ' ') + "IN" +
           QByteArray::number(input).rightJustified(2, ' ');
}
inline QByteArray EventLine(int event) {
    // The event number is padded to three characters: 7 gives "REV  7", and 64 gives "REV 64".
    return "REV" + QByteArray::number(event).rightJustified(3, ' ');
}

// Boxes 1 and 2 and the events, all not active unless a test sets them.
inline void FillIOBoxes(TScriptedControlUnit& unit) {
    for (int box = 1; box <= 2; ++box) {
        const QByteArray b = QByteArray::number(box).rightJustified(2, ' ');
        unit.Set("RT" + b + "FI", "   123456");
        unit.Set("RT" + b + "FO", "   654321");
        unit.Set("RT" + b + "TO", " 30");
        unit.Set("RT" + b + "OO", "  3");
        for (int input = 1; input <= TTamoDataImage::kInputCount; ++input)
            unit.Set(InputLine(box, input), InputAnswer(0, 0, 0, 0));
    }
    for (int event = 1; event <= TTamoDataImage::kEventCount; ++event)
        unit.Set(EventLine(event), EventAnswer(0, 0, 0, 0, 0));
}

template <typename TPage>
struct TIOPageFixture : TUnitLink {
    explicit TIOPageFixture(double firmware) : TUnitLink(firmware) {
        FillIOBoxes(unit);
        engine.ReadVersionInfo();
        // True only when the engine went idle and reported a positive software version. Read folds
        // this flag into its own result.
        versionRead = QTest::qWaitFor([this] { return engine.IsIdle(); }) && engine.SoftwareVersion() > 0.0;
        // Only the page's own requests remain for the tests to compare.
        unit.Lines.clear();
        page.SetProtocol(&engine);
        page.SetFirmwareVersion(firmware);
        page.OnTransferDone = [this] { ++done; };
        page.OnValueChanged = [this] { ++changed; };
        page.OnProtocolError = [this](int code) { errors << code; };
        page.OnLocalFailure = [this](const QString& text) { local << text; };
        page.show();
    }
    // Detaches the page from the engine before the members and the link are destroyed.
    ~TIOPageFixture() { page.SetProtocol(nullptr); }

    int Outcomes() const { return done + int(errors.size() + local.size()); }
    bool Read() {
        const int before = Outcomes();
        page.StartReading();
        // If the version read failed this returns false, although StartReading has already been
        // called.
        return versionRead && QTest::qWaitFor([&] { return Outcomes() > before; });
    }
    bool Write() {
        const int before = Outcomes();
        page.WriteChanges();
        return QTest::qWaitFor([&] { return Outcomes() > before; });
    }
    // Reads, then forgets what was sent and counted.
    bool ReadFresh() {
        // True only for a read that ended with a single done and no error or refusal.
        const bool read = Read() && done == 1 && errors.isEmpty() && local.isEmpty();
        unit.Lines.clear();
        done = 0;
        changed = 0;
        return read;
    }
    template <typename T = QWidget>
    T* Find(const char* name) const {
        // Find is const, so the page is cast to non-const to be passed to Control.
        return Control<T>(const_cast<TPage*>(&page), name);
    }
    QString Cell(const char* grid, int row, int column) const {
        const QTableWidgetItem* item = Find<QTableWidget>(grid)->item(row, column);
        // A cell with no item reads as an empty string.
        return item ? item->text() : QString();
    }

    TPage page;
    bool versionRead = false;
    int done = 0;
    int changed = 0;
    QList<int> errors;
    QStringList local;
};
