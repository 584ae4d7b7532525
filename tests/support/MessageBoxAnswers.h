#pragma once

#include <QMessageBox>
#include <QStringList>
#include <deque>
#include <functional>

#include "unitMessageDialogs.h"

// Answers the program's message boxes for a test: each box is described into the test's log and
// answered with the next button of the queue (Cancel, and "unexpected box" in the log, when the queue
// is empty). For tests that link the shell.
class TMessageBoxAnswers {
public:
    using TDescribe = std::function<QString(const QMessageBox& box)>;

    TMessageBoxAnswers(QStringList& log, TDescribe describe) : m_log(log), m_describe(std::move(describe)) {
        SetMessageBoxHook([this](QMessageBox& box) -> std::optional<QMessageBox::StandardButton> {
            m_log << m_describe(box);
            if (box.windowTitle() != kApplicationTitle)
                m_log << "wrong caption " + box.windowTitle();
            if (Answers.empty()) {
                m_log << "unexpected box";
                return QMessageBox::Cancel;
            }
            const QMessageBox::StandardButton answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
    }
    ~TMessageBoxAnswers() { SetMessageBoxHook({}); }
    TMessageBoxAnswers(const TMessageBoxAnswers&) = delete;
    TMessageBoxAnswers& operator=(const TMessageBoxAnswers&) = delete;

    void Push(QMessageBox::StandardButton answer) { Answers.push_back(answer); }

    std::deque<QMessageBox::StandardButton> Answers;

private:
    QStringList& m_log;
    TDescribe m_describe;
};
