/*
 * Waits by running Qt's event loop through QTest; posted calls are queued on qApp, which must
 * exist by then.
 */
#include "MessageLoop.h"

#include <QCoreApplication>
#include <QTest>

void ProcessMessagesFor(int ms) { QTest::qWait(ms); }

bool ProcessMessagesUntil(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

void PostToMessageLoop(std::function<void()> call) {
  QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
}

bool MessagesHandledWithinCalls() { return true; }
