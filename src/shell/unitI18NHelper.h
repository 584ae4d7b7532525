#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class TTranslationTable;

// Translation-editing mode ("/I18N"): a translator edits a window's table with the external editor
// while the program runs. The ".sil" files and the editor "SIL Editor/SILEditor" lie in the program's
// folder. Outside this mode no file is read and every I18N button stays hidden.

void SetTranslationEditing(bool on);
bool TranslationEditing();

// The folder in which the ".sil" files and the editor are looked for: the program's own folder unless
// set otherwise (tests do).
void SetTranslationFolder(const QString& folder);
QString TranslationFolder();
QString TranslationEditorPath();
bool TranslationEditorExists();

// Called by every translated window when it is set up or shown: the button is visible only in
// translation-editing mode and enabled only when the editor exists, its hint is the file name; in
// that mode a file beside the program replaces the table's rows; then `languageChanged` runs.
void PrepareTranslationEditing(TTranslationTable& table, const QString& fileName, QAbstractButton* button,
                               const std::function<void()>& languageChanged = {});

// The I18N button: saves the table to the file (after taking in what the file holds), runs the editor
// on it and waits until it ends, then loads the file again and runs `languageChanged`. An editor that
// cannot be started is not reported.
void EditTranslations(TTranslationTable& table, const QString& fileName,
                      const std::function<void()>& languageChanged = {});

// The same for the protocol's message table (TfrmTamoServiceprotoLanguage), which has no window of its
// own: the start-up window offers it on a button of its own. The button is connected to
// EditTranslations once, however often this is called.
void PrepareProtocolTranslationEditing(QAbstractButton* button);
