/*
 * Binds a window to its translation table. The table is registered with the language dispatcher,
 * and the window is marked as translated. On each LanguageChange event, captions and hints are
 * written to controls found by object name, and then the window's callback runs. Lookup skips
 * controls that lie inside a nested window carrying the same marker. The edit button's connection
 * is tracked, so it is replaced rather than doubled.
 */
#include "unitWindowTranslation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>

#include "unitI18NHelper.h"
#include "unitLanguageDispatcher.h"

TWindowTranslation::TWindowTranslation(QWidget* window, const QString& fileName,
                                       std::function<void()> languageChanged)
    : QObject(window),
      m_window(window),
      m_table(fileName, QString::fromLatin1(window->metaObject()->className())),
      m_languageChanged(std::move(languageChanged)) {
    // The table is loaded and linked before the marker is set and the filter installed, so a
    // language change can only reach a filled table.
    m_table.LoadFromResource();
    TLanguageDispatcher::Instance().Link(&m_table);
    m_window->setProperty(kTranslatedProperty, true);
    m_window->installEventFilter(this);
}

// Unlinks so the dispatcher never keeps a pointer to a table that is destroyed with this object.
TWindowTranslation::~TWindowTranslation() {
    TLanguageDispatcher::Instance().Unlink(&m_table);
}

bool TWindowTranslation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::LanguageChange)
        Apply();
    return QObject::eventFilter(watched, event);
}

void TWindowTranslation::Apply() {
    using TSection = TTranslationTable::TSection;
    // Keys with no matching control are skipped silently, so a table may hold rows for controls a
    // window does not create.
    for (const QString& key : m_table.Keys(TSection::Captions)) {
        if (QWidget* control = FindControl(key))
            ApplyCaption(control, m_table.Text(TSection::Captions, key));
    }
    for (const QString& key : m_table.Keys(TSection::Hints)) {
        if (QWidget* control = FindControl(key))
            control->setToolTip(m_table.Text(TSection::Hints, key));
    }
    if (m_languageChanged)
        m_languageChanged();
}

void TWindowTranslation::PrepareTranslationEditing(QAbstractButton* button) {
    // A new button drops every connection from the old one to this object first, so one click
    // never runs EditTranslations twice; null or the same button changes no connections.
    if (button && button != m_editButton) {
        if (m_editButton)
            disconnect(m_editButton, nullptr, this, nullptr);
        m_editButton = button;
        connect(button, &QAbstractButton::clicked, this, &TWindowTranslation::EditTranslations);
    }
    ::PrepareTranslationEditing(m_table, m_table.FileName(), m_editButton, [this] { Apply(); });
}

void TWindowTranslation::EditTranslations() {
    ::EditTranslations(m_table, m_table.FileName(), [this] { Apply(); });
}

QWidget* TWindowTranslation::FindControl(const QString& key) const {
    if (key == m_window->objectName())
        return m_window;
    // findChildren searches the whole tree. Only the candidate's ancestors below m_window are
    // checked for the marker, so the first name match outside any nested translated window wins.
    const QList<QWidget*> candidates = m_window->findChildren<QWidget*>(key);
    for (QWidget* candidate : candidates) {
        bool nested = false;
        for (QWidget* parent = candidate->parentWidget(); parent && parent != m_window;
             parent = parent->parentWidget()) {
            if (parent->property(kTranslatedProperty).toBool()) {
                nested = true;
                break;
            }
        }
        if (!nested)
            return candidate;
    }
    return nullptr;
}

void TWindowTranslation::ApplyCaption(QWidget* control, const QString& text) const {
    // A tab sheet lives in the tab widget's stack; its caption is the tab's text.
    if (auto* stack = qobject_cast<QStackedWidget*>(control->parentWidget())) {
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            const int index = tabs->indexOf(control);
            if (index >= 0) {
                tabs->setTabText(index, text);
                return;
            }
        }
    }
    // Any control that is a top-level window, the bound window included, gets its caption as the
    // window title.
    if (control == m_window || control->isWindow()) {
        control->setWindowTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        const QStringList items = text.split(QLatin1Char('\n'));
        const int current = combo->currentIndex();
        // Signals are blocked, so renaming or rebuilding the items emits no index change to the
        // window's slots.
        const QSignalBlocker blocker(combo);
        // The same item count only renames items and keeps the selection. Otherwise the list is
        // rebuilt: a selection of 2 with two new items becomes -1, while a selection of 1 is kept.
        if (combo->count() == items.size()) {
            for (int i = 0; i < items.size(); ++i) combo->setItemText(i, items.at(i));
        } else {
            combo->clear();
            combo->addItems(items);
            combo->setCurrentIndex(current < items.size() ? current : -1);
        }
    } else if (auto* table = qobject_cast<QTableWidget*>(control)) {
        table->setHorizontalHeaderLabels(text.split(QLatin1Char('\n')));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* edit = qobject_cast<QTextEdit*>(control)) {
        edit->setPlainText(text);
    }
}
