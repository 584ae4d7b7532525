#include "SimLineServer.h"

#include "SimLinkFaults.h"
#include "SimRequestTable.h"

namespace {
const QByteArray kOk = QByteArrayLiteral("OK");
}  // namespace

TSimLineServer::TSimLineServer(QObject* parent) : QObject(parent) {}

TSimLineServer::~TSimLineServer() {
    m_unit.OnRequestDone = nullptr;
    m_unit.OnRequestFailed = nullptr;
}

QByteArray TSimLineServer::FailureAnswer(int resultCode) {
    if (resultCode >= ResultCode::InvalidCommand && resultCode <= ResultCode::WriteProtected)
        return TFaultPlan::ErrorAnswer(resultCode);
    return TFaultPlan::ErrorAnswer(ResultCode::InvalidParameter);
}

void TSimLineServer::Handle(const QByteArray& line, TAnswered answered) {
    m_answered = std::move(answered);
    m_busy = true;
    m_row = FindSimRequest(line, m_request);
    if (!m_row) {
        Deliver(FailureAnswer(ResultCode::InvalidCommand));
        return;
    }
    // The operations the line server calls report through these two, whatever a test or the
    // preset may have pointed them at before.
    m_unit.OnRequestDone = [this](QObject*) { Finish(true); };
    m_unit.OnRequestFailed = [this](QObject*) { Finish(false); };
    try {
        m_row->Call(m_unit, m_request);
    } catch (const Exception&) {
        // The unit rejects arguments it cannot take before doing anything: an invalid parameter.
        if (m_busy)
            Deliver(FailureAnswer(ResultCode::InvalidParameter));
    }
}

void TSimLineServer::Finish(bool succeeded) {
    if (!m_busy || !m_row)
        return;
    if (!succeeded) {
        Deliver(FailureAnswer(m_unit.LastError()));
        return;
    }
    if (!m_row->Answer) {
        Deliver(kOk);
        return;
    }
    QByteArray answer;
    try {
        answer = m_row->Answer(m_unit, m_request);
    } catch (const SimAnswer::EAnswerOverflow& overflow) {
        emit ValueOverflow(m_request.Line, QString::fromLocal8Bit(overflow.what()));
        answer = FailureAnswer(ResultCode::InvalidParameter);
    }
    Deliver(answer);
}

void TSimLineServer::Deliver(const QByteArray& answer) {
    m_busy = false;
    m_row = nullptr;
    // The callback may hand the next line in at once.
    const TAnswered answered = std::move(m_answered);
    m_answered = nullptr;
    if (answered)
        answered(answer);
}
