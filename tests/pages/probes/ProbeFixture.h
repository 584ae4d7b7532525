#pragma once

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "ControlUnitFixture.h"
#include "FormFreieProdQualitaet.h"
#include "FrameMesswertgeber.h"
#include "WidgetTesting.h"
#include "unitNumberEdit.h"

// The probes page in front of the scripted unit, and what it sends per terminal kind and firmware.

using Lines = QList<QByteArray>;

// The probe-type letters of the requests, by terminal kind.
inline constexpr char kKindLetters[] = "abcdlmspt";

// What the scripted unit holds for terminal 1, as the unit answers it.
inline void FillProbeTerminal(TScriptedControlUnit& unit) {
    unit.Set("RT 1U", "  1");
    unit.Set("RT 1F", "12345");
    for (const char letter : QByteArray(kKindLetters)) unit.Set(QByteArray("RT 1F") + letter, "   123456");
    unit.Set("RT 1T", "  2");
    unit.Set("RT 1O", "120");
    unit.Set("RT 1N", " -25");
    unit.Set("RT 1Q", "  3");
    unit.Set("RT 1X", "0.8250");
    unit.Set("RT 1Y", "1.2500");
    unit.Set("RT 1B", "Diesel");
    unit.Set("RT 1C", " 42");
    unit.Set("RT 1I", "   0");
    unit.Set("RT 1Nd", " 7");
    unit.Set("RT 1Tp", "  2");
    unit.Set("RT 1Ot", "0250");
}

// What a read and a write without edits send for terminal 1 of `Kind` at `Firmware`, with the values
// of FillProbeTerminal. One row per kind and per firmware step that changes the requests.
struct TProbeSequence {
    const char* Name;
    int Kind;
    double Firmware;
    Lines Read;
    Lines Write;
};

inline QList<TProbeSequence> ProbeSequences() {
    const Lines stickRead310{"RT 1F", "RT 1O", "RT 1Q", "RT 1B", "RT 1C"};
    const Lines stickWrite310{"PT 1F=12345", "RT 1F",        "PT 1O=120", "RT 1O",     "PT 1Q=  3",
                              "RT 1Q",       "PT 1B=Diesel", "RT 1B",     "PT 1C= 42", "RT 1C"};
    const Lines stickRead315{"RT 1U", "RT 1F", "RT 1T", "RT 1O", "RT 1N", "RT 1Q", "RT 1B", "RT 1C", "RT 1I"};
    const Lines stickWrite315{"PT 1U=  1",    "RT 1U",     "PT 1F=12345", "RT 1F",     "PT 1N= -25",
                              "RT 1N",        "PT 1O=120", "RT 1O",       "PT 1Q=  3", "RT 1Q",
                              "PT 1B=Diesel", "RT 1B",     "PT 1C= 42",   "RT 1C",     "RT 1I"};
    const Lines stickRead401{"RT 1U", "RT 1Fa", "RT 1T", "RT 1O", "RT 1N",
                             "RT 1Q", "RT 1B",  "RT 1C", "RT 1I"};
    const Lines stickWrite401{
        "PT 1U=  1", "RT 1U", "PT 1Fa=   123456", "RT 1Fa", "PT 1N= -25", "RT 1N", "PT 1O=120", "RT 1O",
        "PT 1Q=  3", "RT 1Q", "PT 1B=Diesel",     "RT 1B",  "PT 1C= 42",  "RT 1C", "RT 1I"};
    const auto sensorOnly = [](char letter) {
        const QByteArray read = QByteArray("RT 1F") + letter;
        return std::pair{Lines{read}, Lines{QByteArray("PT 1F") + letter + "=   123456", read}};
    };
    QList<TProbeSequence> rows{
        {"stick 1.00", 0, 1.00, stickRead310, stickWrite310},
        {"stick 3.10", 0, 3.10, stickRead310, stickWrite310},
        {"stick 3.13", 0, 3.13, stickRead310, stickWrite310},
        {"stick 3.14: probe type",
         0,
         3.14,
         {"RT 1F", "RT 1T", "RT 1O", "RT 1Q", "RT 1B", "RT 1C"},
         stickWrite310},
        {"stick 3.15: data source, float offset, mud layer", 0, 3.15, stickRead315, stickWrite315},
        {"stick 4.00", 0, 4.00, stickRead315, stickWrite315},
        {"stick 4.01: sensor serial number", 0, 4.01, stickRead401, stickWrite401},
        {"stick 4.26", 0, 4.26, stickRead401, stickWrite401},
        {"interstitial 4.00", 1, 4.00, {"RT 1F"}, {"PT 1F=12345", "RT 1F"}},
        {"dispenser sump 4.00",
         3,
         4.00,
         {"RT 1F", "RT 1Nd"},
         {"PT 1F=12345", "RT 1F", "PT 1Nd= 7", "RT 1Nd"}},
        {"dispenser sump 4.01",
         3,
         4.01,
         {"RT 1Fd", "RT 1Nd"},
         {"PT 1Fd=   123456", "RT 1Fd", "PT 1Nd= 7", "RT 1Nd"}},
        {"pressure 4.16", 7, 4.16, {"RT 1Fp", "RT 1Tp"}, {"PT 1Fp=   123456", "RT 1Fp"}},
        {"stick temp 4.24",
         8,
         4.24,
         {"RT 1Ft", "RT 1Ot"},
         {"PT 1Ft=   123456", "RT 1Ft", "PT 1Ot= 250", "RT 1Ot"}},
    };
    const auto add = [&](const char* name, int kind, double firmware, char letter) {
        const auto [read, write] = sensorOnly(letter);
        rows.append({name, kind, firmware, read, write});
    };
    add("interstitial 4.01", 1, 4.01, 'b');
    add("manhole sump 4.01", 2, 4.01, 'c');
    // The LOMS kinds always use the sensor requests.
    add("LOMS product pipe 4.00", 4, 4.00, 'l');
    add("LOMS product pipe 4.09", 4, 4.09, 'l');
    add("LOMS tank 4.09", 5, 4.09, 'm');
    add("sludge 4.19", 6, 4.19, 's');
    return rows;
}

