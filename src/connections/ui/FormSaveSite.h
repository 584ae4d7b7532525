#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TWindowTranslation;
struct TSiteEntry;

// The name and notes of a site to save from the link fields shown.
class TfrmSaveSite : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormSaveSite.sil");
    // Rows of notes shown without scrolling.
    static constexpr int kNotesRows = 4;

    explicit TfrmSaveSite(QWidget* parent = nullptr);

    void SetEntry(const TSiteEntry& entry);
    // The name (without surrounding blanks) and the notes into `entry`; its link stays.
    void TakeInto(TSiteEntry& entry) const;

    // Shows the dialog modally; true on OK, with `entry` then carrying the name and notes.
    static bool Run(QWidget* parent, TSiteEntry& entry);

private:
    void UpdateOk();

    QLineEdit* pbedtSiteName;
    QPlainTextEdit* memoSiteNotes;
    QPushButton* btnOK;
    TWindowTranslation* m_translation;
};
