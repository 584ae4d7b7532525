#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <array>

#include "TamoDomain.h"
#include "TamoServiceDataImage.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TWindowTranslation;

// One output event: the source it watches, on which probe terminals, for which of the source's
// triggers, and which outputs of which TAMO-Output box it switches. Works on a copy of the record;
// Record() is what OK hands back.
class TfrmEditOutputEventConfig : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormEditOutputEventConfig.sil");

    TfrmEditOutputEventConfig(int event, const TEventConfig& record, double firmware,
                              QWidget* parent = nullptr);

    const TEventConfig& Record() const { return m_record; }

private:
    void Retranslate();
    void FillTriggerList();
    void ShowRecord();
    void SourceTypeChosen(int entry);

    QLabel* lblEventId = nullptr;
    QLineEdit* edtEventId = nullptr;
    QLabel* lblSourceType = nullptr;
    QComboBox* cmbxSourceType = nullptr;
    QGroupBox* grpbxDevices = nullptr;
    QListWidget* clstbxDevices1 = nullptr;
    QListWidget* clstbxDevices2 = nullptr;
    QGroupBox* grpbxTriggers = nullptr;
    QListWidget* tntCListBoxSigTriggers = nullptr;
    QGroupBox* grpbxTargetBox = nullptr;
    std::array<QRadioButton*, kIOBoxCount> m_boxButtons{};
    QButtonGroup* m_boxGroup = nullptr;
    QGroupBox* grpbxRelays = nullptr;
    QListWidget* tntCListBoxRelayTerminal = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnI18N = nullptr;
    TWindowTranslation* m_translation = nullptr;

    double m_firmware;
    TEventConfig m_record;
    QList<int> m_triggerBits;
};
