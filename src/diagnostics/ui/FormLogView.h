#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class TWindowTranslation;

// The lines of the log as they stand, newest at the bottom, in a window of their own.
class TfrmLogView : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormLogView.sil");
    static constexpr int kWidthChars = 110;
    static constexpr int kHeightLines = 30;

    TfrmLogView(const QStringList& lines, QString filePath, QWidget* parent = nullptr);

    QString Text() const;

private:
    void RetranslateComposedTexts();

    QString m_filePath;
    QPlainTextEdit* memLog = nullptr;
    TWindowTranslation* m_translation = nullptr;
};
