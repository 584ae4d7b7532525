#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class TTamoServiceProtokoll;
class TWindowTranslation;

// Switches the suppression of a mud layer at the bottom of a tank on or off. It talks to the control
// unit itself: OK sends the switch, the unit's read-back closes the dialog, a refusal is shown in the
// dialog and leaves only Cancel.
class TfrmSetMudLayerSupp : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormMudLayerSupp.sil");

    enum class TPhase : quint8 { Asking, Switching, Refused, Switched };

    // `mudLayer` in mm; 0 or less means the suppression is off, so OK switches it on.
    TfrmSetMudLayerSupp(TTamoServiceProtokoll* protocol, int terminal, int mudLayer,
                        QWidget* parent = nullptr);
    ~TfrmSetMudLayerSupp() override;

    TPhase Phase() const { return m_phase; }
    bool SwitchesOn() const { return m_mudLayer <= 0; }

    // While the switch is on its way the dialog cannot be closed: the unit's answer decides.
    void reject() override;

private:
    void CreateControls();
    void RetranslateComposedTexts();
    void SendSwitch();
    void SwitchDone();
    void SwitchFailed();
    void DetachHandlers();
    void ShowPhase(TPhase phase);
    QString Text(const char* key) const;

    QLabel* lblHeadline = nullptr;
    QLabel* lblMessage = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnAbbrechen = nullptr;
    TWindowTranslation* m_translation = nullptr;

    QPointer<TTamoServiceProtokoll> m_protocol;
    int m_terminal;
    int m_mudLayer;
    TPhase m_phase = TPhase::Asking;
};

// Runs the dialog modally for `terminal`. Afterwards `mudLayer` is what the control unit's data image
// holds for the terminal (after a switch, the value read back). True when the switch went through.
bool RunMudLayerDialog(QWidget* owner, TTamoServiceProtokoll* protocol, int terminal, int& mudLayer);