// The captions, buttons and lists of `window` (not of windows inside it) that are shown smaller than
// their text needs, each as "<where> <object name>: <size> < <needed>".
inline QStringList CutControls(QWidget* window, const QString& where) {
    QList<QWidget*> controls;
    for (QLabel* label : window->findChildren<QLabel*>()) controls << label;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) controls << button;
    for (QComboBox* list : window->findChildren<QComboBox*>()) controls << list;
    QStringList cut;
    for (QWidget* control : controls) {
        const QSize needed = control->sizeHint();
        if (control->window() == window && control->isVisible() &&
            (control->width() < needed.width() || control->height() < needed.height()))
            cut << QString("%1 %2: %3x%4 < %5x%6")
                       .arg(where, control->objectName())
                       .arg(control->width())
                       .arg(control->height())
                       .arg(needed.width())
                       .arg(needed.height());
    }
    return cut;
}

// Opens the list and clicks the entry at `index`: one choice, without passing the entries between.
inline void PickFromList(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    const QModelIndex item = list->model()->index(index, 0);
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
}

// The request engine reads the unit's version first, as at connect: the request operations check
// their arguments against it.
inline bool ReadUnitVersion(TUnitLink& link) {
    link.engine.ReadVersionInfo();
    const bool read = QTest::qWaitFor([&link] { return link.engine.IsIdle(); });
    link.unit.Lines.clear();
    return read && link.engine.SoftwareVersion() > 0.0;
}

struct TProbePageFixture : TUnitLink {
    explicit TProbePageFixture(double firmware, int kind = ProbeTamoStick) : TUnitLink(firmware) {
        FillProbeTerminal(unit);
        versionRead = ReadUnitVersion(*this);
        page.SetProtocol(&engine);
        page.SetFirmwareVersion(firmware);
        page.SetTerminalKind(kind);
        page.OnTransferDone = [this] { ++done; };
        page.OnValueChanged = [this] { ++changed; };
        page.OnProtocolError = [this](int code) { errors << code; };
        page.OnLocalFailure = [this](const QString& text) { local << text; };
        page.show();
    }
    ~TProbePageFixture() { page.SetProtocol(nullptr); }

    int Outcomes() const { return done + int(errors.size() + local.size()); }
    // Runs a read or a write to its end; false when it does not end.
    bool Read() {
        const int before = Outcomes();
        page.StartReading();
        return versionRead && QTest::qWaitFor([&] { return Outcomes() > before; });
    }
    bool Write() {
        const int before = Outcomes();
        page.WriteChanges();
        return QTest::qWaitFor([&] { return Outcomes() > before; });
    }
    template <typename T = QWidget>
    T* Find(const char* name) const {
        return Control<T>(const_cast<TfrmMesswertgeber*>(&page), name);
    }
    QString TextOf(const char* name) const { return Find<QLineEdit>(name)->text(); }
    bool Enabled(const char* name) const { return Find(name)->isEnabled(); }
    QComboBox* Products() const { return Find<QComboBox>("cmbxProdQualitaet"); }
    // Picks the product of `code` from the open list as the user does.
    void ChooseProduct(int code) { PickFromList(Products(), Products()->findData(code)); }
    TfrmFreieProdQualitaet* Wizard() const { return page.ProductWizard(); }
    // Types into a field and leaves it, as the user does with the mouse or Tab.
    bool TypeAndLeave(const char* name, const QString& text) {
        page.activateWindow();
        if (!QTest::qWaitForWindowActive(&page))
            return false;
        auto* field = Find<QLineEdit>(name);
        field->setFocus();
        TypeInto(field, text);
        field->clearFocus();
        return true;
    }
    // The writes sent from `from` on.
    Lines WritesFrom(qsizetype from) const {
        Lines writes;
        for (const QByteArray& line : LinesFrom(from)) {
            if (TScriptedControlUnit::IsWrite(line))
                writes << line;
        }
        return writes;
    }

    bool versionRead = false;
    TfrmMesswertgeber page;
    int done = 0;
    int changed = 0;
    QList<int> errors;
    QStringList local;
};

// Goes through the wizard once it is open: the warning, the density, the coefficient, Finish.
inline void FinishWizardWith(const QString& density, const QString& coefficient) {
    WhenOpen<TfrmFreieProdQualitaet>([density, coefficient](TfrmFreieProdQualitaet* wizard) {
        auto* next = Control<QPushButton>(wizard, "btnWeiter");
        next->click();
        TypeInto(Control<QLineEdit>(wizard, "pbnedtDichte"), density);
        next->click();
        TypeInto(Control<QLineEdit>(wizard, "pbnedtTempKoeff"), coefficient);
        next->click();
    });
}

// Cancels the wizard once it is open, after typing a density, so that there is something to lose.
inline void CancelWizardAfterTyping(const QString& density) {
    WhenOpen<TfrmFreieProdQualitaet>([density](TfrmFreieProdQualitaet* wizard) {
        Control<QPushButton>(wizard, "btnWeiter")->click();
        TypeInto(Control<QLineEdit>(wizard, "pbnedtDichte"), density);
        Control<QPushButton>(wizard, "btnAbbrechen")->click();
    });
}
