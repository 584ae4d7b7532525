#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "TamoServiceDataImage.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TWindowTranslation;

// One input of a TAMO-Input box: what it watches (source type), on which probe terminals, which of
// the source type's triggers raise the alarm, and whether the alarm is an open or a closed contact.
// Works on a copy of the record; Record() is what OK hands back.
class TfrmEditInputBoxConfig : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormEditInputBoxConfig.sil");

    TfrmEditInputBoxConfig(int box, int input, const TInputConfig& record, double firmware,
                           QWidget* parent = nullptr);

    const TInputConfig& Record() const { return m_record; }

private:
    void Retranslate();
    void FillTriggerList();
    void ShowRecord();
    void SourceTypeChosen(int entry);

    QLabel* lblSourceType = nullptr;
    QComboBox* cmbxSourceType = nullptr;
    QGroupBox* grpbxDevices = nullptr;
    QListWidget* clstbxDevices1 = nullptr;
    QListWidget* clstbxDevices2 = nullptr;
    QGroupBox* grpbxTriggers = nullptr;
    QListWidget* tntCListBoxSigTriggers = nullptr;
    QGroupBox* grpbxActiveCondition = nullptr;
    QLabel* lblIfInputIs = nullptr;
    QRadioButton* rdbtnOpen = nullptr;
    QRadioButton* rdbtnClosed = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnI18N = nullptr;
    TWindowTranslation* m_translation = nullptr;

    int m_box;
    int m_input;
    double m_firmware;
    TInputConfig m_record;
    // The bits of the triggers listed, in the list's order.
    QList<int> m_triggerBits;
};
