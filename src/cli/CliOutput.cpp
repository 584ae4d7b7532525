/*
 * Writes results and messages straight to C streams, flushing after each write so that stdout and
 * stderr keep their order when they share a terminal. A progress line stays open on standard error
 * until any other output clears it first.
 */
#include "CliOutput.h"

#include <QJsonDocument>

#ifdef Q_OS_WIN
#include <io.h>
#define TAMO_ISATTY _isatty
#define TAMO_FILENO _fileno
#else
#include <unistd.h>
#define TAMO_ISATTY isatty
#define TAMO_FILENO fileno
#endif

// Progress is shown only when standard error is a terminal.
TCliOutput::TCliOutput(FILE* out, FILE* err)
    : ProgressShown(TAMO_ISATTY(TAMO_FILENO(err)) != 0), m_out(out), m_err(err) {}

void TCliOutput::Write(FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void TCliOutput::Line(const QString& text) {
    // Standard output and standard error may be the same terminal.
    EndProgress();
    Write(m_out, text.toLocal8Bit() + '\n');
}

void TCliOutput::Object(const QJsonObject& object) {
    EndProgress();
    Write(m_out, QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

void TCliOutput::Message(const QString& text) {
    EndProgress();
    Write(m_err, text.toLocal8Bit() + '\n');
}

void TCliOutput::Progress(const QString& text) {
    if (!ProgressShown)
        return;
    // "\r" and the erase-line sequence: the line is rewritten in place.
    Write(m_err, "\r\x1b[K" + text.toLocal8Bit());
    m_progressOpen = true;
}

void TCliOutput::EndProgress() {
    // Clears only when Progress left a line open, so plain output gets no escape codes.
    if (!m_progressOpen)
        return;
    Write(m_err, "\r\x1b[K");
    m_progressOpen = false;
}
