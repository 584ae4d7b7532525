#pragma once

#include <QPointer>

#include "ConnectionFrame.h"

class QLabel;
class QPushButton;
class TfrmAutodetect;

// The serial link: a COM port of this computer at 9600 baud, 8N1, and the search for a control unit
// across all ports. Besides the listed ports the user may type a device path (a pseudo-terminal of a
// converter or of socat); it is kept as "ComPort" like a listed one.
class TfrmSerialConnection : public TConnectionFrame {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameSerialConnection.sil");

    explicit TfrmSerialConnection(QWidget* parent = nullptr);

    // The port list with "(Please select)" first; the stored "ComPort" selected when it is listed, or
    // shown as typed when it is a device path that is still there.
    void LoadSettings() override;
    void Connect() override;
    TLinkSettings CurrentLinkSettings() const override;
    void ShowLinkSettings(const TLinkSettings& link) override;

    // The autodetect dialog, created once by the program; without one the frame makes its own.
    void SetAutodetectDialog(TfrmAutodetect* dialog) { m_autodetect = dialog; }
    TfrmAutodetect* AutodetectDialog();

private:
    // The port the list shows, and whether the user typed it.
    TPortEntry ChosenPort(bool* typed) const;
    void RunAutodetect();
    void LanguageChanged() override;
    void ConnectionIdle() override;

    QLabel* lblComPort;
    TPortComboBox* cmbxComPort;
    QPushButton* btnAutodetect;
    QPointer<TfrmAutodetect> m_autodetect;
};
