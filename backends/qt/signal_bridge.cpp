#include "backends/qt/signal_bridge.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

namespace qtui {

namespace {

QtMessageHandler previousMessages = nullptr;

// Qt's Wayland platform leaves through _exit when the compositor goes away or drops the
// connection, past every exit hook: the warning it prints just before is the last call we get.
// A fatal message ends the program the same way.
void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg || message.startsWith(QLatin1String("The Wayland connection")))
        posix::SignalEndings::SaveBeforeLeaving();
    if (previousMessages) previousMessages(type, context, message);
}

}  // namespace

SignalBridge::SignalBridge(QObject* parent) : QObject(parent) {
    if (signals_.ReadableOnSignal() >= 0) {
        notifier_ = new QSocketNotifier(signals_.ReadableOnSignal(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { OnPipeReadable(); });
    }
    // Logging out asks every program to save its work before the session ends.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { Request(); });
    }
}

SignalBridge::~SignalBridge() {
    if (previousMessages) {
        qInstallMessageHandler(previousMessages);
        previousMessages = nullptr;
    }
    delete notifier_;  // before the endings close its descriptor
}

void SignalBridge::SetEnding(std::function<void()> ending) {
    ending_ = std::move(ending);
    if (requested_) Request();
}

void SignalBridge::SetSaveAtExit(std::function<void()> save) {
    signals_.SetSaveAtExit(std::move(save));
    if (!previousMessages) previousMessages = qInstallMessageHandler(OnMessage);
}

void SignalBridge::OnPipeReadable() {
    signals_.Drain();
    Request();
}

void SignalBridge::Request() {
    requested_ = true;
    if (done_ || !ending_) return;
    done_ = true;
    // A burst of signals must not cut the save short; once the times are written, a further
    // signal may stop the program the system's way, should the rest of the ending hang.
    ending_();
    signals_.Restore();
}

}  // namespace qtui
