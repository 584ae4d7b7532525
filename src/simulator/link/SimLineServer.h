#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>

#include "SimRequestGrammar.h"
#include "unitTamoServiceSimDevice.h"

struct TSimRequestRow;

// The simulated control unit behind a line interface: one request line in, one answer line out,
// exactly as a control unit answers. Each line is carried out by the matching request operation of
// the simulated unit; the answer is built from its image once the operation has completed.
class TSimLineServer : public QObject {
    Q_OBJECT
public:
    using TAnswered = std::function<void(const QByteArray& answer)>;

    explicit TSimLineServer(QObject* parent = nullptr);
    ~TSimLineServer() override;

    TTamoServiceSimDevice& Unit() { return m_unit; }
    const TTamoServiceSimDevice& Unit() const { return m_unit; }

    // How long the unit takes to answer; the simulated unit's own delay unless set.
    void SetReactionMs(int ms) { m_unit.AnswerTimer().setInterval(ms); }
    int ReactionMs() { return m_unit.AnswerTimer().interval(); }

    // Carries out one request line (without CR LF). `answered` receives the answer line (without
    // CR LF), possibly before Handle returns. One request at a time: the caller waits for the answer.
    void Handle(const QByteArray& line, TAnswered answered);
    bool Busy() const { return m_busy; }

    // The answer of a failed request: "ERROR n" for the unit's own codes; the refusals that the
    // program knows by other numbers (table size and type) are an invalid parameter on the wire.
    static QByteArray FailureAnswer(int resultCode);

signals:
    // An answer value did not fit its field; the request was refused instead.
    void ValueOverflow(const QByteArray& line, const QString& detail);

private:
    void Finish(bool succeeded);
    void Deliver(const QByteArray& answer);

    TTamoServiceSimDevice m_unit;
    const TSimRequestRow* m_row = nullptr;
    TSimRequest m_request;
    TAnswered m_answered;
    bool m_busy = false;
};
