/*
 * Tests switching the program's language and editing translations. TWindowTranslation gives a
 * window texts from a translation table and retexts it on each change of the active language. A
 * callback lets a window recompose texts it builds itself. Captions reach tabs, group boxes, combo
 * items and grid headers, and a nested frame with its own table keeps its own texts. Out-of-range
 * languages are refused, and the selection dialog previews a choice without touching other
 * windows. The stored setting round-trips and is checked for range. With "/I18N" editing on, a
 * shell script at "SIL Editor/SILEditor" in the translation folder is run on the saved table and
 * its changes are read back.
 */
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "DataModLanguage.h"
#include "FormSprachauswahl.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitI18NHelper.h"
#include "unitLanguageDispatcher.h"
#include "unitWindowTranslation.h"

namespace {

// key, then native, deutsch, english, chinese, turkish, italiano, espanol, russian, francais
const QByteArray kTestTable =
    "[Captions]\n"
    "frmTest~!@#$Test~!@#$Testfenster~!@#$Test window~!@#$~!@#$~!@#$~!@#$~!@#$Тестовое окно~!@#$\n"
    "lblCaption~!@#$Beschriftung~!@#$Beschriftung~!@#$Caption~!@#$~!@#$~!@#$~!@#$~!@#$Надпись~!@#$\n"
    "[Hints]\n"
    "lblCaption~!@#$Hinweis~!@#$Hinweis~!@#$Hint~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\n"
    "[Strings]\n"
    "Lese Event~!@#$Lese Event~!@#$Lese Event~!@#$Reading Event no.~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\n";

// A window with a caption from its table and a status text it composes itself, as pages do.
class TTestWindow : public QWidget {
public:
    TTestWindow() {
        // The window's object name is the Captions key for its title, "Testfenster" in German.
        setObjectName("frmTest");
        caption = new QLabel(this);
        caption->setObjectName("lblCaption");
        composed = new QLabel(this);
        composed->setObjectName("lblComposed");
        i18n = new QPushButton(this);
        i18n->setObjectName("btnI18N");
        // The callback runs on each Apply and each language change. It reads index at that moment,
        // so changing index before a switch shows the new number.
        translation = new TWindowTranslation(this, "FormTest.sil", [this] {
            composed->setText(translation->Text("Lese Event") + " " + QString::number(index) + "/64");
        });
        // The table is loaded from text here. When editing is on, a "FormTest.sil" file in the
        // translation folder takes its place instead, as translationEditingButton shows.
        translation->Table().LoadFromText(kTestTable);
        translation->Apply();
    }

    QLabel* caption;
    QLabel* composed;
    QPushButton* i18n;
    TWindowTranslation* translation;
    int index = 7;
};

// A radio button reacts to clicks on its indicator and text only, not on the empty rest of its row.
void ClickRadio(QWidget* window, const char* name) {
    auto* radio = window->findChild<QRadioButton*>(name);
    if (!radio)
        qFatal("control %s missing", name);
    // Clicks at half the button's height from its top-left corner, e.g. (10, 10) for a
    // 20-pixel-high button, which lands on the indicator.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(radio->height() / 2, radio->height() / 2));
}

// Aborts the run with qFatal when the named child is missing, so a renamed control fails loudly.
template <typename T>
T* Control(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(name);
    if (!control)
        qFatal("control %s missing", name);
    return control;
}

}  // namespace

