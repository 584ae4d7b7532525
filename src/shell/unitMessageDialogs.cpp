/*
 * Every box goes through Run. Run turns CR LF into LF, picks the active window (or else the modal
 * one) as parent, and sets plain text, translated captions and application modality. It then lets
 * the test hook answer or runs the box. Only ShowMessageDialog reduces the requested buttons to
 * one of the listed sets.
 */
#include "unitMessageDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <utility>

#include "unitLanguageDispatcher.h"
#include "unitTranslationTable.h"

namespace {

TMessageBoxHook g_hook;

// The button sets a caller may ask for; anything else falls back to OK.
constexpr QMessageBox::StandardButtons kOfferedSets[] = {
    QMessageBox::Ok,
    QMessageBox::Yes | QMessageBox::No,
    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
    QMessageBox::Ok | QMessageBox::Cancel,
    QMessageBox::Retry | QMessageBox::Cancel,
    QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
};

// The captions of the buttons in the language of the program, not of the desktop.
class TButtonTexts {
public:
    // Loaded once from the program's resources and linked to the language dispatcher for as long
    // as this object lives; the destructor unlinks it.
    TButtonTexts() : m_table(QStringLiteral("unitMessageDialogs.sil")) {
        m_table.LoadFromResource();
        TLanguageDispatcher::Instance().Link(&m_table);
    }
    ~TButtonTexts() { TLanguageDispatcher::Instance().Unlink(&m_table); }
    TButtonTexts(const TButtonTexts&) = delete;
    TButtonTexts& operator=(const TButtonTexts&) = delete;

    void Apply(QMessageBox& box) const {
        static const std::pair<QMessageBox::StandardButton, const char*> kKeys[] = {
            {QMessageBox::Ok, "ButtonOk"},         {QMessageBox::Cancel, "ButtonCancel"},
            {QMessageBox::Yes, "ButtonYes"},       {QMessageBox::No, "ButtonNo"},
            {QMessageBox::Retry, "ButtonRetry"},   {QMessageBox::Abort, "ButtonAbort"},
            {QMessageBox::Ignore, "ButtonIgnore"},
        };
        for (const auto& [button, key] : kKeys) {
            // box.button returns null for buttons the box does not have, so only the buttons shown
            // are renamed.
            if (QAbstractButton* shown = box.button(button))
                shown->setText(m_table.Text(QString::fromLatin1(key)));
        }
    }

private:
    TTranslationTable m_table;
};

const TButtonTexts& ButtonTexts() {
    static const TButtonTexts texts;
    return texts;
}

QMessageBox::StandardButtons OfferedButtons(QMessageBox::StandardButtons requested) {
    // Compared as whole sets, so Yes+Cancel, which is not listed, falls back to OK rather than to
    // a subset.
    for (QMessageBox::StandardButtons set : kOfferedSets) {
        if (set == requested)
            return set;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton Run(const QString& text, QMessageBox::Icon kind,
                                QMessageBox::StandardButtons buttons, bool stayOnTop) {
    QString plain = text;
    // A lone CR is left as it is; only CR LF pairs become LF.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    // Over the window the user works in; when another program has the focus, over the modal window
    // of this one, so that the box stays with it.
    QWidget* parent = QApplication::activeWindow();
    if (!parent)
        parent = QApplication::activeModalWidget();
    QPointer<QMessageBox> box = new QMessageBox(kind, kApplicationTitle, plain, buttons, parent);
    box->setTextFormat(Qt::PlainText);
    ButtonTexts().Apply(*box);
    box->setWindowModality(Qt::ApplicationModal);
    if (stayOnTop)
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // Escape and closing the box then report Cancel.
    if (buttons.testFlag(QMessageBox::Cancel))
        box->setEscapeButton(QMessageBox::Cancel);

    QMessageBox::StandardButton result = QMessageBox::NoButton;
    std::optional<QMessageBox::StandardButton> answer;
    // The hook sees the box fully prepared, captions and flags included; when it returns a button,
    // the box is never shown.
    if (g_hook)
        answer = g_hook(*box);
    if (answer) {
        result = *answer;
    } else {
        box->exec();
        // The box may have gone with its parent while it was up.
        if (box)
            result = box->standardButton(box->clickedButton());
    }
    delete box;
    // NoButton comes from a box gone with its parent, from a hook answering NoButton, or from a
    // box left without a click. It becomes Cancel where Cancel is offered, otherwise Ok.
    if (result == QMessageBox::NoButton)
        result = buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    return result;
}

}  // namespace

QMessageBox::StandardButton ShowMessageDialog(const QString& text, QMessageBox::Icon kind,
                                              QMessageBox::StandardButtons buttons) {
    return Run(text, kind, OfferedButtons(buttons), false);
}

void ShowPlainMessage(const QString& text) {
    Run(text, QMessageBox::NoIcon, QMessageBox::Ok, false);
}

void ShowRawMessage(const QString& text, TRawMessageFlags flags) {
    // SystemModal only adds stay-on-top; the box is application-modal like every other.
    Run(text, QMessageBox::NoIcon, QMessageBox::Ok, flags.testFlag(TRawMessageFlag::SystemModal));
}

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook) {
    TMessageBoxHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}
