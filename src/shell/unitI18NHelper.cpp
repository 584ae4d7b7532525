/*
 * Keeps the editing switch and the folder override as globals and resolves the table folder and
 * the editor path from them. PrepareTranslationEditing sets up a window's I18N button and loads
 * its ".sil" file only in editing mode. EditTranslations writes the table out, blocks on the
 * external editor and then reads the file back. Missing files are skipped silently, and unused
 * lines are only logged.
 */
#include "unitI18NHelper.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

#include "FormTamoServiceprotoLanguage.h"
#include "unitDataFolder.h"
#include "unitTranslationTable.h"

Q_LOGGING_CATEGORY(lcI18N, "tamo.i18n")

namespace {

// The program does not react while the translator works in the editor, however long that takes.
constexpr int kWaitUntilEditorEnds = -1;

// Marks a button already connected to the protocol table's editing.
const char* const kProtocolEditingProperty = "tamoProtocolTranslation";

bool g_translationEditing = false;
QString g_folder;

QString FilePath(const QString& fileName) {
    return QDir(TranslationFolder()).filePath(fileName);
}

void LoadIfPresent(TTranslationTable& table, const QString& fileName) {
    const QString path = FilePath(fileName);
    if (!QFileInfo::exists(path))
        return;
    const TTranslationTable::TLoadResult result = table.LoadFromFile(path);
    if (!result.IgnoredLines.isEmpty())
        qCWarning(lcI18N) << path << "lines not used:" << result.IgnoredLines;
}

}  // namespace

void SetTranslationEditing(bool on) {
    g_translationEditing = on;
}

bool TranslationEditing() {
    return g_translationEditing;
}

void SetTranslationFolder(const QString& folder) {
    g_folder = folder;
}

QString TranslationFolder() {
    // A folder set by SetTranslationFolder wins over both fallbacks below.
    if (!g_folder.isEmpty())
        return g_folder;
    // An installed program keeps its tables apart from the programs, in its shared data folder.
    const QString installed = InstalledDataFolder();
    return installed.isEmpty() ? QCoreApplication::applicationDirPath() : installed;
}

QString TranslationEditorPath() {
#ifdef Q_OS_WIN
    const QString editor = QStringLiteral("SIL Editor/SILEditor.exe");
#else
    const QString editor = QStringLiteral("SIL Editor/SILEditor");
#endif
    // The editor lies inside the translation folder, so setting another folder moves the editor
    // path too.
    return FilePath(editor);
}

bool TranslationEditorExists() {
    return QFileInfo(TranslationEditorPath()).isFile();
}

void PrepareTranslationEditing(TTranslationTable& table, const QString& fileName, QAbstractButton* button,
                               const std::function<void()>& languageChanged) {
    if (button) {
        button->setVisible(g_translationEditing);
        button->setEnabled(TranslationEditorExists());
        button->setToolTip(fileName);
    }
    if (g_translationEditing)
        LoadIfPresent(table, fileName);
    if (languageChanged)
        languageChanged();
}

void EditTranslations(TTranslationTable& table, const QString& fileName,
                      const std::function<void()>& languageChanged) {
    // Taken in first, so that the rows the file already holds are in the table when it is written
    // back.
    LoadIfPresent(table, fileName);
    if (!table.SaveToFile(FilePath(fileName)))
        qCWarning(lcI18N) << "cannot write" << FilePath(fileName);

    QProcess editor;
    editor.setProgram(TranslationEditorPath());
    // Only the bare file name is passed; the editor finds the file because its working directory
    // is the translation folder.
    editor.setArguments({fileName});
    editor.setWorkingDirectory(TranslationFolder());
    editor.start();
    // With no time limit, this thread processes no events until the editor exits.
    if (editor.waitForStarted())
        editor.waitForFinished(kWaitUntilEditorEnds);
    else
        qCInfo(lcI18N) << "translation editor not started:" << editor.errorString();

    // Read back even when the save failed or the editor never started, so the table always matches
    // what the file holds now.
    LoadIfPresent(table, fileName);
    if (languageChanged)
        languageChanged();
}

void PrepareProtocolTranslationEditing(QAbstractButton* button) {
    TTranslationTable& table = TfrmTamoServiceprotoLanguage::Instance().Table();
    const QString& fileName = TfrmTamoServiceprotoLanguage::kTableFileName;
    // The property marks a button that is already connected, so repeated calls do not stack
    // clicked handlers that would open the editor several times per click.
    if (button && !button->property(kProtocolEditingProperty).toBool()) {
        button->setProperty(kProtocolEditingProperty, true);
        // The lambda holds a reference to the table of the language window's single instance; the
        // button is the context object, so the connection ends with the button.
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [&table, fileName] { EditTranslations(table, fileName); });
    }
    PrepareTranslationEditing(table, fileName, button);
}