class TstLanguages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Test mode and the two redirections keep standard paths and user-scope settings away from
        // the real user profile.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
        m_module = new TdtmdlLanguage(this);
    }

    void init() {
        // The active language, the editing flag and the translation folder are process-wide, so
        // each test starts from English, editing off and no folder.
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
        SetTranslationEditing(false);
        SetTranslationFolder({});
    }

    void switchingRetextsOpenWindows() {
        TTestWindow window;
        window.show();
        QCOMPARE(window.caption->text(), QString("Caption"));
        QCOMPARE(window.composed->text(), QString("Reading Event no. 7/64"));

        window.index = 8;
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        QCOMPARE(window.windowTitle(), QString("Testfenster"));
        QCOMPARE(window.caption->text(), QString("Beschriftung"));
        QCOMPARE(window.caption->toolTip(), QString("Hinweis"));
        QCOMPARE(window.composed->text(), QString("Lese Event 8/64"));

        // Russian lacks the string: the composed text falls back to English.
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::Russian);
        QCOMPARE(window.caption->text(), QString("Надпись"));
        QCOMPARE(window.composed->text(), QString("Reading Event no. 8/64"));

        // A window created later starts in the active language.
        TfrmSprachauswahl dialog;
        // The dialog is built after the switch to Russian and starts in it.
        QCOMPARE(Control<QPushButton>(&dialog, "btnCancel")->text(), QString("О&тмена"));
    }

    // Captions reach each kind of control; a frame with its own table keeps its own texts.
    void captionsReachEachControlKind() {
        QWidget window;
        window.setObjectName("frmKinds");
        auto* tabs = new QTabWidget(&window);
        auto* sheet = new QWidget;
        sheet->setObjectName("tbshtFirst");
        tabs->addTab(sheet, "?");
        auto* group = new QGroupBox(sheet);
        group->setObjectName("grpbxBox");
        auto* combo = new QComboBox(sheet);
        combo->setObjectName("cmbxMode");
        combo->addItems({"?", "?"});
        combo->setCurrentIndex(1);
        auto* grid = new QTableWidget(1, 2, sheet);
        grid->setObjectName("strngrdGrid");
        auto* frame = new QWidget(sheet);
        auto* frameLabel = new QLabel(frame);
        frameLabel->setObjectName("lblCaption");
        auto* windowLabel = new QLabel(&window);
        windowLabel->setObjectName("lblCaption");

        // Both the frame and the window hold a label named "lblCaption". The frame's own table
        // wins for the frame's label, so it shows "Rahmen" while the window's label shows
        // "Fenster".
        TWindowTranslation frameTranslation(frame, "FrameKinds.sil");
        frameTranslation.Table().LoadFromText(
            "[Captions]\nlblCaption~!@#$f~!@#$Rahmen~!@#$Frame~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\n");
        TWindowTranslation translation(&window, "FormKinds.sil");
        translation.Table().LoadFromText(
            "[Captions]\n"
            "tbshtFirst~!@#$n~!@#$Erste~!@#$First~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\n"
            "grpbxBox~!@#$n~!@#$Gruppe~!@#$Group~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\n"
            "cmbxMode~!@#$n~!@#$Aus\\nEin~!@#$Off\\nOn~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\n"
            "strngrdGrid~!@#$n~!@#$Nr.\\nText~!@#$No.\\nText~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\n"
            "lblCaption~!@#$n~!@#$Fenster~!@#$Window~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\n");
        // Both translations are created before the switch. The single global call retexts each of
        // them.
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);

        QCOMPARE(tabs->tabText(0), QString("Erste"));
        QCOMPARE(group->title(), QString("Gruppe"));
        QCOMPARE(combo->itemText(0), QString("Aus"));
        QCOMPARE(combo->itemText(1), QString("Ein"));
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("Text"));
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Nr."));
        QCOMPARE(windowLabel->text(), QString("Fenster"));
        QCOMPARE(frameLabel->text(), QString("Rahmen"));
    }

    void refusedLanguageChangesNothing_data() {
        QTest::addColumn<int>("language");
        // Valid languages run from 1 to 9, so 0 and 10 are just outside the range on either side.
        QTest::newRow("0") << 0;
        QTest::newRow("10") << 10;
    }
    void refusedLanguageChangesNothing() {
        QFETCH(int, language);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        TfrmSprachauswahl dialog;
        const QString expected = QString(
                                     "TfrmSprachauswahl: %1 - is not a valid property value!\n"
                                     "Value must be within [1..9]!")
                                     .arg(language);
        try {
            // The table itself refuses the value with an exception naming the dialog's class and
            // the allowed range.
            dialog.Translation().Table().SetActiveLanguage(language);
            QFAIL("language accepted");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), expected);
        }
        QVERIFY_THROWS_EXCEPTION(Exception, TdtmdlLanguage::SetActiveLanguage(language));
        // The global call throws too and changes nothing: German stays active and the dialog keeps
        // its German text.
        QCOMPARE(TdtmdlLanguage::ActiveLanguage(), TamoLanguage::German);
        QCOMPARE(Control<QPushButton>(&dialog, "btnCancel")->text(), QString("&Abbrechen"));
    }

    // Choosing Russian previews it in the dialog only; Cancel leaves every other window as it was.
    void dialogCancelKeepsOtherWindows() {
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        TTestWindow window;
        window.show();
        QString previewBefore, previewAfter, windowDuringPreview;
        bool germanChecked = false;
        // A zero-delay timer fires inside the modal loop of SelectLanguage, so it can work the
        // dialog while SelectLanguage is still running.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<TfrmSprachauswahl*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The dialog opens with the active language selected. Picking Russian retexts only the
            // dialog: its Cancel button changes while the other window keeps German.
            germanChecked = Control<QRadioButton>(dialog, "rbDeutsch")->isChecked();
            previewBefore = Control<QPushButton>(dialog, "btnCancel")->text();
            ClickRadio(dialog, "rbRussian");
            previewAfter = Control<QPushButton>(dialog, "btnCancel")->text();
            windowDuringPreview = window.caption->text();
            QTest::mouseClick(Control<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
        });
        // SelectLanguage returns false on Cancel, and the active language and all other windows
        // stay as they were.
        QVERIFY(!SelectLanguage(&window));
        QVERIFY(germanChecked);
        QCOMPARE(previewBefore, QString("&Abbrechen"));
        QCOMPARE(previewAfter, QString("О&тмена"));
        QCOMPARE(windowDuringPreview, QString("Beschriftung"));
        QCOMPARE(TdtmdlLanguage::ActiveLanguage(), TamoLanguage::German);
        QCOMPARE(window.caption->text(), QString("Beschriftung"));
        QCOMPARE(window.composed->text(), QString("Lese Event 7/64"));
    }

    // "Language" = 1 starts in German; confirming English stores 2.
    void storedSettingRoundTrip() {
        // Writes straight into the store the language module reads. sync flushes it before the
        // module opens its own QSettings.
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "BRELOM", "TAMO-Setup");
        raw.setValue("Language", 1);
        raw.sync();
        // Stored 1 is the zero-based value for German and is accepted.
        QVERIFY(TdtmdlLanguage::ApplyStoredLanguage());
        QCOMPARE(TdtmdlLanguage::ActiveLanguage(), TamoLanguage::German);

        TTestWindow window;
        window.show();
        QTimer::singleShot(0, this, [] {
            if (auto* dialog = QApplication::activeModalWidget()) {
                ClickRadio(dialog, "rbEnglish");
                QTest::mouseClick(Control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
            }
        });
        QVERIFY(SelectLanguage(&window));
        QCOMPARE(TdtmdlLanguage::ActiveLanguage(), TamoLanguage::English);
        QCOMPARE(window.caption->text(), QString("Caption"));
        // Storing only happens on this explicit call, not on confirming the dialog. sync then
        // re-reads the file, which now holds 2 for English.
        TdtmdlLanguage::StoreActiveLanguage();
        raw.sync();
        QCOMPARE(raw.value("Language").toInt(), 2);
    }

    void storedSettingOutOfRange_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<int>("active");
        // Accepted stored values run from 0 (Native) to 8 (French). A missing value, 9, −1, the
        // largest int or text are refused with false, and English from init stays active.
        QTest::newRow("missing") << QVariant() << false << TamoLanguage::English;
        QTest::newRow("native") << QVariant(0) << true << TamoLanguage::Native;
        QTest::newRow("french") << QVariant(8) << true << TamoLanguage::French;
        QTest::newRow("9") << QVariant(9) << false << TamoLanguage::English;
        QTest::newRow("-1") << QVariant(-1) << false << TamoLanguage::English;
        QTest::newRow("largest") << QVariant(std::numeric_limits<int>::max()) << false
                                 << TamoLanguage::English;
        QTest::newRow("text") << QVariant("deutsch") << false << TamoLanguage::English;
    }
    void storedSettingOutOfRange() {
        QFETCH(QVariant, stored);
        QFETCH(bool, applied);
        QFETCH(int, active);
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "BRELOM", "TAMO-Setup");
        if (stored.isValid())
            raw.setValue("Language", stored);
        else
            raw.remove("Language");
        raw.sync();
        QCOMPARE(TdtmdlLanguage::ApplyStoredLanguage(), applied);
        QCOMPARE(TdtmdlLanguage::ActiveLanguage(), active);
    }

    void translationEditingButton_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("editor");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("caption");
        // Without "/I18N" nothing beside the program is read, even when a file lies there.
        QTest::newRow("off, editor present") << false << true << false << true << "Caption";
        QTest::newRow("on, no editor") << true << false << true << false << "From file";
        QTest::newRow("on, editor present") << true << true << true << true << "From file";
    }
    void translationEditingButton() {
        QFETCH(bool, editing);
        QFETCH(bool, editor);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        QFETCH(QString, caption);
        QTemporaryDir folder;
        WriteFile(folder.filePath("FormTest.sil"),
                  "[Captions]\nlblCaption~!@#$x~!@#$x~!@#$From file~!@#$x~!@#$x~!@#$x~!@#$x~!@#$x~!@#$x\n");
        if (editor)
            MakeEditor(folder.path(), "exit 0\n");
        SetTranslationFolder(folder.path());
        SetTranslationEditing(editing);

        TTestWindow window;
        window.show();
        window.translation->PrepareTranslationEditing(window.i18n);
        QCOMPARE(window.i18n->isVisible(), visible);
        QCOMPARE(window.i18n->isEnabled(), enabled);
        // The tooltip names the table file in every row, whether or not the button is shown.
        QCOMPARE(window.i18n->toolTip(), QString("FormTest.sil"));
        QCOMPARE(window.caption->text(), caption);
    }

    // The editor works on the saved table in the program's folder; its changes show at once.
    void editTranslationsRunsTheEditor() {
        QTemporaryDir folder;
        MakeEditor(
            folder.path(),
            "cp \"$1\" seen.sil\n"
            "printf '[Captions]\\nlblCaption~!@#$n~!@#$d~!@#$Edited~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\\n' >> "
            "\"$1\"\n");
        SetTranslationFolder(folder.path());
        SetTranslationEditing(true);
        TTestWindow window;
        window.show();
        window.translation->PrepareTranslationEditing(window.i18n);
        QVERIFY(window.i18n->isEnabled());

        // The click runs the editor and reads the table back before returning: the appended
        // Captions row shows at once. The Strings part is unchanged, so the composed text stays
        // English.
        QTest::mouseClick(window.i18n, Qt::LeftButton);
        QCOMPARE(window.caption->text(), QString("Edited"));
        QCOMPARE(window.composed->text(), QString("Reading Event no. 7/64"));
        TTranslationTable seen;
        // The saved copy loads with no ignored lines and holds the built-in texts. The editor
        // works on the table as it was in memory.
        QVERIFY(seen.LoadFromFile(folder.filePath("seen.sil")).IgnoredLines.isEmpty());
        QCOMPARE(seen.Text(TTranslationTable::TSection::Captions, "lblCaption"), QString("Caption"));
        QCOMPARE(seen.Text("Lese Event"), QString("Reading Event no."));
    }

    // The protocol's messages are edited the same way; the protocol layer sees the edited text.
    void protocolTableIsEditedOnItsOwnButton() {
        QTemporaryDir folder;
        MakeEditor(
            folder.path(),
            "printf '[Strings]\\nError101~!@#$n~!@#$d~!@#$Edited timeout~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\\n' "
            ">> \"$1\"\n");
        SetTranslationFolder(folder.path());
        SetTranslationEditing(true);
        QPushButton button;
        // Prepared twice on the same button, yet a single click appends exactly one row. The
        // second call does not connect the button again.
        PrepareProtocolTranslationEditing(&button);
        PrepareProtocolTranslationEditing(&button);
        QCOMPARE(button.toolTip(), QString("TamoServiceProtocol.sil"));
        QVERIFY(button.isEnabled());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(ProtocolText("Error101"), QString("Edited timeout"));
        // Only the edited key changes. Error102 keeps its built-in English text.
        QCOMPARE(ProtocolText("Error102"), QString("Invalid header format"));
        // Connected once: one editor run appended one row.
        QFile file(folder.filePath("TamoServiceProtocol.sil"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("Edited timeout"), 1);
    }

    // An editor that cannot be started is not reported; the file is still written and read back.
    void editTranslationsWithoutEditor() {
        QTemporaryDir folder;
        SetTranslationFolder(folder.path());
        SetTranslationEditing(true);
        TTestWindow window;
        // No editor script exists here. The table is still saved to the folder, and the caption
        // keeps its English text.
        window.translation->EditTranslations();
        QVERIFY(QFile::exists(folder.filePath("FormTest.sil")));
        QCOMPARE(window.caption->text(), QString("Caption"));
    }

private:
    static void WriteFile(const QString& path, const QByteArray& content) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static void MakeEditor(const QString& folder, const QByteArray& body) {
        // The editor is expected at "SIL Editor/SILEditor" under the translation folder, as a
        // shell script made executable for the owner.
        QVERIFY(QDir(folder).mkpath("SIL Editor"));
        const QString path = QDir(folder).filePath("SIL Editor/SILEditor");
        WriteFile(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir m_home;
    TdtmdlLanguage* m_module = nullptr;
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TstLanguages)
#include "tst_Languages.moc"
