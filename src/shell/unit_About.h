#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class TWindowTranslation;

// The About box, centred on its owner: product name, version (drawn over its own shadow), the maker's
// contact details and the folder where the log file and the port trace are written.
class Tfrm_About : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("unit_About.sil");

    explicit Tfrm_About(QWidget* parent = nullptr);

private:
    void RetranslateComposedTexts();

    QLabel* lblDiagnosticsFolder = nullptr;
    TWindowTranslation* m_translation = nullptr;
};
