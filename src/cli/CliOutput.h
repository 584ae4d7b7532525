#pragma once

#include <QJsonObject>
#include <QString>
#include <cstdio>

// What the tool tells: results on standard output (plain lines or one JSON object per line), messages
// on standard error, and progress on standard error only while that is a terminal, so that a script's
// log holds what it needs and no carriage-return noise.
class TCliOutput {
public:
    TCliOutput(FILE* out = stdout, FILE* err = stderr);

    bool Json = false;
    // Decided from standard error at start; tests set it.
    bool ProgressShown = false;

    void Line(const QString& text);
    void Object(const QJsonObject& object);
    void Message(const QString& text);
    // One line of progress that the next one overwrites.
    void Progress(const QString& text);
    // Clears the progress line, if one is shown.
    void EndProgress();

private:
    void Write(FILE* stream, const QByteArray& bytes);

    FILE* m_out;
    FILE* m_err;
    bool m_progressOpen = false;
};
