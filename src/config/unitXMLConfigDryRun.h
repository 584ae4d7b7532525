#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

// What a load of a configuration document would do, found without a control unit: the load's own
// step machine writes the document into a simulated unit of the target firmware, so that every value
// check, firmware gate and refusal is the load's own, and not one line reaches a real unit.

// One element of the document and what the load would do with it.
struct TDryRunEntry {
    enum class TKind { Write, Skip, Refuse };
    TKind Kind = TKind::Write;
    // Where in the file: the status the load shows ("Tank 3") and the element's path below the root
    // ("TAMO_STICK/ALARMS/PRODUCTALARMS/HIGH"); a whole tank table is one entry.
    QString Status;
    QString Path;
    // The value of the file (a tank table: its row count); empty for an element with children.
    QString Value;
    // Why it would be refused or skipped, in the active language; empty for a write.
    QString Reason;
};

struct TDryRunResult {
    std::vector<TDryRunEntry> Entries;
    // The load's own counts (an element the load counts twice, such as a table that failed and could
    // not be emptied either, is one entry) and their summary in the active language.
    int Written = 0;
    int Skipped = 0;
    int Refused = 0;
    QString Summary;
    // The walk reached the end of the document.
    bool Completed = false;
    // The firmware the document was written for.
    double Firmware = 0.0;
};

class TXMLConfigDryRun : public QObject {
    Q_OBJECT
public:
    explicit TXMLConfigDryRun(QObject* parent = nullptr);
    ~TXMLConfigDryRun() override;

    // Starts the dry run of `doc` (a document that has passed the file refusals and the structural
    // check) for `firmware`; Finished is emitted once it has ended, never from inside Start.
    void Start(const pugi::xml_document& doc, double firmware);
    bool IsRunning() const;
    const TDryRunResult& Result() const;

    // The result as text in the active language: one line per entry, grouped by what would happen,
    // then the summary.
    static QString Report(const TDryRunResult& result);

signals:
    void Finished();

private:
    class TImpl;
    std::unique_ptr<TImpl> d;
};
