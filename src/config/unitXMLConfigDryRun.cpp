#include "unitXMLConfigDryRun.h"

#include <string_view>

#include "TamoDomain.h"
#include "unitLanguageDispatcher.h"
#include "unitTamoServiceSimDevice.h"
#include "unitTranslationTable.h"
#include "unitXMLConfigLoad.h"
#include "unitXMLTools.h"

namespace {

QString T(const char* key) {
    static TLinkedTranslationTable texts(QStringLiteral("unitXMLConfigDryRun.sil"),
                                         QStringLiteral("unitXMLConfigDryRun"));
    return texts.Table().Text(QString::fromUtf8(key));
}

// The simulated unit as a real one of its firmware answers a load. The simulator leaves out the
// communication address, which every real unit keeps; a dry run must not report it as skipped.
class TDryRunUnit : public TTamoServiceSimDevice {
public:
    TDryRunUnit() {
        // Nothing waits for a real unit: every answer is due at the next turn of the event loop.
        AnswerTimer().setInterval(0);
    }
    void WriteCommAdress(int address) override {
        Image().CommAdress = address;
        Complete(QStringLiteral("PA"));
    }
};

bool HasElementChildren(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            return true;
    }
    return false;
}

int SameNamedBefore(pugi::xml_node node, int& total) {
    int before = 0;
    total = 0;
    for (pugi::xml_node sibling = node.parent().first_child(); sibling; sibling = sibling.next_sibling()) {
        if (sibling.type() != pugi::node_element || std::string_view(sibling.name()) != node.name())
            continue;
        if (sibling == node)
            before = total;
        ++total;
    }
    return before;
}

// The element's path below the root. The status names the terminal, box or event; below it, an
// element that repeats (an input of a box) carries its place, counted from 1.
QString PathOf(pugi::xml_node element) {
    QString path;
    for (pugi::xml_node node = element; node && node.parent() && node.parent().parent();
         node = node.parent()) {
        QString step = QString::fromUtf8(node.name());
        const bool topLevel = !node.parent().parent().parent();
        int total = 0;
        const int before = SameNamedBefore(node, total);
        if (!topLevel && total > 1)
            step += QLatin1Char('[') + QString::number(before + 1) + QLatin1Char(']');
        path = path.isEmpty() ? step : step + QLatin1Char('/') + path;
    }
    return path;
}

// The element below the root that holds `element`: the terminal, box or event a status names.
pugi::xml_node TopOf(pugi::xml_node element) {
    pugi::xml_node node = element;
    while (node && node.parent() && node.parent().parent() && node.parent().parent().parent())
        node = node.parent();
    return node;
}

QString ValueOf(pugi::xml_node element) {
    if (std::string_view(element.name()) == XmlTools::kTankTable) {
        int rows = 0;
        for (pugi::xml_node child = element.child(XmlTools::kRow); child;
             child = child.next_sibling(XmlTools::kRow))
            ++rows;
        return T("Rows").arg(rows);
    }
    return element && !HasElementChildren(element) ? XmlTools::ValueOf(element) : QString();
}

TDryRunEntry::TKind KindOf(TLoadOutcome outcome) {
    switch (outcome) {
        case TLoadOutcome::Written:
            return TDryRunEntry::TKind::Write;
        case TLoadOutcome::Skipped:
            return TDryRunEntry::TKind::Skip;
        case TLoadOutcome::Refused:
            break;
    }
    return TDryRunEntry::TKind::Refuse;
}

QString FirmwareText(double firmware) {
    return QString::number(firmware, 'f', 2);
}

}  // namespace

class TXMLConfigDryRun::TImpl : public TXMLConfigLoadHost {
public:
    explicit TImpl(TXMLConfigDryRun& owner) : m_owner(owner), m_machine(*this) {
        m_machine.OnOutcome = [this](TLoadOutcome kind, pugi::xml_node element, const QString& reason) {
            Take(kind, element, reason);
        };
    }

    void Start(const pugi::xml_document& doc, double firmware) {
        pugi::xml_document copy;
        for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling())
            copy.append_copy(child);
        m_result = {};
        m_result.Firmware = firmware;
        m_status.clear();
        m_statusElement = {};
        m_lastElement = {};
        m_noted.clear();
        // A unit as it leaves the factory, for each run: nothing of an earlier run is left in it.
        m_unit = std::make_unique<TDryRunUnit>();
        m_unit->SetSoftwareVersion(firmware);
        m_running = true;
        m_machine.Start(std::move(copy), m_unit.get(), firmware);
    }

    bool Running() const { return m_running; }
    const TDryRunResult& Result() const { return m_result; }

