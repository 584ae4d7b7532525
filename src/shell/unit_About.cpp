/*
 * The About dialog: labels for product, version, contact and diagnostics folder above an OK
 * button, in a fixed-size layout. The window translation fills the captions by object name. Its
 * callback rebuilds the one text composed at run time, the folder line.
 */
#include "unit_About.h"

#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "FileVersion.h"
#include "unitDataFolder.h"
#include "unitWindowTranslation.h"

namespace {

constexpr int kProductPointSize = 20;
constexpr int kVersionPointSize = 14;
constexpr int kShadowOffset = 2;

}  // namespace

Tfrm_About::Tfrm_About(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_About"));
    // Always on top, a title but no border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    // No text is set here for the product and contact labels; their object names are what the
    // captions applied below are matched against.
    auto* product = new QLabel(this);
    product->setObjectName(QStringLiteral("lblProductName"));
    product->setAlignment(Qt::AlignCenter);
    QFont productFont = product->font();
    productFont.setPointSize(kProductPointSize);
    productFont.setBold(true);
    product->setFont(productFont);

    auto* version = new QLabel(this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setText(QStringLiteral("V ") + GetFileVersionText(QString(), true));
    version->setAlignment(Qt::AlignCenter);
    QFont versionFont = version->font();
    versionFont.setPointSize(kVersionPointSize);
    versionFont.setBold(true);
    version->setFont(versionFont);
    // An unblurred shadow offset by 2 pixels in the palette's Mid colour is drawn as a sharp copy
    // of the text under it.
    auto* shadow = new QGraphicsDropShadowEffect(version);
    shadow->setOffset(kShadowOffset, kShadowOffset);
    shadow->setBlurRadius(0);
    shadow->setColor(palette().color(QPalette::Mid));
    version->setGraphicsEffect(shadow);

    auto* contact = new QLabel(this);
    contact->setObjectName(QStringLiteral("lblContact"));
    contact->setAlignment(Qt::AlignCenter);
    contact->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lblDiagnosticsFolder = new QLabel(this);
    lblDiagnosticsFolder->setObjectName(QStringLiteral("lblDiagnosticsFolder"));
    lblDiagnosticsFolder->setAlignment(Qt::AlignCenter);
    lblDiagnosticsFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(version);
    // A gap one version-line high separates the product block from the contact lines.
    layout->addSpacing(version->fontMetrics().height());
    layout->addWidget(contact);
    layout->addWidget(lblDiagnosticsFolder);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // A fixed size constraint makes the dialog take its layout's size, so it resizes itself when a
    // language change alters the texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Created after every control exists, so Apply finds them all by name. The first Apply also
    // runs the callback, so the folder line is filled before the dialog is shown.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
}

void Tfrm_About::RetranslateComposedTexts() {
    // Where a technician finds the files to send in; an installed program keeps them per user.
    lblDiagnosticsFolder->setText(m_translation->Text(QStringLiteral("DiagnosticsFolder")) +
                                  QLatin1Char('\n') + QDir::toNativeSeparators(DataFolder()));
}
