#pragma once

#include <QDialog>
#include <QString>

class TWindowTranslation;

// The About box, centred on its owner: product name, version (drawn over its own shadow) and the maker's
// contact details.
class Tfrm_About : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("unit_About.sil");

    explicit Tfrm_About(QWidget* parent = nullptr);

private:
    TWindowTranslation* m_translation = nullptr;
};