private:
    void Take(TLoadOutcome outcome, pugi::xml_node element, const QString& reason) {
        const TDryRunEntry::TKind kind = KindOf(outcome);
        m_noted = reason;
        // The load may count one element twice (a read and a write the firmware lacks): one entry.
        if (!m_result.Entries.empty() && element == m_lastElement && m_result.Entries.back().Kind == kind)
            return;
        m_lastElement = element;
        TDryRunEntry entry;
        entry.Kind = kind;
        entry.Status = StatusOf(element);
        entry.Path = PathOf(element);
        entry.Value = ValueOf(element);
        if (kind == TDryRunEntry::TKind::Skip)
            entry.Reason = T("Not in firmware").arg(FirmwareText(m_result.Firmware));
        else if (kind == TDryRunEntry::TKind::Refuse)
            entry.Reason = reason.isEmpty() ? T("Follows a refused value") : reason;
        m_result.Entries.push_back(entry);
    }

    void LoadStepped() override {}
    void LoadRestarted() override {}
    // The status names the element the walk has just reached; the settings written after the walk
    // are not part of it.
    QString StatusOf(pugi::xml_node element) const {
        return element && TopOf(element) == m_statusElement ? m_status : QString();
    }
    void LoadStatus(const QString& text) override {
        if (text.isEmpty())
            return;
        m_status = text;
        m_statusElement = TopOf(m_machine.CurrentElement());
    }
    void ShowLoadMessage(const QString& text) override {
        // Every message of the load follows the refusal it counted, which has its entry already; one
        // that came without would still be a refusal to show.
        const bool noted = !text.isEmpty() && text == m_noted;
        m_noted.clear();
        if (noted)
            return;
        TDryRunEntry entry;
        entry.Kind = TDryRunEntry::TKind::Refuse;
        entry.Status = StatusOf(m_machine.CurrentElement());
        entry.Path = PathOf(m_machine.CurrentElement());
        entry.Value = ValueOf(m_machine.CurrentElement());
        entry.Reason = text;
        m_result.Entries.push_back(entry);
    }
    bool AskRetryAfterTimeOut(const QString&) override { return false; }
    void WaitForReset() override {}
    void LoadEnded(bool completed, const QString&) override {
        const TLoadSummary& summary = m_machine.Summary();
        m_result.Written = summary.Written;
        m_result.Skipped = summary.Skipped;
        m_result.Refused = summary.Refused;
        m_result.Completed = completed;
        m_result.Summary = T("Summary").arg(summary.Written).arg(summary.Skipped).arg(summary.Refused);
        m_running = false;
        emit m_owner.Finished();
    }

    TXMLConfigDryRun& m_owner;
    std::unique_ptr<TDryRunUnit> m_unit;
    TXMLConfigLoadMachine m_machine;
    TDryRunResult m_result;
    QString m_status;
    pugi::xml_node m_statusElement;
    pugi::xml_node m_lastElement;
    // The reason of the refusal just counted: the message the load shows next.
    QString m_noted;
    bool m_running = false;
};

TXMLConfigDryRun::TXMLConfigDryRun(QObject* parent) : QObject(parent), d(std::make_unique<TImpl>(*this)) {}

TXMLConfigDryRun::~TXMLConfigDryRun() = default;

void TXMLConfigDryRun::Start(const pugi::xml_document& doc, double firmware) {
    d->Start(doc, firmware);
}

bool TXMLConfigDryRun::IsRunning() const {
    return d->Running();
}

const TDryRunResult& TXMLConfigDryRun::Result() const {
    return d->Result();
}

QString TXMLConfigDryRun::Report(const TDryRunResult& result) {
    QString text = T("Report head").arg(FirmwareText(result.Firmware)) + QLatin1Char('\n');
    if (!result.Completed)
        text += T("Not completed") + QLatin1Char('\n');
    struct TGroup {
        TDryRunEntry::TKind Kind;
        const char* TitleKey;
    };
    // What keeps the file from going in whole comes first.
    static constexpr TGroup kGroups[] = {
        {TDryRunEntry::TKind::Refuse, "Would be refused"},
        {TDryRunEntry::TKind::Skip, "Would be skipped"},
        {TDryRunEntry::TKind::Write, "Would be written"},
    };
    for (const TGroup& group : kGroups) {
        QStringList lines;
        for (const TDryRunEntry& entry : result.Entries) {
            if (entry.Kind != group.Kind)
                continue;
            QString line =
                entry.Status.isEmpty() ? entry.Path : entry.Status + QStringLiteral(", ") + entry.Path;
            // A table's value is its row count in words, not a value of the file.
            if (entry.Path.endsWith(QLatin1String(XmlTools::kTankTable)))
                line += QStringLiteral(" (") + entry.Value + QLatin1Char(')');
            else if (!entry.Value.isEmpty())
                line += QStringLiteral(" = \"") + entry.Value + QLatin1Char('"');
            if (!entry.Reason.isEmpty())
                line += QStringLiteral(" – ") + entry.Reason;
            lines << QStringLiteral("  ") + line;
        }
        if (lines.isEmpty())
            continue;
        text += QLatin1Char('\n') + T(group.TitleKey).arg(lines.size()) + QLatin1Char('\n') +
                lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return text + QLatin1Char('\n') + result.Summary;
}
