#pragma once

#include <QDialog>
#include <QStringList>

#include "AutodetectScan.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TWindowTranslation;

// The dialog of the search for a control unit on the serial ports: which port is being checked, a
// progress bar and Cancel. Created once and reused; every showing runs one scan.
class TfrmAutodetect : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormAutodetect.sil");
    // Average characters the status line has room for.
    static constexpr int kStatusCharacters = 48;

    explicit TfrmAutodetect(QWidget* parent = nullptr);

    // Shows the dialog modally while the ports are searched. Returns 2 when the search was cancelled,
    // 1 when it ended by itself; FoundPort then tells the port found. Throws Exception with the
    // worker's failure text when the worker failed.
    int RunAutodetect(const QStringList& portNames, bool logging);

    // 1-based position of the port found in the list searched, 0 when none.
    int FoundPort() const { return m_scanStarted ? m_scan->FoundPort() : 0; }
    QString FoundPortName() const { return m_scanStarted ? m_scan->FoundPortName() : QString(); }

    // Tests shorten the scan's intervals here.
    TAutodetectScan& Scan() { return *m_scan; }
    TWindowTranslation& Translation() { return *m_translation; }

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and the window's close button cancel like the Cancel button: the dialog closes when the
    // scan has stopped.
    void reject() override;

private:
    void LanguageChanged();
    void CheckingPort(int port, const QString& portName);

    QLabel* LabelStatus;
    QProgressBar* ProgressBarFortschritt;
    QPushButton* ButtonAbbrechen;
    QPushButton* btnI18N;
    TAutodetectScan* m_scan;
    TWindowTranslation* m_translation;
    QStringList m_portNames;
    QString m_portName;  // the port being checked
    bool m_logging = false;
    bool m_scanPending = false;
    // The search of this showing has begun; until then the scan holds the previous one's outcome.
    bool m_scanStarted = false;
};
