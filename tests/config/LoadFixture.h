#pragma once

#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <pugixml.hpp>

#include "ProtocolFixture.h"
#include "ScriptedControlUnit.h"
#include "ScriptedPort.h"
#include "unitXMLConfigLoad.h"

// Records what a load shows, in order with what had been sent by then, and answers its questions.
struct TLoadHost : TXMLConfigLoadHost {
    // "message <text>" and "wait after <last line sent>", in order.
    QStringList Log;
    QStringList Messages;
    QList<bool> RetryAnswers;
    int Questions = 0;
    int Steps = 0;
    int Restarts = 0;
    QStringList Statuses;
    std::optional<bool> Ended;
    QString Summary;
    std::function<void()> OnEnded;
    std::function<void()> OnRetryAsked;
    std::function<QByteArray()> LastLine;

    void LoadStepped() override { ++Steps; }
    void LoadRestarted() override { ++Restarts; }
    void LoadStatus(const QString& text) override {
        if (!text.isEmpty())
            Statuses << text;
    }
    void ShowLoadMessage(const QString& text) override {
        Messages << text;
        Log << "message " + text;
    }
    bool AskRetryAfterTimeOut(const QString&) override {
        ++Questions;
        if (OnRetryAsked)
            OnRetryAsked();
        return !RetryAnswers.isEmpty() && RetryAnswers.takeFirst();
    }
    void WaitForReset() override {
        Log << "wait after " + QString::fromLatin1(LastLine ? LastLine() : QByteArray());
    }
    void LoadEnded(bool completed, const QString& summary) override {
        Ended = completed;
        Summary = summary;
        if (OnEnded)
            OnEnded();
    }
};

// Runs the event loop until `host` has seen the load end, at most `timeOutMs`.
inline bool WaitForLoadEnd(TLoadHost& host, int timeOutMs) {
    if (host.Ended.has_value())
        return true;
    QEventLoop loop;
    host.OnEnded = [&loop] { loop.quit(); };
    QTimer::singleShot(timeOutMs, &loop, &QEventLoop::quit);
    loop.exec();
    host.OnEnded = nullptr;
    return host.Ended.has_value();
}

// A document of the root with `body` inside it.
inline void MakeDocument(pugi::xml_document& doc, const QByteArray& body) {
    const QByteArray text = "<TAMO_CONFIGURATION>" + body + "</TAMO_CONFIGURATION>";
    doc.load_buffer(text.constData(), size_t(text.size()));
}

// The load against the scripted unit on an in-memory port: every line the unit received is kept.
struct TScriptedLoad {
    static constexpr int kTimeOutMs = 100;
    static constexpr int kRunLimitMs = 30000;

    explicit TScriptedLoad(double firmware) : firmware(firmware), machine(host) {
        unit.VersionInfo = "TAMO-CMD-01V" + QByteArray::number(firmware, 'f', 2).rightJustified(5, '0');
        port.Responder = unit.Responder();
        engine.SetPort(&port);
        engine.SetSoftwareVersion(firmware);
        engine.ReadTimeOut = kTimeOutMs;
        engine.WriteTimeOut = kTimeOutMs;
        host.LastLine = [this] { return unit.Lines.isEmpty() ? QByteArray() : unit.Lines.last(); };
    }

    bool Run(const QByteArray& body) {
        pugi::xml_document doc;
        MakeDocument(doc, body);
        machine.Start(std::move(doc), &engine, firmware);
        return WaitForLoadEnd(host, kRunLimitMs);
    }

    double firmware;
    TScriptedControlUnit unit;
    TScriptedPort port;
    TProtocolProbe engine;
    TLoadHost host;
    TXMLConfigLoadMachine machine;
};
